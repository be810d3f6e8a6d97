// Packing: a plain SHP file into the compressed form that the loader
// unpacks, refused whole when the result would not load as the input does.
// The one door through which the faces reach the encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fileimport {

enum class PackMode {
  Smallest,  // the smallest stream the commands allow, near enough
  Fast,      // one greedy pass: some percent larger, many times faster
};

// The unpacker's limits, which a packed file must keep to load.
std::size_t PackInputLimit() noexcept;   // bytes of the plain file
std::size_t PackOutputLimit() noexcept;  // bytes of the compressed file

enum class PackStatus {
  Packed,
  CannotOpen,         // the input cannot be opened or read (see systemError)
  InputTooLarge,      // over ShpFile::kMaxDecodedBytes: the unpack would refuse it
  AlreadyCompressed,  // no end marker at its end, and it begins with 10 FB
  NotPlainShp,        // no end marker at its end, and no 10 FB at its start
  OutputTooLarge,     // the packed form is over ShpFile::kMaxCompressedBytes
  NoMemory,
};

struct PackResult {
  PackStatus status = PackStatus::CannotOpen;
  int systemError = 0;              // errno of a failed open or read, where the system gave one
  std::vector<std::uint8_t> bytes;  // the whole compressed file, when Packed
};

// Packs the bytes of a plain SHP file. Never throws.
PackResult PackShpBytes(const std::uint8_t* plain, std::size_t size, PackMode mode) noexcept;

// Reads the file at `input` and packs it. Never throws.
PackResult PackShpFile(const std::filesystem::path& input, PackMode mode) noexcept;

// Why `input` (as the user named it) was not packed, in the user's words.
std::string PackFailure(const std::string& input, const PackResult& result);

}  // namespace fileimport
