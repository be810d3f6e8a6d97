/*
 * Unpacks a compressed SHP file into a byte vector, or gives a sentence that names the file and
 * the cause. UnpackShp has Decode run the decoder, on the input's own path where it has a loader
 * path and on a copy in the caller's directory otherwise. Any status but Decoded goes through
 * Reason to become the failure text.
 */
#include "fileimport/Compression.h"

#include <cstring>
#include <new>

#include "fileimport/LoaderInput.h"
#include "fileimport/PathText.h"
#include "shp/CompressedFile.h"
#include "shp/ShpFile.h"

namespace fileimport {
namespace {

// Why `input` was not unpacked, in the user's words.
std::string Reason(const std::string& input, const shp::UnpackResult& result) {
  switch (result.status) {
    case shp::UnpackStatus::Decoded:
      break;
    case shp::UnpackStatus::CannotOpen:
      // The system's error text is added only when an error number was recorded: ENOENT gives
      // "cannot open a.shp: No such file or directory", 0 just "cannot open a.shp".
      return "cannot open " + input +
             (result.systemError != 0 ? std::string(": ") + std::strerror(result.systemError)
                                      : std::string());
    case shp::UnpackStatus::TooLarge:
      return input + ": a compressed file may hold at most " +
             std::to_string(shp::ShpFile::kMaxCompressedBytes) + " bytes; not unpacked";
    case shp::UnpackStatus::Malformed:
      return input +
             ": not a complete compressed stream (it ends early or copies from before its "
             "start); not unpacked";
    case shp::UnpackStatus::OutputTooLong:
      return input + ": it decodes to more than " + std::to_string(shp::ShpFile::kMaxDecodedBytes) +
             " bytes; not unpacked";
    case shp::UnpackStatus::NoMemory:
      return "not enough memory to unpack " + input;
  }
  return input + ": not unpacked";
}

// Decodes `input` by its loader path or, where it has none, from a copy.
shp::UnpackResult Decode(const std::string& input, const WorkDirMaker& workDir) {
  std::string loaderPath;
  if (LoaderPathOf(PathFromText(input), loaderPath)) {
    return shp::DecodeCompressedFile(loaderPath.c_str());
  }
  std::filesystem::path directory;
  std::string failure;
  if (!workDir(directory, failure)) return {};
  // Lives until the decoder has returned, so the path handed to it stays valid throughout.
  LoaderInput copy;
  if (!copy.Prepare(input, directory, SIZE_MAX, failure)) return {};
  return shp::DecodeCompressedFile(copy.path().c_str());
}

}  // namespace

bool UnpackShp(const std::string& input, const WorkDirMaker& workDir,
               std::vector<std::uint8_t>& bytes, std::string& failure) {
  const shp::UnpackResult result = Decode(input, workDir);
  if (result.status != shp::UnpackStatus::Decoded) {
    failure = Reason(input, result);
    return false;
  }
  // Replaces whatever the caller had in the vector; on failure the vector is left untouched.
  bytes.assign(result.bytes.get(), result.bytes.get() + result.size);
  return true;
}

}  // namespace fileimport
