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

}  // namespace
}  // namespace tests
