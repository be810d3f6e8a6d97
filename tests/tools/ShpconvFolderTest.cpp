// shpconv convert on folders: every .shp file below one, in name order,
// written beside itself or into the same tree below -d; links to folders
// not entered; missing inputs and folders without .shp files named before
// anything is imported.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ShpconvFixture.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

using ShpconvFolder = ShpconvTest;

// The results' "IN -> OUT" part of each line of `out`.
std::vector<std::string> Arrows(const std::string& out) {
  std::vector<std::string> arrows;
  for (const std::string& line : Lines(out)) arrows.push_back(line.substr(0, line.find(':')));
  return arrows;
}

// An OBJ without its first line, which names its own .mtl.
std::string Body(const std::string& obj) {
  return obj.substr(obj.find('\n') + 1);
}

// game/ with .shp files in three letter cases, other files, an empty
// folder, and below it links: to a folder out of the tree, back up into
// it (a loop), and to a file.
void WriteGame() {
  fs::create_directories("game/cars/deeper");
  fs::create_directories("game/empty");
  fs::create_directories("elsewhere");
  WriteBytes("game/cars/van.shp", CrateShp());
  WriteBytes("game/cars/Bus.SHP", CrateShp());
  WriteBytes("game/cars/deeper/cart.Shp", Packed(CrateShp()));
  WriteBytes("game/a.shp", CrateShp());
  WriteBytes("game/notes.txt", {'n'});
  WriteBytes("game/cars/wood.bmp", {'B', 'M'});
  WriteBytes("elsewhere/outside.shp", CrateShp());
  fs::create_directory_symlink("../../elsewhere", "game/cars/out-of-tree");
  fs::create_directory_symlink("..", "game/cars/loop");
  fs::create_symlink("../elsewhere/outside.shp", "game/linked.shp");
}

TEST_F(ShpconvFolder, EveryShpBelowInNameOrderMirroredUnderTheOutputFolder) {
  WriteGame();
  const std::vector<std::string> expected = {
      "game/a.shp -> out/a.glb",
      "game/cars/Bus.SHP -> out/cars/Bus.glb",
      "game/cars/deeper/cart.Shp -> out/cars/deeper/cart.glb",
      "game/cars/van.shp -> out/cars/van.glb",
      "game/linked.shp -> out/linked.glb",
  };
  for (const char* jobs : {"1", "4"}) {
    fs::remove_all("out");
    const ProcessResult result = Shpconv({"convert", "game", "-d", "out", "-j", jobs});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Arrows(result.out), expected) << jobs;
    for (const char* file : {"out/a.glb", "out/cars/Bus.glb", "out/cars/deeper/cart.glb",
                             "out/cars/van.glb", "out/linked.glb"}) {
      EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }
    EXPECT_FALSE(fs::exists("out/empty")) << "no folder made for nothing";
    EXPECT_FALSE(fs::exists("out/cars/out-of-tree"));
    EXPECT_FALSE(fs::exists("out/cars/loop"));
  }
  // --layout, -f and --drop-debris as for files.
  const ProcessResult obj =
      Shpconv({"convert", "game/", "-d", "obj", "-f", "obj", "--layout", "plugin", "-q"});
  ASSERT_EQ(obj.exitCode, 0) << obj.err;
  EXPECT_EQ(obj.out, "");
  EXPECT_EQ(Body(ReadText("obj/cars/van.obj")), Body(kCratePluginObj));
}

TEST_F(ShpconvFolder, WithoutAnOutputFolderEachGoesBesideItsInputAndFilesMix) {
  WriteGame();
  WriteBytes("loose.shp", CrateShp());
  const ProcessResult result =
      Shpconv({"convert", "loose.shp", "game/cars", "-f", "obj", "-q", "--force"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (const char* file :
       {"loose.obj", "game/cars/Bus.obj", "game/cars/van.obj", "game/cars/deeper/cart.obj"}) {
    EXPECT_EQ(Body(ReadText(file)), Body(kCrateObj)) << file;
  }
  EXPECT_FALSE(fs::exists("game/a.obj")) << "outside the folder given";
  EXPECT_FALSE(fs::exists("elsewhere/outside.obj"));
}

TEST_F(ShpconvFolder, MissingInputsAndFoldersWithoutShpStopTheRunBeforeAnyImport) {
  WriteGame();
  const ProcessResult result =
      Shpconv({"convert", "game/a.shp", "nowhere", "game/empty", "gone.shp", "-d", "out"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Lines(result.err), (std::vector<std::string>{
                                   "shpconv: nowhere: no such file or folder",
                                   "shpconv: game/empty: no .shp file in this folder or below it",
                                   "shpconv: gone.shp: no such file or folder",
                               }));
  EXPECT_FALSE(fs::exists("out"));
  EXPECT_EQ(Shpconv({"convert", "game", "-o", "x.glb"}).exitCode, 2) << "-o names one file";
}

TEST_F(ShpconvFolder, TwoInputsOfOneOutputNeverReplaceEachOther) {
  fs::create_directories("game/a");
  fs::create_directories("game/b");
  WriteBytes("game/a/x.shp", CrateShp());
  WriteBytes("game/b/X.SHP", Packed(CrateShp()));
  WriteBytes("game/b/x.shp", Packed(CrateShp()));
  // Files into one folder: the second x is refused, even with --force;
  // mirrored, both are written.
  for (const char* force : {"-q", "--force"}) {
    fs::remove_all("flat");
    const ProcessResult flat =
        Shpconv({"convert", "game/a/x.shp", "game/b/x.shp", "-d", "flat", force});
    EXPECT_EQ(flat.exitCode, 1);
    EXPECT_NE(flat.err.find("shpconv: game/b/x.shp: flat/x.glb is already written by this run "
                            "for game/a/x.shp"),
              std::string::npos)
        << flat.err;
  }
  const ProcessResult mirrored = Shpconv({"convert", "game", "-d", "tree", "-q"});
  EXPECT_EQ(mirrored.exitCode, 0) << mirrored.err;
  EXPECT_TRUE(fs::exists("tree/a/x.glb"));
  EXPECT_TRUE(fs::exists("tree/b/x.glb"));
  EXPECT_TRUE(fs::exists("tree/b/X.glb"));

  // A link in the output folder leads a second name to the first output.
  fs::create_directories("linked");
  fs::create_symlink("x.glb", "linked/y.glb");
  WriteBytes("y.shp", CrateShp());
  const ProcessResult viaLink =
      Shpconv({"convert", "game/a/x.shp", "y.shp", "-d", "linked", "--force", "-q"});
  EXPECT_EQ(viaLink.exitCode, 1);
  EXPECT_NE(viaLink.err.find("linked/y.glb is already written by this run for game/a/x.shp"),
            std::string::npos)
      << viaLink.err;
}

}  // namespace
}  // namespace tests
