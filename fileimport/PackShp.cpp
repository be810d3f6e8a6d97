/*
 * Checks a plain SHP file's size and kind, encodes it and checks the size of the result, reporting
 * each refusal as a status. PackShpFile reads the file whole and hands its bytes to PackShpBytes,
 * so both entries go through the same checks, and PackFailure turns the status into a message. The
 * limits are the unpacker's own constants, so the two sides cannot drift apart.
 */
#include "fileimport/PackShp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "fileimport/FileKind.h"
#include "platform/InputFile.h"
#include "shp/RefPackEncoder.h"
#include "shp/ShpFile.h"

namespace fileimport {
namespace {

shp::PackMode EncoderMode(PackMode mode) {
  return mode == PackMode::Fast ? shp::PackMode::Fast : shp::PackMode::Smallest;
}

}  // namespace

std::size_t PackInputLimit() noexcept {
  return shp::ShpFile::kMaxDecodedBytes;
}

std::size_t PackOutputLimit() noexcept {
  return shp::ShpFile::kMaxCompressedBytes;
}

PackResult PackShpBytes(const std::uint8_t* plain, std::size_t size, PackMode mode) noexcept {
  PackResult result;
  // Size is tested before kind, so an oversized input is reported as too large whatever it holds.
  if (size > shp::ShpFile::kMaxDecodedBytes) {
    result.status = PackStatus::InputTooLarge;
    return result;
  }
  // Only what the loader takes as plain: the kind its own rule gives.
  const ShpFileKind kind = KindOfShpFile(plain, size, plain, size);
  if (kind != ShpFileKind::Plain) {
    result.status =
        kind == ShpFileKind::Compressed ? PackStatus::AlreadyCompressed : PackStatus::NotPlainShp;
    return result;
  }
  try {
    result.bytes = shp::EncodeBlock(plain, size, EncoderMode(mode));
  } catch (const std::bad_alloc&) {
    result.status = PackStatus::NoMemory;
    return result;
  }
  // The stream ends in a stop command (FC-FF) and at most three literals,
  // so it never passes for a plain file itself.
  if (result.bytes.size() > shp::ShpFile::kMaxCompressedBytes) {
    // Drops the oversized stream, so that bytes are handed back only with Packed.
    result.bytes.clear();
    result.status = PackStatus::OutputTooLarge;
    return result;
  }
  result.status = PackStatus::Packed;
  return result;
}

PackResult PackShpFile(const std::filesystem::path& input, PackMode mode) noexcept {
  PackResult result;
  try {
    // Cleared so that a failure that sets no errno leaves 0, and PackFailure then gives no reason
    // instead of a stale one.
    errno = 0;
    // Opened as the loader opens its input: a pipe or a device put in the
    // file's place is refused, never waited on.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(platform::OpenFileToRead(input),
                                                                 std::fclose);
    // Takes errno at the moment of failure, before the stream's closing on return can change it.
    const auto cannotRead = [&] {
      result.systemError = errno;
      result.status = PackStatus::CannotOpen;
      return std::move(result);
    };
    if (!stream || std::fseek(stream.get(), 0, SEEK_END) != 0) return cannotRead();
    const long end = std::ftell(stream.get());
    // A failed ftell gives -1, which must be caught before the casts below turn it into a huge
    // unsigned size.
    if (end < 0 || std::fseek(stream.get(), 0, SEEK_SET) != 0) return cannotRead();
    // Refused before it is read: the size alone decides.
    if (static_cast<std::uint64_t>(end) > shp::ShpFile::kMaxDecodedBytes) {
      result.status = PackStatus::InputTooLarge;
      return result;
    }
    std::vector<std::uint8_t> plain(static_cast<std::size_t>(end));
    // An empty file skips the read and leaves the verdict to PackShpBytes. A file that shrank
    // after its size was taken gives a short read, which counts as CannotOpen.
    if (!plain.empty() && std::fread(plain.data(), 1, plain.size(), stream.get()) != plain.size()) {
      return cannotRead();
    }
    return PackShpBytes(plain.data(), plain.size(), mode);
  } catch (const std::bad_alloc&) {
    result.status = PackStatus::NoMemory;
    return result;
  }
}

std::string PackFailure(const std::string& input, const PackResult& result) {
  switch (result.status) {
    case PackStatus::Packed:
      break;
    case PackStatus::CannotOpen:
      return "cannot open " + input +
             (result.systemError != 0 ? std::string(": ") + std::strerror(result.systemError)
                                      : std::string());
    case PackStatus::InputTooLarge:
      return input + ": a compressed file may decode to at most " +
             std::to_string(PackInputLimit()) + " bytes; not packed";
    case PackStatus::AlreadyCompressed:
      return input + ": already compressed (it begins with 10 FB); not packed";
    case PackStatus::NotPlainShp:
      return input +
             ": not a plain SHP file (it does not end in the end marker FF FF 00 00 00 00); "
             "not packed";
    case PackStatus::OutputTooLarge:
      return input + ": its compressed form would be over the " +
             std::to_string(PackOutputLimit()) + " bytes a compressed file may hold; not packed";
    case PackStatus::NoMemory:
      return "not enough memory to pack " + input;
  }
  // Reached for Packed, which has no failure to tell, and for a value outside the enum.
  return input + ": not packed";
}

}  // namespace fileimport
