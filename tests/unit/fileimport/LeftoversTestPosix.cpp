// Leftovers of killed runs: only those whose process is gone go, whatever
// else lies beside them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fileimport/Leftovers.h"
#include "fileimport/PrivateTempDir.h"
#include "testsupport/FileBytes.h"
#include "testsupport/ScopedWorkDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WriteFileBytes;

// The tag of a process that has ended.
std::string DeadTag() {
  // The child exits at once and waitpid reaps it. Without the wait it would stay a zombie, whose
  // id still counts as taken.
  const pid_t child = fork();
  // _exit, not exit: the forked copy must not run the test program's exit handlers or flush its
  // copied output buffers.
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  // The start time is made up; with no process under the id it has nothing to be compared with.
  return std::to_string(child) + ".12345";
}

// The expected names contain process ids that differ from run to run, so their order cannot be
// written down by hand.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives entries in no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Leftovers, TheOwnTagIsAliveAndOthersAreToldByIdAndStartTime) {
  const std::string own = fileimport::OwnProcessTag();
  // rfind with position 0 can match at the start alone, so this checks a prefix: process 4711
  // needs a tag that begins with "4711.".
  EXPECT_EQ(own.rfind(std::to_string(getpid()) + ".", 0), 0u) << own;
  EXPECT_FALSE(fileimport::TaggedProcessIsGone(own));
  EXPECT_TRUE(fileimport::TaggedProcessIsGone(DeadTag()));
  // This process's id with another start: the id was taken again.
  EXPECT_TRUE(fileimport::TaggedProcessIsGone(std::to_string(getpid()) + ".1"));
  // The parent (alive) by its id alone: cannot be told, so kept.
  EXPECT_FALSE(fileimport::TaggedProcessIsGone(std::to_string(getppid()) + ".0"));
  // No id, a word for an id, no start time, a negative id: a tag that cannot be read counts as not
  // gone, so what carries it is kept.
  for (const char* unreadable : {"", "x.1", "12", "-1.5"}) {
    EXPECT_FALSE(fileimport::TaggedProcessIsGone(unreadable)) << unreadable;
  }
}

TEST(Leftovers, OnlyTheDirectoriesOfGoneRunsAreRemoved) {
  testsupport::ScopedWorkDir work;
  const std::string dead = DeadTag();
  const std::string own = fileimport::OwnProcessTag();
  // In turn: a dead run, this run, no tag at all, another prefix, and this process's id with a
  // different start time. The first and the last are to go.
  for (const std::string& name : std::vector<std::string>{
           "shpconv-" + dead + "-a1b2c3", "shpconv-" + own + "-d4e5f6", "shpconv-A1B2C3",
           "shpimport-" + dead + "-g7h8i9", "shpconv-" + std::to_string(getpid()) + ".1-j0k1l2"}) {
    fs::create_directory(name);
    // With a file inside, the directory cannot be removed as an empty one; its contents have to go
    // too.
    WriteFileBytes(fs::path(name) / "zztemp", {1});
  }
  WriteFileBytes("shpconv-" + dead + "-file", {1});  // no directory: not ours
  fs::create_directory("elsewhere");
  // The link's name fits a dead run, yet both the link and the directory it points to must stay.
  fs::create_directory_symlink("elsewhere", "shpconv-" + dead + "-link");

  fileimport::ClearLeftoverDirectories(work.path(), "shpconv");
  EXPECT_EQ(Names(work.path()), Sorted({"elsewhere", "shpconv-" + dead + "-file",
                                        "shpconv-" + dead + "-link", "shpconv-" + own + "-d4e5f6",
                                        "shpconv-A1B2C3", "shpimport-" + dead + "-g7h8i9"}));
}

TEST(Leftovers, OnlyTheTemporariesOfGoneRunsAreRemoved) {
  testsupport::ScopedWorkDir work;
  const std::string dead = DeadTag();
  const std::string own = fileimport::OwnProcessTag();
  // Of these the first alone goes. The last has a dead tag but no "-" and random part after it, so
  // it does not have the form of a temporary.
  for (const std::string& name : std::vector<std::string>{
           "house.glb.shpconv-" + dead + "-Ab12Cd", "house.bin.shpconv-" + own + "-Ef34Gh",
           "house.png.shpconv-Ij56Kl", "house.glb", "notes.shpconv-" + dead}) {
    WriteFileBytes(name, {1});
  }
  // The name fits in full, but a directory is not a file to be cleared.
  fs::create_directory("sub.shpconv-" + dead + "-Mn78Op");

  fileimport::ClearLeftoverFiles(work.path(), ".shpconv-");
  EXPECT_EQ(Names(work.path()),
            Sorted({"house.bin.shpconv-" + own + "-Ef34Gh", "house.glb", "house.png.shpconv-Ij56Kl",
                    "notes.shpconv-" + dead, "sub.shpconv-" + dead + "-Mn78Op"}));
}

// A private directory is named with the tag, and the first one of a prefix
// clears what gone runs of that prefix left.
TEST(Leftovers, PrivateDirectoriesCarryTheTagAndClearTheirPrefixsLeftovers) {
  testsupport::ScopedWorkDir work;
  const char* previous = getenv("TMPDIR");
  // Copied, because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = previous ? previous : "";
  setenv("TMPDIR", work.path().c_str(), 1);
  const std::string stale = "leftover-test-" + DeadTag() + "-q1w2e3";
  fs::create_directory(stale);
  std::string error;
  {
    // The prefix must be one that nothing else in this test program uses: had it been used before,
    // this would not be its first directory and the stale one would stay.
    const auto directory = fileimport::PrivateTempDir::Create("leftover-test", error);
    ASSERT_NE(directory, nullptr) << error;
    const std::string name = directory->path().filename().string();
    EXPECT_EQ(name.rfind("leftover-test-" + fileimport::OwnProcessTag() + "-", 0), 0u) << name;
    EXPECT_FALSE(fs::exists(stale));
  }
  // A variable that was not set is removed again, since an empty TMPDIR is not the same as none.
  if (previous) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  // The private directory went with its object at the end of the block above, and the stale one
  // when it was created.
  EXPECT_TRUE(fs::is_empty(work.path()));
}

}  // namespace
