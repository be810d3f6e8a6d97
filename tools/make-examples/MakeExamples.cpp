// Writes the bundled examples into a directory: the cottage as a plain and
// as a compressed SHP file, and its three texture bitmaps.
//   make-examples OUTDIR
#include <string>
#include <vector>

#include "CottageModel.h"
#include "ExampleTextures.h"
#include "testsupport/FixtureMain.h"
#include "testsupport/RefPackEncoder.h"
#include "testsupport/ShpWriter.h"

namespace {

testsupport::FixtureFiles Examples() {
  const testsupport::shpwriter::Bytes plain =
      testsupport::shpwriter::WriteModel(examples::CottageObjects());
  testsupport::FixtureFiles files = {{"cottage.shp", plain},
                                     {"cottage-packed.shp", testsupport::refpack::Encode(plain)}};
  for (const std::string& name : examples::CottageTextureNames()) {
    files.emplace_back(name + ".bmp", examples::ExampleTextureBmp(name));
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  return testsupport::FixtureMain(argc, argv, "make-examples", Examples);
}
