// The release version: what shpconv --version prints, and what every glTF
// file it writes names as its generator, both from the project's version.
#include <nlohmann/json.hpp>
#include <regex>

#include "ShpVersion.h"
#include "ShpconvFixture.h"

namespace tests {
namespace {

using ShpconvVersion = ShpconvTest;

TEST_F(ShpconvVersion, VersionFlagPrintsTheProjectVersion) {
  EXPECT_TRUE(std::regex_match(SHP_VERSION, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+"))) << SHP_VERSION;
  const ProcessResult result = Shpconv({"--version"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "shpconv " SHP_VERSION "\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(ShpconvVersion, GltfGeneratorCarriesTheVersion) {
  WriteBytes("crate.shp", CrateShp());
  const ProcessResult result = Shpconv({"convert", "-q", "crate.shp", "-o", "crate.gltf"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const nlohmann::json gltf = nlohmann::json::parse(ReadText(dir() / "crate.gltf"));
  EXPECT_EQ(gltf["asset"]["generator"], "shpconv " SHP_VERSION);
}

}  // namespace
}  // namespace tests
