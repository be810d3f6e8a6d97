// Writes the bundled examples into a directory: the cottage as a plain and
// as a compressed SHP file, and its three texture bitmaps.
//   make-examples OUTDIR
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CottageModel.h"
#include "ExampleTextures.h"
#include "testsupport/FileBytes.h"
#include "testsupport/RefPackEncoder.h"
#include "testsupport/ShpWriter.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  if (testsupport::WriteFileBytes(path, bytes)) return true;
  std::fprintf(stderr, "make-examples: cannot write %s\n", path.string().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-examples OUTDIR\n");
    return 2;
  }
  const std::filesystem::path directory = argv[1];
  std::error_code error;
  std::filesystem::create_directories(directory, error);

  const testsupport::shpwriter::Bytes plain =
      testsupport::shpwriter::WriteModel(examples::CottageObjects());
  bool written = WriteFile(directory / "cottage.shp", plain) &&
                 WriteFile(directory / "cottage-packed.shp", testsupport::refpack::Encode(plain));
  for (const std::string& name : examples::CottageTextureNames()) {
    written = written && WriteFile(directory / (name + ".bmp"), examples::ExampleTextureBmp(name));
  }
  return written ? 0 : 1;
}
