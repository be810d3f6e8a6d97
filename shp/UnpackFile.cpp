// Decodes a compressed SHP file whole, in memory, into the temporary file.
#include <cstdio>
#include <memory>
#include <new>

#include "platform/TemporaryFile.h"
#include "shp/ShpFile.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads the whole file at `path` into `buffer` of `capacity` bytes; false
// when it cannot be read or is larger than the buffer.
bool ReadWholeFile(const char* path, std::uint8_t* buffer, std::size_t capacity,
                   std::size_t& length) {
  File stream(std::fopen(path, "rb"));
  if (!stream) return false;
  if (std::fseek(stream.get(), 0, SEEK_END) != 0) return false;
  const long end = std::ftell(stream.get());
  if (end < 0 || static_cast<unsigned long>(end) > capacity) return false;
  if (std::fseek(stream.get(), 0, SEEK_SET) != 0) return false;
  length = static_cast<std::size_t>(end);
  return length == 0 || std::fread(buffer, 1, length, stream.get()) == length;
}

}  // namespace

int ShpFile::UnpackFile(const char* path) noexcept {
  if (!path) return 0;
  std::unique_ptr<std::uint8_t[]> input(new (std::nothrow) std::uint8_t[kMaxCompressedBytes]);
  std::unique_ptr<std::uint8_t[]> output(new (std::nothrow) std::uint8_t[kMaxDecodedBytes]);
  if (!input || !output) return 0;

  std::size_t inputLength = 0;
  if (!ReadWholeFile(path, input.get(), kMaxCompressedBytes, inputLength)) return 0;

  // Only a stream that ends in its stop command within the limits is
  // written; anything else leaves the temporary file as it was.
  const DecodeResult decoded =
      DecodeBlock(input.get(), inputLength, output.get(), kMaxDecodedBytes);
  if (!decoded.complete) return 0;

  File temp(std::fopen(platform::TemporaryFilePath(), "wb"));
  if (!temp) return 0;
  const std::size_t count = decoded.outputCount;
  const bool written = count == 0 || std::fwrite(output.get(), 1, count, temp.get()) == count;
  const bool closed = std::fclose(temp.release()) == 0;
  return written && closed ? 1 : 0;
}
