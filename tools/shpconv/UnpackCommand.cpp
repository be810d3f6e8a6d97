#include "UnpackCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "InputKind.h"
#include "OutputFiles.h"
#include "shp/ShpFile.h"

namespace shpconv {
namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "shpconv: %s\n", message.c_str());
  return 1;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads at most `limit` + 1 bytes, so that a file over the limit shows as such
// without reading it all.
bool ReadAtMost(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                std::string& error) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  bytes.resize(limit + 1);
  const std::size_t count = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (std::ferror(file.get())) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  bytes.resize(count);
  return true;
}

}  // namespace

int RunUnpack(const UnpackOptions& options) {
  try {
    std::vector<std::uint8_t> input;
    std::string error;
    if (!CheckRegularFile(options.input, error)) return Fail(error);
    if (!ReadAtMost(options.input, ShpFile::kMaxCompressedBytes, input, error)) return Fail(error);
    if (input.size() > ShpFile::kMaxCompressedBytes) {
      return Fail(options.input + ": a compressed file may hold at most " +
                  std::to_string(ShpFile::kMaxCompressedBytes) + " bytes; not unpacked");
    }
    std::vector<std::uint8_t> output(ShpFile::kMaxDecodedBytes);
    const DecodeResult result =
        ShpFile::DecodeBlock(input.data(), input.size(), output.data(), output.size());
    if (!result.complete) {
      return Fail(options.input +
                  ": not a complete compressed stream (it ends early, copies from before its "
                  "start or decodes to more than " +
                  std::to_string(ShpFile::kMaxDecodedBytes) + " bytes); not unpacked");
    }
    output.resize(result.outputCount);
    if (!WriteOutputFiles({{options.output, std::move(output)}}, true, error)) return Fail(error);
    return 0;
  } catch (const std::bad_alloc&) {
    return Fail("not enough memory to unpack " + options.input);
  }
}

}  // namespace shpconv
