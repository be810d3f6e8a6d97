// shpconv interrupted (SIGINT, SIGTERM) at the moments that used to leave
// debris: just after the private directory is made, when the load is about
// to run in it, after a temporary of
// an output set is written, and after the first file of a set is moved into
// place. The test hook SHPCONV_TEST_INTERRUPT_AT makes shpconv signal
// itself at exactly that moment. Afterwards the private temporary directory
// must be gone (the fixture checks it) and the output folder must hold only
// whole output sets, byte for byte as a finished run writes them. With -j
// the same holds for every file in flight, and since sets are written in
// input order, the whole ones are those of the first inputs.
#include <algorithm>
#include <csignal>

#include "ShpconvFixture.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

using ShpconvInterrupt = ShpconvTest;

// The names of the files in `folder`.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// `actual` holds the files of `expected`, with the same bytes, and no other.
void ExpectSameFiles(const fs::path& actual, const fs::path& expected) {
  const std::vector<std::string> names = Names(actual);
  ASSERT_EQ(names, Names(expected));
  for (const std::string& name : names) {
    EXPECT_TRUE(ReadText(actual / name) == ReadText(expected / name)) << name << " differs";
  }
}

struct InterruptCase {
  const char* point;  // the hook's place, with ":term" for SIGTERM
  int signal;
  std::vector<std::string> inputs;
  const char* format;
  // How many of the inputs' sets are whole when it ends: the set being
  // written is finished, later ones are not begun. kAnySets where a worker
  // thread interrupts while the main thread may be writing.
  std::size_t wholeSets;
  const char* jobs = nullptr;  // -j, when given
};

constexpr std::size_t kAnySets = ~std::size_t{0};

TEST_F(ShpconvInterrupt, LeavesOnlyWholeOutputSetsAndNoPrivateDirectory) {
  WriteCottage(dir());
  WriteBytes("crate.shp", CrateShp());
  const std::vector<InterruptCase> cases = {
      {"private-dir-made", SIGINT, {"cottage.shp"}, "glb", 0},
      {"private-dir-made:term", SIGTERM, {"cottage-packed.shp", "crate.shp"}, "obj", 0},
      {"load-starting", SIGINT, {"cottage-packed.shp"}, "gltf", 0},
      {"temporary-written", SIGINT, {"cottage.shp"}, "glb", 1},
      {"temporary-written:term", SIGTERM, {"cottage.shp", "crate.shp"}, "gltf", 1},
      {"file-moved", SIGINT, {"cottage.shp", "crate.shp"}, "gltf", 1},
      {"file-moved:term", SIGTERM, {"cottage-packed.shp"}, "obj", 1},
      // Several files in flight at once.
      {"private-dir-made",
       SIGINT,
       {"cottage.shp", "cottage-packed.shp", "crate.shp"},
       "glb",
       0,
       "3"},
      {"load-starting",
       SIGINT,
       {"cottage-packed.shp", "crate.shp", "cottage.shp"},
       "gltf",
       kAnySets,
       "3"},
      {"load-starting:term",
       SIGTERM,
       {"crate.shp", "cottage-packed.shp", "cottage.shp"},
       "obj",
       kAnySets,
       "4"},
      {"temporary-written",
       SIGINT,
       {"cottage-packed.shp", "crate.shp", "cottage.shp"},
       "gltf",
       1,
       "3"},
      {"file-moved:term",
       SIGTERM,
       {"cottage.shp", "crate.shp", "cottage-packed.shp"},
       "obj",
       1,
       "2"},
      {"load-starting", SIGINT, {"cottage-packed.shp", "crate.shp"}, "glb", 0, "1"},
  };
  for (const InterruptCase& c : cases) {
    SCOPED_TRACE(std::string(c.point) + " " + c.format + " -j " + (c.jobs ? c.jobs : "default"));
    fs::remove_all("out");
    std::vector<std::string> options = {"-f", c.format, "-q"};
    if (c.jobs) options.insert(options.end(), {"-j", c.jobs});

    // What a finished run of the first `sets` inputs writes.
    const auto expected = [&](std::size_t sets) {
      const std::string folder = "expected" + std::to_string(sets);
      if (!fs::exists(folder) && sets > 0) {
        std::vector<std::string> whole = {"convert"};
        whole.insert(whole.end(), c.inputs.begin(), c.inputs.begin() + sets);
        whole.insert(whole.end(), {"-d", folder, "-f", c.format, "-q"});
        EXPECT_EQ(Shpconv(whole).exitCode, 0);
      }
      return folder;
    };

    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    args.insert(args.end(), {"-d", "out"});
    args.insert(args.end(), options.begin(), options.end());
    const ProcessResult result = Shpconv(args, {{"SHPCONV_TEST_INTERRUPT_AT", c.point}});
    EXPECT_EQ(result.signal, c.signal) << result.err;
    std::size_t sets = c.wholeSets;
    if (sets == kAnySets) {
      // Whole sets of the first inputs: as many as there are main files.
      sets = 0;
      for (const std::string& name : Names("out")) {
        sets +=
            name.size() > 4 && name.compare(name.size() - 4, 4, std::string(".") + c.format) == 0;
      }
      ASSERT_LE(sets, c.inputs.size());
    }
    ExpectSameFiles("out", expected(sets));
    for (std::size_t k = 0; k <= c.inputs.size(); ++k)
      fs::remove_all("expected" + std::to_string(k));
  }
}

// SIGINT and at once SIGTERM from a worker, while its load is counted: the
// second waits until the first's cleanup is done, so the run ends by the
// first, with nothing left (the fixture checks the private directories).
TEST_F(ShpconvInterrupt, AFurtherInterruptWaitsForTheCleanup) {
  WriteCottage(dir());
  WriteBytes("crate.shp", CrateShp());
  for (const char* jobs : {"2", "3"}) {
    SCOPED_TRACE(jobs);
    fs::remove_all("out");
    const ProcessResult result = Shpconv({"convert", "cottage-packed.shp", "crate.shp",
                                          "cottage.shp", "-d", "out", "-q", "-j", jobs},
                                         {{"SHPCONV_TEST_INTERRUPT_AT", "load-starting:both"}});
    EXPECT_EQ(result.signal, SIGINT) << result.err;
  }
}

// The same hook in `info` and `unpack`: no private directory stays, and
// unpack's output is whole or absent.
TEST_F(ShpconvInterrupt, InfoAndUnpack) {
  WriteCottage(dir());
  const ProcessResult info =
      Shpconv({"info", "cottage-packed.shp"}, {{"SHPCONV_TEST_INTERRUPT_AT", "private-dir-made"}});
  EXPECT_EQ(info.signal, SIGINT);
  EXPECT_EQ(info.out, "");

  ASSERT_EQ(Shpconv({"unpack", "cottage-packed.shp", "expected.shp"}).exitCode, 0);
  const ProcessResult unpack = Shpconv({"unpack", "cottage-packed.shp", "out.shp"},
                                       {{"SHPCONV_TEST_INTERRUPT_AT", "temporary-written:term"}});
  EXPECT_EQ(unpack.signal, SIGTERM);
  EXPECT_EQ(ReadText("out.shp"), ReadText("expected.shp"));
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir())) files += entry.is_regular_file();
  EXPECT_EQ(files, 7u) << "the cottage's five files and the two unpacked ones, nothing else";
}

// A private directory whose files' paths the interrupt handler cannot hold
// is not used: the file is refused with the reason, and nothing stays. The
// directory's name (with the process's tag) has a length not known here, so
// a range of temporary folders is tried, from too long to be made at all to
// too long for the loader alone.
TEST_F(ShpconvInterrupt, ADirectoryTheHandlerCannotWatchIsNotUsed) {
  WriteBytes("crate.shp", CrateShp());
  // 3,850 characters; the last part then makes up the length (at most 255).
  fs::path base = dir() / "t";
  while (base.native().size() < 3640) base /= std::string(200, 'd');
  base /= std::string(3850 - base.native().size() - 1, 'd');
  fs::create_directories(base);
  int refusedForTheHandler = 0;
  for (std::size_t length = 4040; length <= 4095; ++length) {
    const fs::path tmp = base / std::string(length - base.native().size() - 1, 'e');
    fs::create_directory(tmp);
    const ProcessResult result =
        testsupport::RunProgram({SHPCONV_PATH, "info", "crate.shp"}, {{"TMPDIR", tmp.string()}});
    EXPECT_EQ(result.exitCode, 1) << length << ": " << result.err;
    EXPECT_TRUE(fs::is_empty(tmp)) << length;
    refusedForTheHandler +=
        result.err.find("to be removed on an interrupt: its path is too long") != std::string::npos;
    fs::remove(tmp);
  }
  EXPECT_GT(refusedForTheHandler, 0);
}

}  // namespace
}  // namespace tests
