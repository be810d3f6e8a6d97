// Inputs that are not regular files: every command refuses them before
// opening them, so a named pipe without a writer cannot hold a run up and a
// directory is not taken for a bad SHP file. Links to regular files are
// read as the files they point to.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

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
      // convert takes a folder for the .shp files below it: these hold none.
      const bool folder = std::string(input).find("folder") != std::string::npos;
      const std::string why = folder && args[0] == "convert"
                                  ? ": no .shp file in this folder or below it\n"
                                  : " is not a regular file\n";
      EXPECT_EQ(result.err, std::string("shpconv: ") + input + why)
          << ::testing::PrintToString(args);
    }
    for (const char* file : {"out.shp", "out.glb", "out.obj", "out.mtl"}) {
      EXPECT_FALSE(fs::exists(file)) << input << " left " << file;
    }
  }
}

// A named pipe, a directory, a socket, a device node (made here, where
// the system lets us make one) and a link to a directory, at a name a
// command would write to: never replaced, even with --force.
std::vector<std::string> OutputsThatAreNoRegularFiles(const std::string& stem) {
  std::vector<std::string> kinds = {"pipe", "folder", "socket", "link"};
  if (mknod((stem + "-device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
    kinds.push_back("device");
  }
  EXPECT_EQ(mkfifo((stem + "-pipe").c_str(), 0600), 0);
  fs::create_directory(stem + "-folder");
  fs::create_directory_symlink(stem + "-folder", stem + "-link");
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::string socketName = stem + "-socket";
  std::memcpy(address.sun_path, socketName.c_str(), socketName.size() + 1);
  EXPECT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(listening);
  return kinds;
}

TEST_F(ShpconvInputKind, AnOutputThatIsNoRegularFileIsNeverReplaced) {
  WriteCottage(dir());
  WriteBytes("crate-packed.shp", Packed(CrateShp()));
  for (const std::string& kind : OutputsThatAreNoRegularFiles("x")) {
    const fs::path node = "x-" + kind;
    const fs::file_type type = fs::symlink_status(node).type();
    // The node as the output itself, as the .mtl or .bin beside it, and as
    // a texture's PNG (known only once the model is imported).
    fs::rename(node, "x.out");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"unpack", "crate-packed.shp", "x.out"}, "x.out"},
        {{"convert", "crate-packed.shp", "-o", "x.out.glb"}, "x.out.glb"},
        {{"convert", "cottage.shp", "-o", "x.out.obj"}, "x.out.mtl"},
        {{"convert", "cottage.shp", "-o", "x.out.gltf"}, "x.out.bin"},
        {{"convert", "cottage.shp", "-o", "x.gltf"}, "x_stone.png"},
    };
    for (const auto& [command, name] : cases) {
      fs::rename("x.out", name);
      for (const bool force : {false, true}) {
        std::vector<std::string> args = command;
        if (command[0] == "convert") args.push_back("-q");
        if (force) args.push_back("--force");
        const ProcessResult result = Shpconv(args, kTimeLimit);
        const std::string shown =
            name == "x_stone.png" ? (fs::current_path() / name).string() : name;
        EXPECT_EQ(result.exitCode, 1) << kind << " " << ::testing::PrintToString(args);
        EXPECT_EQ(result.err, "shpconv: " + shown + " is not a regular file\n")
            << kind << " " << ::testing::PrintToString(args);
        EXPECT_EQ(fs::symlink_status(name).type(), type) << kind << " " << name;
      }
      fs::rename(name, "x.out");
    }
    fs::rename("x.out", node);
    // Nothing of a refused set was written.
    for (const char* file : {"x.out.glb", "x.out.obj", "x.out.gltf", "x.gltf", "x.bin"}) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << kind << " left " << file;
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

  // A link to nothing is a missing file, named so before any import.
  for (const char* input : {"dangling.shp", "missing.shp"}) {
    const std::string missing = std::string("shpconv: ") + input + ": no such file or folder\n";
    for (const std::vector<std::string>& args : CommandsOn(input)) {
      const ProcessResult result = Shpconv(args, kTimeLimit);
      EXPECT_EQ(result.exitCode, 1) << ::testing::PrintToString(args);
      EXPECT_EQ(result.err, missing) << ::testing::PrintToString(args);
    }
  }
}

TEST_F(ShpconvInputKind, TheRestOfABatchGoesOn) {
  WriteBytes("crate.shp", CrateShp());
  WriteBytes("crate-packed.shp", Packed(CrateShp()));
  ASSERT_EQ(mkfifo("pipe.shp", 0600), 0);
  const ProcessResult result = Shpconv(
      {"convert", "crate.shp", "pipe.shp", "crate-packed.shp", "-d", "out", "-q"}, kTimeLimit);
  EXPECT_EQ(result.exitCode, 1);
  std::vector<std::string> failures;  // the crate's missing textures aside
  for (const std::string& line : Lines(result.err)) {
    if (line.rfind("shpconv: warning: ", 0) != 0) failures.push_back(line);
  }
  EXPECT_EQ(failures, std::vector<std::string>{"shpconv: pipe.shp is not a regular file"});
  EXPECT_EQ(result.out, "shpconv: 1 of 3 files failed\n");
  EXPECT_TRUE(fs::exists("out/crate.glb"));
  EXPECT_TRUE(fs::exists("out/crate-packed.glb"));
  EXPECT_FALSE(fs::exists("out/pipe.glb"));
  EXPECT_FALSE(fs::exists("out/folder.glb"));
}

}  // namespace
}  // namespace tests
