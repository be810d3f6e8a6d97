// The loaded SHP file: a singly linked list of chunks in file order whose
// head node is the file object itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "shp/ShpLayout.h"

namespace shp {

class ShpChunk {
 public:
  ShpChunk() = default;
  ShpChunk(const ShpChunk&) = delete;
  ShpChunk& operator=(const ShpChunk&) = delete;
  virtual ~ShpChunk() = default;

  // recordSize x recordCount bytes, owned by the chunk; null when that is 0.
  std::unique_ptr<std::uint8_t[]> records;
  std::int32_t kind = 0;            // the file's 16-bit kind, zero-extended
  std::int32_t recordSize = 0;      // bytes per record, zero-extended
  std::int32_t recordCount = 0;     // number of records, zero-extended
  ShpChunk* next = nullptr;         // following chunk; in the head, the first one
  ShpChunk* tail = this;            // in the head, the last chunk appended
  ShpChunk* objectTable = nullptr;  // in the head, the last ObjectTable read

  bool Is(ChunkKind k) const { return kind == KindNumber(k); }

  // Bytes of record data this chunk holds.
  std::size_t RecordBytes() const {
    return static_cast<std::size_t>(recordSize) * static_cast<std::size_t>(recordCount);
  }
};

// What DecodeBlock made of a compressed stream.
struct DecodeResult {
  std::uint32_t outputCount = 0;  // bytes written to the output
  bool complete = false;          // a stop command and all its literals were read, in bounds
  // Incomplete because a command, whole in the input, had more output than
  // the capacity left room for; otherwise the stream itself is at fault.
  bool outputFull = false;
};

// Results of ReadChunk.
constexpr int kChunkAppended = 1;
constexpr int kChunkEndMarker = 0;
// The stream ended or failed inside the chunk: nothing was appended and the
// load must be refused.
constexpr int kChunkBroken = -1;
// The chunk or its records could not be allocated: nothing was appended and
// the load must be refused, as out of memory.
constexpr int kChunkNoMemory = -2;

class ShpFile : public ShpChunk {
 public:
  // Size of the loader's copy of the path, NUL included.
  static constexpr std::size_t kPathCapacity = 300;
  // Size of the loader's message text buffer.
  static constexpr std::size_t kMessageCapacity = 800;
  // Limits of one unpack.
  static constexpr std::size_t kMaxCompressedBytes = 1000000;
  static constexpr std::size_t kMaxDecodedBytes = 3000000;

  // Loads the file at `path` (plain or compressed), telling the user in
  // message boxes why it could not. Never fails: an empty list (next == null)
  // means nothing was loaded. Never throws.
  explicit ShpFile(const char* path) noexcept;
  ~ShpFile() override;

  // Reads one chunk from `stream`, positioned at a chunk's start, of which
  // `bytesLeft` bytes remain in the file; appends it and lowers `bytesLeft`.
  // Returns kChunkAppended, kChunkEndMarker, kChunkBroken or kChunkNoMemory.
  int ReadChunk(std::FILE* stream, std::uint64_t& bytesLeft) noexcept;

  // Decodes the compressed file at `path` into the temporary file
  // (platform::TemporaryFilePath(): "zztemp" in the current directory inside
  // the host). Returns 1 when it was written, -1 when memory is short, 0
  // otherwise (the file cannot be read, is over kMaxCompressedBytes, its
  // stream is malformed or decodes past kMaxDecodedBytes, or the temporary
  // file cannot be written); on -1 or 0 an existing temporary file is left
  // unchanged, unless the write itself failed: then the temporary file, not
  // written whole, is deleted.
  static int UnpackFile(const char* path) noexcept;

  // Decodes one compressed stream, header first, from `input` into `output`.
  // Reads no byte at or past input + inputLength and writes none at or past
  // output + outputCapacity. A command whose bytes, literals or output do not
  // fit, or whose copy reaches before the first output byte, ends the decode
  // incomplete; outputCount then covers the whole commands before it. Bytes
  // of `output` past outputCount may have been overwritten. A null input
  // decodes to nothing.
  static DecodeResult DecodeBlock(const std::uint8_t* input, std::size_t inputLength,
                                  std::uint8_t* output, std::size_t outputCapacity) noexcept;

 private:
  void LoadShp(const char* path) noexcept;
  void ReleaseChunks() noexcept;
};

}  // namespace shp
