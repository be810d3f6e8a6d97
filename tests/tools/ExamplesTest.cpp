// The bundled examples are what the generator makes, byte for byte, and the
// README's conversion of them works.
#include <algorithm>

#include "ShpconvFixture.h"
#include "testsupport/ExternalChecks.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

// Lists the names directly inside a directory, without descending; a subdirectory would appear by
// its own name. A directory that can't be read throws, which fails the calling test.
std::vector<std::string> FileNames(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // Iteration order is unspecified, so only sorted lists can be compared.
  std::sort(names.begin(), names.end());
  return names;
}

using BundledExamples = ShpconvTest;

TEST_F(BundledExamples, AreWhatTheGeneratorMakes) {
  const ProcessResult generated = RunProgram({MAKE_EXAMPLES_PATH, "fresh"});
  // Stops the test here, since the listing and comparisons below need the generator's output.
  ASSERT_EQ(generated.exitCode, 0) << generated.err;
  const std::vector<std::string> names = FileNames("fresh");
  // Must be in byte order to match the sorted names: '-' (0x2D) comes before '.' (0x2E), so
  // cottage-packed.shp precedes cottage.shp.
  EXPECT_EQ(names, (std::vector<std::string>{"cottage-packed.shp", "cottage.shp", "planks.bmp",
                                             "roof_tiles.bmp", "stone.bmp"}));
  EXPECT_EQ(FileNames(EXAMPLES_DIR), names) << "examples/ holds other files than the generator's";
  for (const std::string& name : names) {
    // Comparing inside EXPECT_TRUE keeps the files' binary contents out of the failure output,
    // which EXPECT_EQ would print.
    EXPECT_TRUE(ReadText(fs::path(EXAMPLES_DIR) / name) == ReadText(fs::path("fresh") / name))
        << "examples/" << name << " differs from what tools/make-examples writes now; "
        << "regenerate with: make-examples examples";
  }
}

TEST_F(BundledExamples, ConvertToAValidGlb) {
  const std::string input = (fs::path(EXAMPLES_DIR) / "cottage.shp").string();
  const ProcessResult result = Shpconv({"convert", input, "-o", "cottage.glb"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Even a successful conversion fails here if it writes anything to the error stream.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Lines(result.out).size(), 1u) << result.out;
  // The mesh, vertex, triangle and material counts match those check_cottage expects with the
  // debris kept.
  EXPECT_NE(
      result.out.find("6 meshes, 125 vertices, 64 triangles, 3 materials, 3 of 3 textures found"),
      std::string::npos)
      << result.out;
  EXPECT_TRUE(testsupport::PassesGltfValidator("cottage.glb"));
}

}  // namespace
}  // namespace tests
