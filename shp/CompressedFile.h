// A compressed SHP file decoded whole, in memory, within the unpacker's
// limits, with the reason when it cannot be: the one place that holds the
// rules of an unpack, for the loader's "zztemp" and for any other host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace shp {

enum class UnpackStatus {
  Decoded,
  CannotOpen,     // the file cannot be opened or read (see systemError)
  TooLarge,       // it holds more than ShpFile::kMaxCompressedBytes
  Malformed,      // its stream ends early, before a stop command, or copies from before its start
  OutputTooLong,  // it decodes to more than ShpFile::kMaxDecodedBytes
  NoMemory,       // the buffers could not be had
};

struct UnpackResult {
  UnpackStatus status = UnpackStatus::CannotOpen;
  int systemError = 0;  // errno of a failed open or read, where the system gave one
  std::unique_ptr<std::uint8_t[]> bytes;  // the decoded bytes, when Decoded
  std::size_t size = 0;
};

// Decodes the compressed file at `path`. Never throws.
UnpackResult DecodeCompressedFile(const char* path) noexcept;

}  // namespace shp
