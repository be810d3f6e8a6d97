// Decoding a compressed SHP file whole, in memory, and UnpackFile, which
// writes the result into the temporary file.
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

#include "platform/InputFile.h"
#include "platform/LoadSignals.h"
#include "platform/TemporaryFile.h"
#include "platform/Win32Api.h"
#include "shp/CompressedFile.h"
#include "shp/ShpFile.h"

namespace {

// Closes the stream on every way out of a function. unique_ptr does not call it for a null
// pointer, so a failed fopen needs no care.
struct FileCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads the whole file at `path` into `buffer` of `capacity` bytes.
shp::UnpackStatus ReadWholeFile(const char* path, std::uint8_t* buffer, std::size_t capacity,
                                std::size_t& length, int& systemError) {
  errno = 0;
  File stream(platform::OpenFileToRead(path));
  const auto cannotRead = [&] {
    systemError = errno;
    return shp::UnpackStatus::CannotOpen;
  };
  if (!stream) return cannotRead();
  if (std::fseek(stream.get(), 0, SEEK_END) != 0) return cannotRead();
  const long end = std::ftell(stream.get());
  if (end < 0) return cannotRead();
  if (static_cast<unsigned long>(end) > capacity) return shp::UnpackStatus::TooLarge;
  if (std::fseek(stream.get(), 0, SEEK_SET) != 0) return cannotRead();
  length = static_cast<std::size_t>(end);
  if (length > 0 && std::fread(buffer, 1, length, stream.get()) != length) return cannotRead();
  return shp::UnpackStatus::Decoded;
}

}  // namespace

namespace shp {

UnpackResult DecodeCompressedFile(const char* path) noexcept {
  UnpackResult result;
  if (!path) return result;
  // Allocation must not throw here: the function is noexcept, so an exception would end the
  // process. A null buffer becomes NoMemory instead.
  std::unique_ptr<std::uint8_t[]> input(new (std::nothrow)
                                            std::uint8_t[ShpFile::kMaxCompressedBytes]);
  std::unique_ptr<std::uint8_t[]> output(new (std::nothrow)
                                             std::uint8_t[ShpFile::kMaxDecodedBytes]);
  if (!input || !output) {
    platform::NoteLoadOutOfMemory();
    result.status = UnpackStatus::NoMemory;
    return result;
  }
  std::size_t inputLength = 0;
  result.status = ReadWholeFile(path, input.get(), ShpFile::kMaxCompressedBytes, inputLength,
                                result.systemError);
  if (result.status != UnpackStatus::Decoded) return result;

  // Only a stream that ends in its stop command within the limits counts.
  const DecodeResult decoded =
      ShpFile::DecodeBlock(input.get(), inputLength, output.get(), ShpFile::kMaxDecodedBytes);
  if (!decoded.complete) {
    result.status = decoded.outputFull ? UnpackStatus::OutputTooLong : UnpackStatus::Malformed;
    return result;
  }
  // The caller takes over the full-sized buffer, of which the first size bytes are decoded data.
  result.bytes = std::move(output);
  result.size = decoded.outputCount;
  return result;
}

int ShpFile::UnpackFile(const char* path) noexcept {
  // Anything but a decoded stream leaves the temporary file as it was.
  const shp::UnpackResult decoded = shp::DecodeCompressedFile(path);
  if (decoded.status == shp::UnpackStatus::NoMemory) return -1;
  if (decoded.status != shp::UnpackStatus::Decoded) return 0;

  errno = 0;
  File temp(std::fopen(platform::TemporaryFilePath(), "wb"));
  if (!temp) {
    platform::NoteTemporaryFileFailure(errno);
    return 0;
  }
  const std::size_t count = decoded.size;
  const bool written =
      count == 0 || std::fwrite(decoded.bytes.get(), 1, count, temp.get()) == count;
  const int writeError = errno;
  const bool closed = std::fclose(temp.release()) == 0;
  if (written && closed) return 1;
  platform::NoteTemporaryFileFailure(written ? errno : writeError);
  // Not written whole: of no use to anyone, and not to be taken for a model.
  DeleteFileA(platform::TemporaryFilePath());
  return 0;
}

}  // namespace shp
