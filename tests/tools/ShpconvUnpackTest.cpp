// shpconv unpack: exactly the decoded bytes, and the same decisions as the
// loader's own unpack, which each case is checked against in-process.
#include <algorithm>

#include "ShpconvFixture.h"
#include "shp/ShpFile.h"
#include "testsupport/RefPackEncoder.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using testsupport::shpwriter::Bytes;

// The command stream of `packed` (its five header bytes left off).
Bytes Commands(const Bytes& packed) {
  // The packed stream must have at least its five header bytes, or the range would be invalid.
  return Bytes(packed.begin() + 5, packed.end());
}

// Keeps a command stream and varies the first two header bytes, so that a case tests the header
// alone.
Bytes WithHeader(std::uint8_t flags, std::uint8_t signature, const Bytes& commands) {
  Bytes out;
  testsupport::refpack::PutHeader(out, 0, flags, signature);
  out.insert(out.end(), commands.begin(), commands.end());
  return out;
}

// Literal runs and a stop command with its literals, making exactly `total`
// compressed bytes with the header.
Bytes LiteralStreamOfSize(std::size_t total) {
  Bytes out;
  testsupport::refpack::PutHeader(out, 0);
  const Bytes literals(112, 0x5A);
  // Each round spends 1 + 4m bytes on a literal run until at most three literals are left for the
  // stop command. For 1000000 bytes, 5 go to the header, 8849 full runs take 113 each, one run of
  // 56 literals takes 57, and the stop command takes the last byte.
  for (;;) {
    const std::size_t rest = total - out.size() - 1;  // bytes left before the stop command
    if (rest <= 3) {
      testsupport::refpack::PutStop(out, literals.data(), rest);
      return out;
    }
    // A run takes 1 + 4m bytes; never leave 4, which no command can take.
    std::size_t m = std::min<std::size_t>(28, (rest - 1) / 4);
    // Only a full run can leave 4. With 117 bytes left, m = 28 would use 113, so m becomes 27 and
    // uses 109; the 8 left then take a run of 5 bytes and a stop command with 3 literals.
    if (rest - (1 + 4 * m) == 4) --m;
    testsupport::refpack::PutLiteralRun(out, literals.data(), 4 * m);
  }
}

// Four literals, then copies from one byte back until `decoded` bytes.
Bytes RepeatStreamDecodingTo(std::size_t decoded) {
  Bytes out;
  testsupport::refpack::PutHeader(out, 0);
  const std::uint8_t literals[4] = {'a', 'b', 'c', 'd'};
  testsupport::refpack::PutLiteralRun(out, literals, 4);
  // The size is unsigned, so a total below 4 would wrap round to a huge count.
  std::size_t left = decoded - 4;
  // Keeping 5 bytes back leaves enough for one more long copy, whose shortest length is 5. Without
  // that, a rest of 4 could remain, more than the stop command can carry.
  while (left >= testsupport::refpack::kMaxLongLength + 5) {
    testsupport::refpack::PutLongReference(out, nullptr, 0, testsupport::refpack::kMaxLongLength,
                                           1);
    left -= testsupport::refpack::kMaxLongLength;
  }
  // The same margin with the longest medium copy: 100 bytes left become 33, which the long copy
  // below then takes in one piece.
  while (left >= 67 + 5) {
    testsupport::refpack::PutMediumReference(out, nullptr, 0, 67, 1);
    left -= 67;
  }
  if (left >= 5) testsupport::refpack::PutLongReference(out, nullptr, 0, left, 1), left = 0;
  testsupport::refpack::PutStop(out, literals, left);
  return out;
}

// One stream with the verdict expected from both shpconv and the loader. The name is also the
// input's file name, so it must be unique in the table.
struct UnpackCase {
  std::string name;
  Bytes bytes;
  bool accepted;
  std::string reason = "";  // what the refusal must say, besides the file's name
};

std::vector<UnpackCase> Cases() {
  const Bytes plain = CrateShp();
  const Bytes packed = Packed(plain);
  Bytes beforeStart;
  testsupport::refpack::PutHeader(beforeStart, 0);
  // The stream still ends in a proper stop command, so only the distance of the copy can get it
  // refused.
  beforeStart.insert(beforeStart.end(), {0xE0, 1, 2, 3, 4, 0x00, 0x04, 0xFC});  // 5 back of 4
  // The crate's stream ends in a stop command without literals.
  Bytes noStop = packed;
  // Checks that the byte removed next really is the stop command. It is an EXPECT because a gtest
  // ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(noStop.back(), 0xFC);
  noStop.pop_back();
  // The accepted streams include one that decodes to nothing and one with two bytes after its stop
  // command. The size limits come in pairs, one file exactly at the limit and one a single byte
  // over.
  return {
      {"packed.shp", packed, true},
      {"extra-header.shp", WithHeader(0x11, 0x00, Commands(packed)), true},
      {"flags-90.shp", WithHeader(0x90, 0xFB, Commands(packed)), true},
      {"stop-only.shp", WithHeader(0x10, 0xFB, {0xFC}), true},
      {"stop-literals.shp", WithHeader(0x10, 0xFB, {0xFF, 'x', 'y', 'z', 0xE0, 0xE0}), true},
      {"cut-short.shp", Bytes(packed.begin(), packed.begin() + packed.size() / 2), false,
       "not a complete compressed stream"},
      {"no-stop.shp", noStop, false, "not a complete compressed stream"},
      {"before-start.shp", beforeStart, false, "not a complete compressed stream"},
      {"header-only.shp", {0x10, 0xFB, 0, 0}, false, "not a complete compressed stream"},
      {"empty.shp", {}, false, "not a complete compressed stream"},
      {"in-limit.shp", LiteralStreamOfSize(1000000), true},
      {"over-in-limit.shp", LiteralStreamOfSize(1000001), false, "at most 1000000 bytes"},
      {"out-limit.shp", RepeatStreamDecodingTo(3000000), true},
      {"over-out-limit.shp", RepeatStreamDecodingTo(3000001), false,
       "decodes to more than 3000000 bytes"},
  };
}

using ShpconvUnpack = ShpconvTest;

// For each case shpconv runs first and the loader second. Both verdicts are held against the
// table, and for accepted streams the two outputs against each other.
TEST_F(ShpconvUnpack, DecodesOrRefusesAsTheLoadersUnpackDoes) {
  fs::create_directory("reference");
  for (const UnpackCase& c : Cases()) {
    WriteBytes(c.name, c.bytes);
    const std::string out = c.name + ".out";
    const ProcessResult result = Shpconv({"unpack", c.name, out});

    // The loader's unpack, in a directory of its own for its "zztemp".
    fs::current_path("reference");
    // A zztemp from the case before would otherwise pass for this one's output.
    fs::remove("zztemp");
    const int unpacked = shp::ShpFile::UnpackFile(("../" + c.name).c_str());
    const bool wroteTemp = fs::exists("zztemp");
    // Read before the directory changes back, since the name is relative to it.
    const std::string reference = wroteTemp ? ReadText("zztemp") : "";
    fs::current_path("..");

    EXPECT_EQ(unpacked == 1, c.accepted) << c.name;
    EXPECT_EQ(result.exitCode, c.accepted ? 0 : 1) << c.name << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.name;
    if (c.accepted) {
      EXPECT_EQ(result.err, "") << c.name;
      // Stops here if there is no output, as the next line reads it.
      ASSERT_TRUE(fs::exists(out)) << c.name;
      EXPECT_EQ(ReadText(out), reference) << c.name;
    } else {
      EXPECT_EQ(Lines(result.err).size(), 1u) << c.name << ": " << result.err;
      EXPECT_NE(result.err.find(c.name), std::string::npos) << result.err;
      EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.name << ": " << result.err;
      EXPECT_FALSE(fs::exists(out)) << c.name;
    }
  }
  const Bytes plain = CrateShp();
  // Agreement between the two unpackers would not show an error they share, so three results are
  // also checked against known content or size.
  EXPECT_EQ(ReadText("packed.shp.out"), std::string(plain.begin(), plain.end()));
  EXPECT_EQ(ReadText("stop-literals.shp.out"), "xyz");
  EXPECT_EQ(fs::file_size("out-limit.shp.out"), 3000000u);
}

TEST_F(ShpconvUnpack, NeverReplacesItsInputAndAnExistingOutOnlyWithForce) {
  const Bytes plain = CrateShp();
  const Bytes packed = Packed(plain);
  WriteBytes("p.shp", packed);
  fs::create_directory("sub");
  fs::create_symlink("p.shp", "link.shp");
  fs::create_hard_link("p.shp", "hard.shp");
  const std::string packedText(packed.begin(), packed.end());
  // Every name that leads to the input, with and without --force.
  for (const std::string& out :
       {std::string("p.shp"), std::string("./p.shp"), std::string("sub/../p.shp"),
        (fs::current_path() / "p.shp").string(), std::string("link.shp"),
        std::string("hard.shp")}) {
    // Even --force must leave the input alone, whichever name leads to it.
    for (const bool force : {false, true}) {
      std::vector<std::string> args = {"unpack", "p.shp", out};
      if (force) args.push_back("--force");
      const ProcessResult result = Shpconv(args);
      EXPECT_EQ(result.exitCode, 1) << out << " " << force;
      EXPECT_EQ(result.err, "shpconv: p.shp: the output " + out + " would replace the input\n")
          << force;
      EXPECT_EQ(ReadText("p.shp"), packedText) << out << " " << force;
    }
  }
  // The link must still be a link, which the content checks in the loop cannot tell.
  EXPECT_TRUE(fs::is_symlink("link.shp"));

  WriteBytes("out.shp", {'k', 'e', 'e', 'p'});
  const ProcessResult refused = Shpconv({"unpack", "p.shp", "out.shp"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "shpconv: out.shp already exists (use --force to replace it)\n");
  EXPECT_EQ(ReadText("out.shp"), "keep");
  const ProcessResult forced = Shpconv({"unpack", "p.shp", "out.shp", "--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_EQ(ReadText("out.shp"), std::string(plain.begin(), plain.end()));
  // The input must also survive a run that was allowed to replace a file.
  EXPECT_EQ(ReadText("p.shp"), packedText);
}

TEST_F(ShpconvUnpack, MissingInputAndUsageErrors) {
  const ProcessResult missing = Shpconv({"unpack", "missing.shp", "out.shp"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("missing.shp: no such file or folder"), std::string::npos)
      << missing.err;
  EXPECT_FALSE(fs::exists("out.shp"));
  // The input is missing here too, yet the code is 2: the incomplete command line counts before
  // the file does.
  EXPECT_EQ(Shpconv({"unpack", "missing.shp"}).exitCode, 2);
  EXPECT_EQ(Shpconv({"unpack"}).exitCode, 2);
}

}  // namespace
}  // namespace tests
