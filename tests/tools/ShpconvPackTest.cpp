// shpconv pack: the smallest stream (or the fast one) that unpacks to
// exactly the input and imports as it does, the refusals with their
// reasons, and the user's files kept as unpack keeps them.
#include <random>

#include "ShpconvFixture.h"
#include "shp/ShpFile.h"
#include "testsupport/BaselineDecoder.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The iterator pair copies the full length of the string, so zero bytes in a stream that ReadText
// read are kept and do not end it.
Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

using ShpconvPack = ShpconvTest;

// Each input is packed once at best size and once with --fast. The result must then hold up in
// four ways: its size, its header, what two decoders make of it, and what info and convert read
// from it.
TEST_F(ShpconvPack, WritesAStreamWithinTheSizeGoalsThatGivesBackTheInput) {
  WriteCottage(".");
  // The outputs are named after the input, so a copy in the working directory keeps them there and
  // leaves the bench folder alone.
  fs::copy_file(fs::path(SHP_BENCH_DIR) / "large.shp", "large.shp");
  struct Case {
    std::string input;
    bool fast;
    std::uintmax_t atMost;  // 1% over the smallest stream the commands allow; for --fast
                            // the size of a greedy encoder's output
  };
  const Case cases[] = {
      {"cottage.shp", false, 1166},
      {"cottage.shp", true, 1359},
      {"large.shp", false, 351411},
      {"large.shp", true, 407484},
  };
  for (const Case& c : cases) {
    const std::string out = c.input + (c.fast ? ".fast" : ".best");
    std::vector<std::string> args = {"pack", c.input, out};
    // This places the option between the subcommand and IN, while the refusal test below appends
    // it after OUT, so both positions are exercised.
    if (c.fast) args.insert(args.begin() + 1, "--fast");
    const ProcessResult packed = Shpconv(args);
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    EXPECT_EQ(packed.out + packed.err, "");
    EXPECT_LE(fs::file_size(out), c.atMost) << out;

    const std::string plain = ReadText(c.input);
    const Bytes stream = BytesOf(ReadText(out));
    // An assertion, because the lines below index the five header bytes; the sixth is the least a
    // command stream can take, a lone stop command.
    ASSERT_GE(stream.size(), 6u);
    EXPECT_EQ(stream[0], 0x10);
    EXPECT_EQ(stream[1], 0xFB);
    // The header holds the decoded size in three bytes, highest first: 3000000 would stand there
    // as 2D C6 C0.
    EXPECT_EQ(std::size_t{stream[2]} << 16 | std::size_t{stream[3]} << 8 | stream[4], plain.size());
    // The independent decoder reads it whole, to the last byte: nothing
    // stands after the stop command.
    Bytes decoded(plain.size() + 16);
    // The buffer has 16 bytes more than the input needs, so a stream that decodes to slightly too
    // much shows up as a difference instead of just filling the buffer.
    const shp::DecodeResult r = testsupport::BaselineDecodeBlock(stream.data(), stream.size(),
                                                                 decoded.data(), decoded.size());
    EXPECT_TRUE(r.complete);
    // Cut to what the decoder reported, so that the comparison checks the length as well as the
    // bytes.
    decoded.resize(r.outputCount);
    EXPECT_EQ(decoded, BytesOf(plain)) << out;
    ASSERT_EQ(Shpconv({"unpack", out, out + ".unpacked"}).exitCode, 0);
    EXPECT_EQ(ReadText(out + ".unpacked"), plain);

    // What the import reads from it is what it reads from the input.
    EXPECT_EQ(Shpconv({"info", "--json", out}).out, Shpconv({"info", "--json", c.input}).out);
    ASSERT_EQ(Shpconv({"convert", "-q", out, "-o", out + ".glb"}).exitCode, 0);
    // Each input comes up twice in the table, so its .glb is already there the second time and
    // needs --force. The packed file's .glb has a new name in each case.
    ASSERT_EQ(Shpconv({"convert", "-q", "--force", c.input, "-o", c.input + ".glb"}).exitCode, 0);
    EXPECT_EQ(ReadText(out + ".glb"), ReadText(c.input + ".glb")) << out;
  }
}

// The marker adds six bytes to the body, which the size limits in the next test count in.
Bytes WithEndMarker(Bytes body) {
  body.insert(body.end(), {0xFF, 0xFF, 0, 0, 0, 0});
  return body;
}

// Each input is refused for a reason of its own, in both modes, with exit code 1, a single line of
// error text and no output file.
TEST_F(ShpconvPack, RefusesWhatTheImportWouldNotTakeBackAndWritesNothing) {
  WriteCottage(".");
  // The fixed seed gives the same noise on every run. Random bytes offer almost nothing to copy
  // from, so the packed form stays about as long as the 1000006 bytes put in.
  std::mt19937 random(5);
  Bytes noise(1000000);
  for (std::uint8_t& b : noise) b = static_cast<std::uint8_t>(random());
  WriteBytes("noise.shp", WithEndMarker(noise));
  // With the six marker bytes this is one byte over the decoded limit, and the next file is
  // exactly at it. Both are zeros, which pack very small, so the limit on the compressed size
  // plays no part.
  WriteBytes("over.shp", WithEndMarker(Bytes(shp::ShpFile::kMaxDecodedBytes - 5, 0)));
  WriteBytes("at-limit.shp", WithEndMarker(Bytes(shp::ShpFile::kMaxDecodedBytes - 6, 0)));
  WriteBytes("neither.shp", {'n', 'o', 't', ' ', 's', 'h', 'p'});
  WriteBytes("empty.shp", {});
  fs::create_directory("folder.shp");
  struct Case {
    std::string input;
    std::string reason;
  };
  const Case cases[] = {
      {"cottage-packed.shp", "cottage-packed.shp: already compressed"},
      {"neither.shp", "neither.shp: not a plain SHP file"},
      {"empty.shp", "empty.shp: not a plain SHP file"},
      {"over.shp", "over.shp: a compressed file may decode to at most 3000000 bytes"},
      {"noise.shp", "noise.shp: its compressed form would be over the 1000000 bytes"},
      {"folder.shp", "folder.shp is not a regular file"},
      {"missing.shp", "missing.shp: no such file or folder"},
  };
  for (const Case& c : cases) {
    for (const bool fast : {false, true}) {
      std::vector<std::string> args = {"pack", c.input, "out.shp"};
      if (fast) args.push_back("--fast");
      const ProcessResult result = Shpconv(args);
      EXPECT_EQ(result.exitCode, 1) << c.input;
      EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
      EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
      // Every case writes to the same name, so a file left by one would also change the reason the
      // next one is refused for.
      EXPECT_FALSE(fs::exists("out.shp")) << c.input;
    }
  }
  // Run without --force, so it also relies on none of the refusals above having left an out.shp.
  const ProcessResult atLimit = Shpconv({"pack", "at-limit.shp", "out.shp"});
  EXPECT_EQ(atLimit.exitCode, 0) << atLimit.err;
  // Exit code 2 stands for a wrong command line, 1 for a file that was refused.
  EXPECT_EQ(Shpconv({"pack", "cottage.shp"}).exitCode, 2);
  EXPECT_EQ(Shpconv({"pack"}).exitCode, 2);
}

TEST_F(ShpconvPack, NeverReplacesItsInputAndAnExistingOutOnlyWithForce) {
  WriteCottage(".");
  const std::string plain = ReadText("cottage.shp");
  // The folder has to exist for the path sub/../cottage.shp to resolve to the input.
  fs::create_directory("sub");
  fs::create_symlink("cottage.shp", "link.shp");
  fs::create_hard_link("cottage.shp", "hard.shp");
  for (const std::string& out :
       {std::string("cottage.shp"), std::string("./cottage.shp"), std::string("sub/../cottage.shp"),
        (fs::current_path() / "cottage.shp").string(), std::string("link.shp"),
        std::string("hard.shp")}) {
    // --force permits replacing another file, but must not lift the protection of the input.
    for (const bool force : {false, true}) {
      std::vector<std::string> args = {"pack", "cottage.shp", out};
      if (force) args.push_back("--force");
      const ProcessResult result = Shpconv(args);
      EXPECT_EQ(result.exitCode, 1) << out << " " << force;
      // The message repeats OUT as it was typed, not the path it resolves to.
      EXPECT_EQ(result.err,
                "shpconv: cottage.shp: the output " + out + " would replace the input\n");
      EXPECT_EQ(ReadText("cottage.shp"), plain) << out << " " << force;
    }
  }
  // Replacing the link itself would leave the bytes of cottage.shp as they were, so the content
  // checks above would not notice it.
  EXPECT_TRUE(fs::is_symlink("link.shp"));

  WriteBytes("out.shp", {'k', 'e', 'e', 'p'});
  const ProcessResult refused = Shpconv({"pack", "cottage.shp", "out.shp"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "shpconv: out.shp already exists (use --force to replace it)\n");
  EXPECT_EQ(ReadText("out.shp"), "keep");
  // A folder in OUT's place is never replaced, --force or not.
  fs::create_directory("folder.out");
  const ProcessResult folder = Shpconv({"pack", "cottage.shp", "folder.out", "--force"});
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_TRUE(fs::is_directory("folder.out"));
  const ProcessResult forced = Shpconv({"pack", "cottage.shp", "out.shp", "--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  // The forced output is unpacked to show that a full stream took the place of the old content.
  ASSERT_EQ(Shpconv({"unpack", "out.shp", "back.shp"}).exitCode, 0);
  EXPECT_EQ(ReadText("back.shp"), plain);
  EXPECT_EQ(ReadText("cottage.shp"), plain);
}

TEST_F(ShpconvPack, HelpSaysWhatItDoes) {
  const ProcessResult help = Shpconv({"pack", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Compress the plain SHP file IN"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--fast"), std::string::npos);
  EXPECT_NE(help.out.find("--force"), std::string::npos);
  EXPECT_NE(Shpconv({"--help"}).out.find("pack"), std::string::npos);
}

}  // namespace
}  // namespace tests
