// What a killed run leaves (its private directory in TMPDIR, an output's
// temporary beside the output) is cleared by the next run; a live run's
// temporary stays.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "ShpconvFixture.h"
#include "fileimport/Leftovers.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

std::string DeadTag() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return std::to_string(child) + ".777";
}

using ShpconvLeftovers = ShpconvTest;

TEST_F(ShpconvLeftovers, AKilledRunsLeftoversGoWithTheNextRunAndALiveRunsStay) {
  WriteBytes("crate.shp", CrateShp());
  const std::string dead = DeadTag();
  const fs::path stale = dir() / ".tmp" / ("shpconv-" + dead + "-Zq9Xw2");
  fs::create_directory(stale);
  WriteBytes(stale / "zztemp", {1, 2, 3});
  WriteBytes(stale / "input.shp", {4});
  fs::create_directory("out");
  const std::string live = "crate.mtl.shpconv-" + fileimport::OwnProcessTag() + "-Ab12Cd";
  for (const std::string& name : {"crate.obj.shpconv-" + dead + "-Ab12Cd", live}) {
    WriteBytes(fs::path("out") / name, {5});
  }

  // The fixture checks that TMPDIR is empty afterwards.
  ASSERT_EQ(Shpconv({"convert", "crate.shp", "-d", "out", "-f", "obj", "-q"}).exitCode, 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("out")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"crate.mtl", live, "crate.obj"}));
}

// The file a killed --force run kept under a second name goes with the next
// run where its own name is taken again (by the file itself or its
// replacement); where that name is free it may be the only copy, and stays.
TEST_F(ShpconvLeftovers, AKilledRunsKeptFilesGoWhereTheirNameIsTakenAgain) {
  WriteBytes("crate.shp", CrateShp());
  const std::string dead = DeadTag();
  fs::create_directory("out");
  WriteBytes("out/crate.obj", {'o', 'l', 'd'});
  const std::vector<std::string> gone = {"crate.obj.shpconv-kept-" + dead + "-Ab12Cd"};
  const std::vector<std::string> kept = {
      "other.obj.shpconv-kept-" + dead + "-Ef34Gh",  // other.obj is not there
      "crate.mtl.shpconv-kept-" + fileimport::OwnProcessTag() + "-Ij56Kl",  // a live run's
  };
  for (const std::string& name : gone) WriteBytes(fs::path("out") / name, {5});
  for (const std::string& name : kept) WriteBytes(fs::path("out") / name, {6});
  const ProcessResult result =
      Shpconv({"convert", "crate.shp", "-d", "out", "-f", "obj", "-q", "--force"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (const std::string& name : gone) EXPECT_FALSE(fs::exists(fs::path("out") / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(fs::path("out") / name)) << name;
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator("out")) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2 + kept.size());  // crate.obj, crate.mtl and the kept ones
}

}  // namespace
}  // namespace tests
