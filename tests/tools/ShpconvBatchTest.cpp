// shpconv convert with several inputs: one summary line each, a broken file
// that does not stop the others, the progress line on a terminal, and -j N
// giving what -j 1 gives.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <nlohmann/json.hpp>

#include "ExampleTextures.h"
#include "ShpconvFixture.h"
#include "testsupport/ExternalChecks.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

using ShpconvBatch = ShpconvTest;

TEST_F(ShpconvBatch, ABrokenFileDoesNotStopTheOthers) {
  WriteCottage(dir());
  WriteBytes("broken.shp", {'n', 'o', 'p', 'e'});
  const ProcessResult result =
      Shpconv({"convert", "cottage.shp", "broken.shp", "cottage-packed.shp", "-d", "out"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err.find('\r'), std::string::npos) << "no progress line off a terminal";
  // The results and the count on stdout, what the import said on stderr.
  const std::vector<std::string> results = Lines(result.out);
  ASSERT_EQ(results.size(), 3u) << result.out;
  EXPECT_EQ(results[0],
            "cottage.shp -> out/cottage.glb: 6 meshes, 125 vertices, 64 triangles, 3 materials, "
            "3 of 3 textures found");
  EXPECT_EQ(results[1].rfind("cottage-packed.shp -> out/cottage-packed.glb: 6 meshes", 0), 0u);
  EXPECT_EQ(results[2], "shpconv: 1 of 3 files failed");
  // In a batch each box names its file.
  EXPECT_EQ(
      Lines(result.err),
      (std::vector<std::string>{
          "broken.shp: " + expected::Line(expected::kLoadFailedCaption, expected::kNotShpText),
          "cottage-packed.shp: " +
              expected::Line(expected::kCompressedCaption, expected::kCompressedText)}));

  EXPECT_TRUE(testsupport::PassesGltfValidator("out/cottage.glb"));
  EXPECT_TRUE(testsupport::PassesGltfValidator("out/cottage-packed.glb"));
  EXPECT_FALSE(fs::exists("out/broken.glb"));
}

TEST_F(ShpconvBatch, FormatOptionAndOutputsBesideEachInput) {
  fs::create_directories("a");
  fs::create_directories("b");
  WriteCottage("a");
  WriteBytes("b/crate.shp", CrateShp());

  const ProcessResult obj = Shpconv({"convert", "a/cottage.shp", "b/crate.shp", "-f", "obj", "-q"});
  EXPECT_EQ(obj.exitCode, 0) << obj.err;
  EXPECT_EQ(ReadText("b/crate.obj"), kCrateObj);
  EXPECT_EQ(ReadText("b/crate.mtl"), kCrateMtl);
  EXPECT_TRUE(fs::exists("a/cottage.obj"));

  const ProcessResult gltf =
      Shpconv({"convert", "a/cottage.shp", "b/crate.shp", "-d", "out", "-f", "GLTF", "-q"});
  EXPECT_EQ(gltf.exitCode, 0) << gltf.err;
  for (const char* file : {"out/cottage.gltf", "out/crate.gltf"}) {
    EXPECT_TRUE(testsupport::PassesGltfValidator(file));
  }
  for (const char* file : {"out/cottage.bin", "out/cottage_stone.png", "out/crate.bin"}) {
    EXPECT_TRUE(fs::exists(file)) << file;
  }
}

TEST_F(ShpconvBatch, TwoInputsForOneOutputName) {
  fs::create_directories("a");
  fs::create_directories("b");
  WriteBytes("a/crate.shp", CrateShp());
  WriteBytes("b/crate.shp", CrateShp());
  for (const char* force : {"", "--force"}) {
    std::vector<std::string> args = {"convert", "a/crate.shp", "b/crate.shp", "-d", "out", "-q"};
    if (*force) args.push_back(force);
    const ProcessResult result = Shpconv(args);
    EXPECT_EQ(result.exitCode, 1) << force;
    EXPECT_NE(result.err.find("b/crate.shp: out/crate.glb is already written by this run for "
                              "a/crate.shp"),
              std::string::npos)
        << result.err;
    fs::remove_all("out");
  }
}

// "a" with texture "b_c" and "a_b" with texture "c" both name a PNG
// "a_b_c.png": the second gets a name of its own and its .gltf points at
// it, at once or in turn, with --force or without. Only a name that was
// there before the run already exists.
TEST_F(ShpconvBatch, TwoOutputsForOneTextureNameGetAnImageEach) {
  const auto model = [](const char* texture) {
    testsupport::shpwriter::Object object;
    object.name = "sign";
    object.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    object.faces.resize(1);
    object.textures = {texture};
    return testsupport::shpwriter::WriteModel({object});
  };
  WriteBytes("a.shp", model("b_c"));
  WriteBytes("a_b.shp", model("c"));
  const auto stone = examples::ExampleTextureBmp("stone");
  const auto planks = examples::ExampleTextureBmp("planks");
  WriteBytes("b_c.bmp", std::vector<std::uint8_t>(stone.begin(), stone.end()));
  WriteBytes("c.bmp", std::vector<std::uint8_t>(planks.begin(), planks.end()));
  for (const char* jobs : {"1", "2"}) {
    for (const char* force : {"", "--force"}) {
      SCOPED_TRACE(std::string(jobs) + force);
      std::vector<std::string> args = {"convert", "a.shp", "a_b.shp", "-f",
                                       "gltf",    "-q",    "-j",      jobs};
      if (*force) args.push_back(force);
      const ProcessResult result = Shpconv(args);
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_EQ(result.err, "");
      const std::string a = nlohmann::json::parse(ReadText("a.gltf"))["images"][0]["uri"];
      const std::string ab = nlohmann::json::parse(ReadText("a_b.gltf"))["images"][0]["uri"];
      EXPECT_EQ(a, "a_b_c.png");
      EXPECT_EQ(ab, "a_b_c-2.png");
      EXPECT_NE(ReadText(a), ReadText(ab));
      // The same run again, the PNGs left: a name there from before.
      if (!*force) {
        for (const char* file : {"a.gltf", "a.bin", "a_b.gltf", "a_b.bin"}) fs::remove(file);
        const ProcessResult again = Shpconv(args);
        EXPECT_EQ(again.exitCode, 1);
        EXPECT_NE(again.err.find("a_b_c.png already exists"), std::string::npos) << again.err;
      }
      for (const char* file :
           {"a.gltf", "a.bin", "a_b.gltf", "a_b.bin", "a_b_c.png", "a_b_c-2.png"})
        fs::remove(file);
    }
  }
}

// Many more files than threads, at once and one after the other: each
// private directory's watch slot is freed for the next (there are 64), and
// the read-ahead window moves on to the end. With -j 64 all 64 slots are in
// use at once from the start.
TEST_F(ShpconvBatch, ManyMoreFilesThanThreadsAllConvert) {
  std::vector<std::string> args = {"convert", "-q", "-d", "out"};
  for (int i = 0; i < 70; ++i) {
    const std::string name = "crate-" + std::to_string(i) + ".shp";
    WriteBytes(name, CrateShp());
    args.push_back(name);
  }
  for (const char* jobs : {"1", "2", "64"}) {
    SCOPED_TRACE(jobs);
    fs::remove_all("out");
    std::vector<std::string> withJobs = args;
    withJobs.insert(withJobs.end(), {"-j", jobs});
    const ProcessResult result = Shpconv(withJobs, 60);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::size_t outputs = 0;
    for (const auto& entry : fs::directory_iterator("out")) outputs += entry.is_regular_file();
    EXPECT_EQ(outputs, 70u);
  }
}

// An output folder that cannot be made ends the run before any file.
TEST_F(ShpconvBatch, AnOutputFolderThatCannotBeMadeEndsTheRunAtOnce) {
  WriteBytes("crate.shp", CrateShp());
  WriteBytes("file", {'x'});
  const ProcessResult result = Shpconv({"convert", "crate.shp", "crate.shp", "-d", "file/out"});
  EXPECT_EQ(result.exitCode, 1);
  const std::vector<std::string> lines = Lines(result.err);
  ASSERT_EQ(lines.size(), 1u) << result.err;
  EXPECT_EQ(lines[0].rfind("shpconv: cannot create file/out: ", 0), 0u) << lines[0];
}

// The files under `folder` (relative paths, sorted) with their bytes.
std::vector<std::pair<std::string, std::string>> Contents(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    files.emplace_back(fs::relative(entry.path(), folder).string(), ReadText(entry.path()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Descriptors 0, 1 and 2 left closed by the caller: no file a run opens
// takes their place, so the lines meant for stderr land in no output.
TEST_F(ShpconvBatch, ClosedStandardDescriptorsTakeNoLinesIntoOutputs) {
  WriteCottage(dir());
  std::vector<std::string> args = {"convert"};
  for (int i = 0; i < 16; ++i) {
    const std::string name = "c" + std::to_string(i) + ".shp";
    fs::copy_file(i % 2 ? "cottage.shp" : "cottage-packed.shp", name);
    args.push_back(name);
  }
  args.insert(args.end(), {"-d", "expected", "-j", "4"});
  ASSERT_EQ(Shpconv(args).exitCode, 0);
  const auto expected = Contents("expected");
  args[args.size() - 3] = "out";
  for (int run = 0; run < 5; ++run) {
    fs::remove_all("out");
    std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 0</dev/null 2>&-",
                                        SHPCONV_PATH};
    command.insert(command.end(), args.begin(), args.end());
    const ProcessResult result = testsupport::RunProgram(command);
    EXPECT_EQ(result.exitCode, 0) << run;
    EXPECT_EQ(Contents("out"), expected) << run;
  }
}

// Files converted at once must give the lines and the bytes of a run in
// turn: failures (a broken, a cut and a bad file), compressed inputs, a
// second input for an output already written, files that find their
// textures and files that do not, more files than threads, every format.
TEST_F(ShpconvBatch, SeveralAtOnceGiveTheSameLinesAndBytesAsOneAfterTheOther) {
  WriteCottage(dir());
  fs::create_directories("again");
  WriteCottage("again");
  WriteBytes("broken.shp", {'n', 'o', 'p', 'e'});
  WriteBytes("truncated.shp", TruncatedShp());
  WriteBytes("badfaces.shp", BadFaceSizeShp());
  WriteBytes("crate.shp", CrateShp());
  WriteBytes("crate-packed.shp", Packed(CrateShp()));
  const std::vector<std::string> inputs = {
      "cottage.shp",      "broken.shp",    "cottage-packed.shp",
      "crate.shp",        "truncated.shp", "again/cottage.shp",
      "crate-packed.shp", "badfaces.shp",  "again/cottage-packed.shp"};
  for (const char* format : {"glb", "gltf", "obj"}) {
    SCOPED_TRACE(format);
    ProcessResult results[2];
    std::vector<std::pair<std::string, std::string>> outputs[2];
    const char* const jobs[2] = {"1", "4"};
    for (int run = 0; run < 2; ++run) {
      fs::remove_all("out");
      std::vector<std::string> args = {"convert"};
      args.insert(args.end(), inputs.begin(), inputs.end());
      args.insert(args.end(), {"-d", "out", "-f", format, "-j", jobs[run], "--drop-debris"});
      results[run] = Shpconv(args);
      outputs[run] = Contents("out");
    }
    EXPECT_EQ(results[0].exitCode, 1);
    EXPECT_EQ(results[1].exitCode, results[0].exitCode);
    EXPECT_EQ(results[1].out, results[0].out);
    EXPECT_EQ(results[1].err, results[0].err);
    EXPECT_NE(results[0].err.find("again/cottage.shp: out/cottage." + std::string(format) +
                                  " is already written by this run for cottage.shp"),
              std::string::npos)
        << results[0].err;
    EXPECT_EQ(Lines(results[0].out).back(), "shpconv: 5 of 9 files failed");
    EXPECT_FALSE(outputs[0].empty());
    EXPECT_TRUE(outputs[1] == outputs[0]) << "the output files differ";
  }
}

// How many of `leased` a reader has opened (or is waiting to open): a
// write lease that a reader breaks is on its way down to a read lease.
std::size_t OpenedLeases(const std::vector<int>& leased) {
  std::size_t opened = 0;
  for (int descriptor : leased) {
    if (fcntl(descriptor, F_GETLEASE) != F_WRLCK) ++opened;
  }
  return opened;
}

// -j N loads N files at once. While this process holds a write lease on
// every input, the loader's open of one waits (for the lease to be given
// up): the inputs opened then are those being loaded at once, each on a
// thread of its own. The lease breaks' signal is ignored here.
TEST_F(ShpconvBatch, JobsIsHowManyFilesAreLoadedAtOnce) {
  const auto previousHandler = std::signal(SIGIO, SIG_IGN);
  const fs::path tmp = dir() / "jobs-tmp";
  fs::create_directory(tmp);
  const std::string tmpVariable = "TMPDIR=" + tmp.string();
  for (const char* jobs : {"1", "2", "3"}) {
    SCOPED_TRACE(jobs);
    std::vector<std::string> args = {
        SHPCONV_PATH, "convert", "-q", "-j", jobs, "-d", std::string("out") + jobs};
    std::vector<int> leased;
    for (int i = 0; i < 5; ++i) {
      const std::string input = "crate-" + std::string(jobs) + "-" + std::to_string(i) + ".shp";
      WriteBytes(input, CrateShp());
      leased.push_back(open(input.c_str(), O_WRONLY | O_CLOEXEC));
      ASSERT_GE(leased.back(), 0);
      ASSERT_EQ(fcntl(leased.back(), F_SETLEASE, F_WRLCK), 0) << std::strerror(errno);
      args.push_back(input);
    }
    const pid_t child = fork();
    if (child == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 2);
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      char* envp[] = {const_cast<char*>(tmpVariable.c_str()), nullptr};
      execve(argv[0], argv.data(), envp);
      _exit(127);
    }
    ASSERT_GT(child, 0);
    const std::size_t wanted = std::stoul(jobs);
    for (int waited = 0; OpenedLeases(leased) < wanted && waited < 10000; ++waited) usleep(1000);
    // Time for any load beyond N to begin, were there one.
    usleep(300000);
    EXPECT_EQ(OpenedLeases(leased), wanted);
    for (int descriptor : leased) {
      fcntl(descriptor, F_SETLEASE, F_UNLCK);
      close(descriptor);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Contents(std::string("out") + jobs).size(), 5u);
  }
  EXPECT_TRUE(fs::is_empty(tmp));
  std::signal(SIGIO, previousHandler);
}

TEST_F(ShpconvBatch, ProgressLineOnATerminalOnly) {
  WriteCottage(dir());
  const ProcessResult shown =
      ShpconvOnTerminal({"convert", "cottage.shp", "cottage-packed.shp", "-d", "out", "-f", "obj"});
  EXPECT_EQ(shown.exitCode, 0) << shown.out;
  EXPECT_NE(shown.out.find("[1/2] cottage.shp"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("[2/2] cottage-packed.shp"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("\r\033[K"), std::string::npos) << "the line is cleared again";
  EXPECT_NE(shown.out.find("cottage.shp -> out/cottage.obj: 6 meshes"), std::string::npos);

  // One file, or -q: no progress line.
  const ProcessResult single =
      ShpconvOnTerminal({"convert", "cottage.shp", "-d", "out", "-f", "glb"});
  EXPECT_EQ(single.out.find("[1/1]"), std::string::npos) << single.out;
  // At once: the line counts the files finished.
  const ProcessResult atOnce = ShpconvOnTerminal(
      {"convert", "cottage.shp", "cottage-packed.shp", "-d", "atonce", "-f", "obj", "-j", "2"});
  EXPECT_EQ(atOnce.exitCode, 0) << atOnce.out;
  EXPECT_NE(atOnce.out.find("[1/2] cottage.shp"), std::string::npos) << atOnce.out;
  EXPECT_NE(atOnce.out.find("[2/2] cottage-packed.shp"), std::string::npos) << atOnce.out;
  const ProcessResult quiet = ShpconvOnTerminal(
      {"convert", "cottage.shp", "cottage-packed.shp", "-d", "quiet", "-f", "obj", "-q"});
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.out, "");
}

// On a terminal 20 columns wide the line keeps its first 19 letters (a
// line that wrapped could not be taken back), counted as letters, not
// bytes; a line that fits is shown whole.
TEST_F(ShpconvBatch, TheProgressLineIsCutToTheTerminalsWidthByLetters) {
  std::string letters;
  for (int i = 0; i < 20; ++i) letters += "\xC3\xA4";  // "ä" in UTF-8
  const std::string longName = letters + ".shp";
  WriteBytes(longName, CrateShp());
  WriteBytes("a.shp", CrateShp());
  const ProcessResult shown =
      ShpconvOnTerminal({"convert", longName, "a.shp", "-d", "out", "-f", "obj"}, 20);
  EXPECT_EQ(shown.exitCode, 0) << shown.out;
  // "[1/2] " and 13 of the letters, then the line is cleared for the result.
  const std::string cut = "[1/2] " + letters.substr(0, 26);
  const std::size_t at = shown.out.find(cut);
  ASSERT_NE(at, std::string::npos) << shown.out;
  EXPECT_EQ(shown.out.substr(at + cut.size(), 4), "\r\033[K") << shown.out;
  EXPECT_NE(shown.out.find("[2/2] a.shp\r\033[K"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find(longName + " -> out/" + letters + ".obj"), std::string::npos);
}

}  // namespace
}  // namespace tests
