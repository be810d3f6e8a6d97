// Inputs that are not regular files: every command refuses them before
// opening them, so a named pipe without a writer cannot hold a run up and a
// directory is not taken for a bad SHP file. Links to regular files are
// read as the files they point to.
#include <sys/stat.h>

#include "ShpconvFixture.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

// Far longer than a refusal takes, even under the sanitizers; a run that
// opens a pipe without a writer waits forever and is killed then.
constexpr double kTimeLimit = 10;

using ShpconvInputKind = ShpconvTest;

std::vector<std::vector<std::string>> CommandsOn(const std::string& input) {
  return {{"info", input},
          {"info", "--json", input},
          {"unpack", input, "out.shp"},
          {"convert", input, "-o", "out.glb"},
          {"convert", input, "-o", "out.obj"}};
}

TEST_F(ShpconvInputKind, AnythingButARegularFileIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo("pipe.shp", 0600), 0);
  fs::create_directory("folder.shp");
  fs::create_directory_symlink("folder.shp", "link-to-folder.shp");
  for (const char* input : {"pipe.shp", "folder.shp", "link-to-folder.shp", "/dev/null"}) {
    for (const std::vector<std::string>& args : CommandsOn(input)) {
      const ProcessResult result = Shpconv(args, kTimeLimit);
      EXPECT_EQ(result.exitCode, 1) << ::testing::PrintToString(args);
      EXPECT_EQ(result.out, "") << ::testing::PrintToString(args);
      EXPECT_EQ(result.err, std::string("shpconv: ") + input + " is not a regular file\n")
          << ::testing::PrintToString(args);
    }
    for (const char* file : {"out.shp", "out.glb", "out.obj", "out.mtl"}) {
      EXPECT_FALSE(fs::exists(file)) << input << " left " << file;
    }
  }
}

TEST_F(ShpconvInputKind, LinksToRegularFilesAndMissingFilesAreAsBefore) {
  WriteBytes("crate.shp", CrateShp());
  WriteBytes("crate-packed.shp", Packed(CrateShp()));
  fs::create_symlink("crate.shp", "link.shp");
  fs::create_symlink("crate-packed.shp", "link-packed.shp");
  fs::create_symlink("nowhere.shp", "dangling.shp");

  const ProcessResult info = Shpconv({"info", "--json", "link.shp"}, kTimeLimit);
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(info.out, Shpconv({"info", "--json", "crate.shp"}).out);
  EXPECT_EQ(Shpconv({"unpack", "link-packed.shp", "unpacked.shp"}, kTimeLimit).exitCode, 0);
  EXPECT_EQ(ReadText("unpacked.shp"), ReadText("crate.shp"));
  EXPECT_EQ(Shpconv({"convert", "link.shp", "-o", "crate.obj", "-q"}, kTimeLimit).exitCode, 0);
  EXPECT_EQ(ReadText("crate.obj"), kCrateObj);

  // A link to nothing is a missing file, with the messages of one.
  for (const char* input : {"dangling.shp", "missing.shp"}) {
    const std::string opening =
        expected::Line(expected::kLoadFailedCaption,
                       expected::OpenErrorText((fs::current_path() / input).string())) +
        "\n";
    EXPECT_EQ(Shpconv({"info", input}, kTimeLimit).err, opening);
    EXPECT_EQ(Shpconv({"convert", input, "-o", "out.glb", "-q"}, kTimeLimit).err, opening);
    EXPECT_EQ(Shpconv({"unpack", input, "out.shp"}, kTimeLimit).err,
              std::string("shpconv: cannot open ") + input + ": No such file or directory\n");
  }
}

TEST_F(ShpconvInputKind, TheRestOfABatchGoesOn) {
  WriteBytes("crate.shp", CrateShp());
  WriteBytes("crate-packed.shp", Packed(CrateShp()));
  ASSERT_EQ(mkfifo("pipe.shp", 0600), 0);
  fs::create_directory("folder.shp");
  const ProcessResult result = Shpconv(
      {"convert", "crate.shp", "pipe.shp", "folder.shp", "crate-packed.shp", "-d", "out", "-q"},
      kTimeLimit);
  EXPECT_EQ(result.exitCode, 1);
  std::vector<std::string> failures;  // the crate's missing textures aside
  for (const std::string& line : Lines(result.err)) {
    if (line.rfind("shpconv: warning: texture not found: ", 0) != 0) failures.push_back(line);
  }
  EXPECT_EQ(failures, (std::vector<std::string>{
                          "shpconv: pipe.shp is not a regular file",
                          "shpconv: folder.shp is not a regular file",
                          "shpconv: 2 of 4 files failed",
                      }));
  EXPECT_TRUE(fs::exists("out/crate.glb"));
  EXPECT_TRUE(fs::exists("out/crate-packed.glb"));
  EXPECT_FALSE(fs::exists("out/pipe.glb"));
  EXPECT_FALSE(fs::exists("out/folder.glb"));
}

}  // namespace
}  // namespace tests
