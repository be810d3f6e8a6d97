// shpconv info: the chunk list the loader builds, as text and as JSON, and
// the exit codes and boxes of a refused file.
#include "ShpconvFixture.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

const std::string kNoticeLine =
    expected::Line(expected::kCompressedCaption, expected::kCompressedText) + "\n";
const std::string kRefusalLine =
    expected::Line(expected::kLoadFailedCaption, expected::kNotShpText) + "\n";
constexpr const char* kCrateJson =
    "{\"chunks\":[{\"kind\":1,\"recordSize\":80,\"recordCount\":1},"
    "{\"kind\":2,\"recordSize\":0,\"recordCount\":0},"
    "{\"kind\":4,\"recordSize\":32,\"recordCount\":4},"
    "{\"kind\":5,\"recordSize\":80,\"recordCount\":3},"
    "{\"kind\":6,\"recordSize\":64,\"recordCount\":2}],\"objectTable\":0,"
    "\"objects\":[{\"name\":\"crate\",\"origin\":[10.0,0.0,0.0],\"debris\":false}]}\n";

using ShpconvInfo = ShpconvTest;

TEST_F(ShpconvInfo, JsonOfPlainAndCompressedFiles) {
  WriteBytes("crate.shp", CrateShp());
  WriteBytes("crate-packed.shp", Packed(CrateShp()));

  const ProcessResult plain = Shpconv({"info", "--json", "crate.shp"});
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(plain.out, kCrateJson);
  EXPECT_EQ(plain.err, "");

  const ProcessResult packed = Shpconv({"info", "--json", "crate-packed.shp"});
  EXPECT_EQ(packed.exitCode, 0);
  EXPECT_EQ(packed.out, kCrateJson);
  EXPECT_EQ(packed.err, kNoticeLine);
}

TEST_F(ShpconvInfo, JsonNamesTheLastObjectTableOrNull) {
  testsupport::shpwriter::Bytes twoTables, noTable, unusual;
  namespace kind = testsupport::chunk_kind;
  testsupport::shpwriter::PutChunk(twoTables, kind::kObjectTable, 80, 0);
  testsupport::shpwriter::PutChunk(twoTables, 7, 2, 1, {0xAB, 0xCD});
  testsupport::shpwriter::PutChunk(twoTables, kind::kObjectTable, 100, 0);
  testsupport::shpwriter::PutEndMarker(twoTables);
  testsupport::shpwriter::PutChunk(noTable, kind::kObjectStart, 0, 0);
  testsupport::shpwriter::PutEndMarker(noTable);
  // Chunks after an end marker in the middle are never read.
  testsupport::shpwriter::PutChunk(unusual, 0xFB10, 3, 1, {1, 2, 3});
  testsupport::shpwriter::PutEndMarker(unusual);
  testsupport::shpwriter::PutChunk(unusual, kind::kObjectTable, 80, 0);
  testsupport::shpwriter::PutEndMarker(unusual);
  const struct {
    const char* name;
    testsupport::shpwriter::Bytes bytes;
    const char* json;
  } cases[] = {
      {"two-tables.shp", twoTables,
       "{\"chunks\":[{\"kind\":1,\"recordSize\":80,\"recordCount\":0},"
       "{\"kind\":7,\"recordSize\":2,\"recordCount\":1},"
       "{\"kind\":1,\"recordSize\":100,\"recordCount\":0}],\"objectTable\":2,\"objects\":[]}\n"},
      {"no-table.shp", noTable,
       "{\"chunks\":[{\"kind\":2,\"recordSize\":0,\"recordCount\":0}],\"objectTable\":null,"
       "\"objects\":[]}\n"},
      {"unusual.shp", unusual,
       "{\"chunks\":[{\"kind\":64272,\"recordSize\":3,\"recordCount\":1}],\"objectTable\":null,"
       "\"objects\":[]}\n"},
      {"end-marker.shp",
       {0xFF, 0xFF, 0, 0, 0, 0},
       "{\"chunks\":[],\"objectTable\":null,\"objects\":[]}\n"},
  };
  for (const auto& c : cases) {
    WriteBytes(c.name, c.bytes);
    const ProcessResult result = Shpconv({"info", "--json", c.name});
    EXPECT_EQ(result.exitCode, 0) << c.name;
    EXPECT_EQ(result.out, c.json) << c.name;
    EXPECT_EQ(result.err, "") << c.name;
  }
}

TEST_F(ShpconvInfo, TextListsIndexKindNameSizesAndTheObjectTable) {
  WriteBytes("crate.shp", CrateShp());
  testsupport::shpwriter::Bytes noTable;
  testsupport::shpwriter::PutChunk(noTable, testsupport::chunk_kind::kObjectStart, 0, 0);
  testsupport::shpwriter::PutEndMarker(noTable);
  WriteBytes("no-table.shp", noTable);
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"crate.shp",
       "crate.shp: 5 chunks\n"
       "index  kind              record size  record count\n"
       "    0  1 (ObjectTable)            80             1\n"
       "    1  2 (ObjectStart)             0             0\n"
       "    2  4 (VertexList)             32             4\n"
       "    3  5                          80             3\n"
       "    4  6 (TextureList)            64             2\n"
       "objectTable: chunk 0\n"
       "1 object\n"
       "number  debris  origin                            name\n"
       "     0  no      10 0 0                            crate\n"},
      {"no-table.shp",
       "no-table.shp: 1 chunk\n"
       "index  kind              record size  record count\n"
       "    0  2 (ObjectStart)             0             0\n"
       "objectTable: none\n"
       "0 objects\n"},
  };
  for (const auto& c : cases) {
    const ProcessResult result = Shpconv({"info", c.name});
    EXPECT_EQ(result.exitCode, 0) << c.name;
    EXPECT_EQ(result.out, c.text);
  }
}

TEST_F(ShpconvInfo, AListingThatCannotBeWrittenExitsOneAndSaysWhy) {
  WriteBytes("crate.shp", CrateShp());
  for (const char* json : {"", "--json "}) {
    // stdout on a device that is always full.
    const ProcessResult result = testsupport::RunProgram(
        {"/bin/sh", "-c", std::string("exec \"$0\" info ") + json + "crate.shp > /dev/full",
         SHPCONV_PATH});
    EXPECT_EQ(result.exitCode, 1) << json;
    EXPECT_EQ(result.err,
              "shpconv: cannot write the listing of crate.shp: No space left on device\n")
        << json;
  }
}

// The JSON of a million empty chunks is written as it goes: it fits in the
// address space that converting the file needs (a tree of it would take
// ten times that).
TEST_F(ShpconvInfo, JsonOfAMillionChunksFitsWhereTheirConversionFits) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space cap leaves AddressSanitizer no room for its shadow memory";
#endif
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 1000000; ++i) bytes.insert(bytes.end(), {1, 0, 0, 0, 0, 0});
  bytes.insert(bytes.end(), {0xFF, 0xFF, 0, 0, 0, 0});
  WriteBytes("chunks.shp", bytes);
  const auto capped = [](const std::string& command) {
    return testsupport::RunProgram(
        {"/bin/sh", "-c", "ulimit -v 262144 && exec \"$0\" " + command, SHPCONV_PATH});
  };
  const ProcessResult converted = capped("convert chunks.shp -o chunks.glb -q");
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  const ProcessResult listed = capped("info --json chunks.shp");
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  // Kind 1 is an object table: the last one is named.
  const std::string chunk = "{\"kind\":1,\"recordSize\":0,\"recordCount\":0}";
  const std::string start = "{\"chunks\":[" + chunk + ",";
  const std::string end = "," + chunk + "],\"objectTable\":999999,\"objects\":[]}\n";
  EXPECT_EQ(listed.out.size(),
            11 + 1000000 * (chunk.size() + 1) - 1 + end.size() - chunk.size() - 1);
  EXPECT_EQ(listed.out.compare(0, start.size(), start), 0);
  ASSERT_GE(listed.out.size(), end.size());
  EXPECT_EQ(listed.out.substr(listed.out.size() - end.size()), end);
}

TEST_F(ShpconvInfo, RefusedFilesExitOneWithTheLoadersBoxesAndNoListing) {
  WriteBytes("garbage.shp", {'n', 'o', 't', ' ', 'a', 'n', ' ', 's', 'h', 'p'});
  WriteBytes("empty.shp", {});
  WriteBytes("truncated.shp", TruncatedShp());
  testsupport::shpwriter::Bytes brokenStream = Packed(CrateShp());
  brokenStream.resize(brokenStream.size() / 2);
  WriteBytes("broken-packed.shp", brokenStream);
  const struct {
    const char* name;
    std::string err;
  } cases[] = {
      {"garbage.shp", kRefusalLine},
      {"empty.shp", kRefusalLine},
      {"truncated.shp", kRefusalLine},
      {"broken-packed.shp", kNoticeLine + kRefusalLine},
      {"missing.shp", "shpconv: missing.shp: no such file or folder\n"},
  };
  for (const auto& c : cases) {
    for (const char* json : {"--json", ""}) {
      std::vector<std::string> args = {"info", c.name};
      if (*json) args.insert(args.begin() + 1, json);
      const ProcessResult result = Shpconv(args);
      EXPECT_EQ(result.exitCode, 1) << c.name << json;
      EXPECT_EQ(result.out, "") << c.name << json;
      EXPECT_EQ(result.err, c.err) << c.name << json;
    }
  }
}

TEST_F(ShpconvInfo, UsageErrorsExitTwo) {
  WriteBytes("crate.shp", CrateShp());
  for (const std::vector<std::string>& args : {std::vector<std::string>{"info"},
                                               {"info", "--jsn", "crate.shp"},
                                               {"info", "crate.shp", "extra.shp"},
                                               {},
                                               {"frobnicate"}}) {
    const ProcessResult result = Shpconv(args);
    EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(result.out, "") << ::testing::PrintToString(args);
    EXPECT_NE(result.err, "") << ::testing::PrintToString(args);
  }
}

TEST_F(ShpconvInfo, TheUsersZztempIsNeverTouched) {
  // A "zztemp" of the user's in the current directory, and an input that is
  // itself named "zztemp": the loader deletes a file loaded by exactly that
  // name, and writes one when it unpacks.
  WriteBytes("zztemp", CrateShp());
  WriteBytes("crate-packed.shp", Packed(CrateShp()));
  const std::string before = ReadText("zztemp");

  EXPECT_EQ(Shpconv({"info", "--json", "crate-packed.shp"}).out, kCrateJson);
  EXPECT_EQ(Shpconv({"info", "--json", "zztemp"}).out, kCrateJson);
  EXPECT_EQ(ReadText("zztemp"), before);
  fs::create_directory("sub");
  fs::current_path("sub");
  EXPECT_EQ(Shpconv({"info", "--json", "../zztemp"}).out, kCrateJson);
  EXPECT_EQ(ReadText("../zztemp"), before);
  EXPECT_FALSE(fs::exists("zztemp"));
}

TEST_F(ShpconvInfo, HelpForEverySubcommand) {
  for (const char* command : {"info", "unpack", "convert"}) {
    const ProcessResult result = Shpconv({command, "--help"});
    EXPECT_EQ(result.exitCode, 0) << command;
    EXPECT_NE(result.out.find(command), std::string::npos) << result.out;
  }
  const ProcessResult top = Shpconv({"--help"});
  EXPECT_EQ(top.exitCode, 0);
  for (const char* command : {"info", "unpack", "convert"}) {
    EXPECT_NE(top.out.find(command), std::string::npos) << top.out;
  }
  // The value names and defaults that convert's options show.
  const std::string convert = Shpconv({"convert", "--help"}).out;
  for (const char* shown : {"-o,--output OUT", "-d,--output-dir OUTDIR", "-f,--format FORMAT",
                            "--layout LAYOUT=objects", "-j,--jobs N:UINT in [1 - 64]", "IN..."}) {
    EXPECT_NE(convert.find(shown), std::string::npos) << shown << " in\n" << convert;
  }
}

// Help or version that cannot reach stdout is a failure that says so.
TEST_F(ShpconvInfo, HelpOrVersionThatCannotBeWrittenExitsOne) {
  for (const char* args : {"--help", "--version", "convert --help"}) {
    const ProcessResult result = testsupport::RunProgram(
        {"/bin/sh", "-c", std::string("exec \"$0\" ") + args + " > /dev/full", SHPCONV_PATH});
    EXPECT_EQ(result.exitCode, 1) << args;
    EXPECT_EQ(result.err, "shpconv: cannot write to stdout: No space left on device\n") << args;
  }
}

}  // namespace
}  // namespace tests
