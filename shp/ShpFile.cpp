#include "shp/ShpFile.h"

#include <new>

#include "platform/LoadSignals.h"
#include "shp/ShpLayout.h"

namespace shp {

ShpFile::ShpFile(const char* path) noexcept {
  LoadShp(path);
}

ShpFile::~ShpFile() {
  ReleaseChunks();
}

void ShpFile::ReleaseChunks() noexcept {
  // Chunks do not own their successors, so a list of any length is freed in
  // one loop instead of a chain of nested destructor calls.
  ShpChunk* chunk = next;
  while (chunk) {
    ShpChunk* following = chunk->next;
    delete chunk;
    chunk = following;
  }
  next = nullptr;
  tail = this;
  objectTable = nullptr;
}

namespace {

bool ReadExactly(std::FILE* stream, void* buffer, std::size_t count) {
  return count == 0 || std::fread(buffer, 1, count, stream) == count;
}

}  // namespace

int ShpFile::ReadChunk(std::FILE* stream, std::uint64_t& bytesLeft) noexcept {
  namespace chunk_header = shp::chunk_header;
  constexpr int kKindBytes = chunk_header::kRecordSize - chunk_header::kKind;
  constexpr int kSizesBytes = chunk_header::kBytes - chunk_header::kRecordSize;
  std::uint8_t header[chunk_header::kBytes];
  if (bytesLeft < kKindBytes || !ReadExactly(stream, header, kKindBytes)) return kChunkBroken;
  bytesLeft -= kKindBytes;
  const std::uint16_t chunkKind = shp::LoadU16(header + chunk_header::kKind);
  // Only the kind of the end marker is read; the stream stays two bytes in.
  if (chunkKind == KindNumber(ChunkKind::EndMarker)) return kChunkEndMarker;

  if (bytesLeft < kSizesBytes ||
      !ReadExactly(stream, header + chunk_header::kRecordSize, kSizesBytes)) {
    return kChunkBroken;
  }
  bytesLeft -= kSizesBytes;
  const std::uint16_t size = shp::LoadU16(header + chunk_header::kRecordSize);
  const std::uint16_t count = shp::LoadU16(header + chunk_header::kRecordCount);
  // 65,535 x 65,535 fits in 32 bits, but the comparison with what the file
  // still holds is done in 64 bits so that nothing wraps.
  const std::uint64_t recordBytes = static_cast<std::uint64_t>(size) * count;
  if (recordBytes > bytesLeft) return kChunkBroken;

  ShpChunk* chunk = new (std::nothrow) ShpChunk;
  if (!chunk) {
    platform::NoteLoadOutOfMemory();
    return kChunkNoMemory;
  }
  chunk->kind = chunkKind;
  chunk->recordSize = size;
  chunk->recordCount = count;
  if (recordBytes > 0) {
    const std::size_t length = static_cast<std::size_t>(recordBytes);
    chunk->records.reset(new (std::nothrow) std::uint8_t[length]);
    if (!chunk->records) {
      delete chunk;
      platform::NoteLoadOutOfMemory();
      return kChunkNoMemory;
    }
    if (!ReadExactly(stream, chunk->records.get(), length)) {
      delete chunk;
      return kChunkBroken;
    }
    bytesLeft -= recordBytes;
  }

  tail->next = chunk;
  tail = chunk;
  if (chunkKind == KindNumber(ChunkKind::ObjectTable)) objectTable = chunk;
  return kChunkAppended;
}

}  // namespace shp
