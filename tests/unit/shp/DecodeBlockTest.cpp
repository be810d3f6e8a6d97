// DecodeBlock on hand-made streams (a table of commands and what they give),
// on malformed and truncated streams, and on encoder output compared with
// the one-byte-at-a-time baseline decoder.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ShpTestSupport.h"
#include "testsupport/BaselineDecoder.h"
#include "testsupport/RefPackEncoder.h"

namespace {

using tests::Bytes;
using testsupport::BaselineDecodeBlock;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
Bytes Repeat(std::uint8_t value, std::size_t count) {
  return Bytes(count, value);
}
Bytes Header() {
  return {0x10, 0xFB, 0x00, 0x00, 0x00};
}

// `count` distinct-looking literal bytes as literal runs (count a multiple of 4).
Bytes LiteralRuns(std::size_t count, Bytes* literals) {
  Bytes out;
  for (std::size_t i = 0; i < count; ++i)
    literals->push_back(static_cast<std::uint8_t>(i * 131 + 7));
  const std::size_t left =
      testsupport::refpack::PutLiteralRuns(out, literals->data() + literals->size() - count, count);
  EXPECT_EQ(left, 0u);
  return out;
}

// What a copy of `length` bytes from `distance` back appends, byte by byte.
void AppendCopy(Bytes& out, std::size_t length, std::size_t distance) {
  for (std::size_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
}

// A stream that writes `produced` bytes (131,066 to 131,073), then copies 5
// bytes from the farthest distance, 131,072, then stops; after it come
// ignored bytes, so that the copy is met where the input is not near its end.
Bytes FarthestCopyAfter(std::size_t produced, Bytes* output) {
  Bytes stream = Cat({Header(), LiteralRuns(131060, output)});
  // 3 literals and a copy of the last of them, to reach `produced`.
  const std::size_t length = produced - 131063;
  stream.insert(stream.end(), {static_cast<std::uint8_t>(0x03 | (length - 3) << 2), 0x00});
  for (std::uint8_t literal : {'x', 'y', 'z'}) {
    stream.push_back(literal);
    output->push_back(literal);
  }
  AppendCopy(*output, length, 1);
  stream.insert(stream.end(), {0xD0, 0xFF, 0xFF, 0x00, 0xFC});
  stream.resize(stream.size() + 1000, 0x00);
  return stream;
}

struct Decoded {
  Bytes bytes;
  bool complete = false;
};

// Decodes from an exact-size copy of the input into an output of exactly
// `capacity` bytes followed by guard bytes that must stay untouched.
Decoded Decode(const Bytes& stream, std::size_t capacity = shp::ShpFile::kMaxDecodedBytes) {
  constexpr std::size_t kGuard = 64;
  const Bytes input(stream);
  Bytes output(capacity + kGuard, 0xA5);
  const shp::DecodeResult result = shp::ShpFile::DecodeBlock(input.empty() ? nullptr : input.data(),
                                                             input.size(), output.data(), capacity);
  EXPECT_LE(result.outputCount, capacity);
  for (std::size_t i = capacity; i < output.size(); ++i) {
    if (output[i] != 0xA5) {
      ADD_FAILURE() << "wrote past the capacity at " << i;
      break;
    }
  }
  output.resize(result.outputCount);
  return {output, result.complete};
}

struct DecodeCase {
  const char* name;
  Bytes stream;
  Bytes expected;
  bool complete;
};

std::vector<DecodeCase> WellFormedCases() {
  std::vector<DecodeCase> cases;
  cases.push_back({"StopAlone", Cat({Header(), {0xFC}}), {}, true});
  cases.push_back(
      {"StopWithThreeLiterals", Cat({Header(), {0xFF, 'x', 'y', 'z'}}), {'x', 'y', 'z'}, true});
  cases.push_back(
      {"OneByteRepeated", Cat({Header(), {0x1D, 0x00, 0x41, 0xFC}}), Repeat(0x41, 11), true});
  cases.push_back({"OverlappingCopyRepeatsThePattern",
                   Cat({Header(), {0x13, 0x02, 'a', 'b', 'c', 0xFC}}),
                   {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a'},
                   true});
  cases.push_back(
      {"SmallestLiteralRun", Cat({Header(), {0xE0, 1, 2, 3, 4, 0xFC}}), {1, 2, 3, 4}, true});
  {
    Bytes literals;
    Bytes stream = Cat({Header(), LiteralRuns(112, &literals)});
    EXPECT_EQ(stream[5], 0xFB);  // the largest run
    stream.push_back(0xFC);
    cases.push_back({"LargestLiteralRun", stream, literals, true});
  }
  // Largest fields of each reference form: 3 literals and the longest copy
  // from the farthest distance, after enough output to reach back to.
  struct Form {
    const char* name;
    Bytes command;
    std::size_t literals, length, distance;
  };
  for (const Form& form :
       std::vector<Form>{{"ShortMaximal", {0x7F, 0xFF}, 3, 10, 1024},
                         {"MediumMaximal", {0xBF, 0xFF, 0xFF}, 3, 67, 16384},
                         {"LongMaximal", {0xDF, 0xFF, 0xFF, 0xFF}, 3, 1028, 131072},
                         {"LongBeyond64K", {0xD0, 0x00, 0x00, 0x00}, 0, 5, 65537}}) {
    Bytes expected;
    const std::size_t before = (form.distance + 111) / 112 * 112;
    Bytes stream = Cat({Header(), LiteralRuns(before, &expected), form.command});
    for (std::size_t i = 0; i < form.literals; ++i) {
      stream.push_back(static_cast<std::uint8_t>(0xF0 + i));
      expected.push_back(static_cast<std::uint8_t>(0xF0 + i));
    }
    AppendCopy(expected, form.length, form.distance);
    stream.push_back(0xFC);
    cases.push_back({form.name, stream, expected, true});
  }
  {
    // The farthest copy when the output holds exactly that many bytes: it
    // starts at the first byte.
    Bytes expected;
    const Bytes stream = FarthestCopyAfter(131072, &expected);
    AppendCopy(expected, 5, 131072);
    cases.push_back({"LongFarthestFromExactlyThatManyBytes", stream, expected, true});
  }
  // The header's variants change nothing but where the commands begin.
  const Bytes commands = {0x13, 0x02, 'a', 'b', 'c', 0xFE, 'd', 'e'};
  const Bytes decoded = {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a', 'd', 'e'};
  cases.push_back(
      {"LengthFieldZero", Cat({{0x10, 0xFB, 0x00, 0x00, 0x00}, commands}), decoded, true});
  cases.push_back(
      {"LengthFieldMax", Cat({{0x10, 0xFB, 0xFF, 0xFF, 0xFF}, commands}), decoded, true});
  cases.push_back(
      {"FlagsBit7Ignored", Cat({{0x90, 0xFB, 0x00, 0x00, 0x0C}, commands}), decoded, true});
  cases.push_back(
      {"AnySignatureByte", Cat({{0x10, 0x00, 0x00, 0x00, 0x0C}, commands}), decoded, true});
  cases.push_back({"FlagsBit0SkipsThreeMore",
                   Cat({{0x11, 0xFB, 0xEE, 0xEE, 0xEE, 0x00, 0x00, 0x0C}, commands}), decoded,
                   true});
  cases.push_back(
      {"BytesAfterStopIgnored", Cat({Header(), commands, {0x00, 0x00, 0xE3}}), decoded, true});
  return cases;
}

TEST(DecodeBlock, WellFormedStreamsDecodeAsTheCommandTableSays) {
  for (const DecodeCase& c : WellFormedCases()) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = Decode(c.stream);
    EXPECT_EQ(decoded.complete, c.complete);
    EXPECT_EQ(decoded.bytes, c.expected);
  }
}

// A malformed command writes nothing: the output holds the commands before
// it, and the decode is incomplete.
TEST(DecodeBlock, MalformedStreamsEndIncompleteAfterTheLastWholeCommand) {
  const Bytes abcd = {'a', 'b', 'c', 'd'};
  Bytes farOutput;
  const std::vector<DecodeCase> cases = {
      {"EmptyInput", {}, {}, false},
      {"FlagsByteOnly", {0x10}, {}, false},
      {"HeaderCutShort", {0x10, 0xFB, 0x00, 0x00}, {}, false},
      {"ExtendedHeaderCutShort", {0x11, 0xFB, 0x00, 0x00, 0x00, 0x00, 0x00}, {}, false},
      {"NoCommandAtAll", Header(), {}, false},
      {"NoStopCommand", Cat({Header(), {0xE0}, abcd}), abcd, false},
      {"ShortReferenceCutInItsCommandBytes", Cat({Header(), {0xE0}, abcd, {0x00}}), abcd, false},
      {"MediumReferenceCutInItsCommandBytes", Cat({Header(), {0xE0}, abcd, {0x80, 0x00}}), abcd,
       false},
      {"LongReferenceCutInItsCommandBytes", Cat({Header(), {0xE0}, abcd, {0xC0, 0x00, 0x00}}), abcd,
       false},
      {"LiteralsOfARunMissing", Cat({Header(), {0xE0}, abcd, {0xE1, 1, 2, 3, 4, 5, 6, 7}}), abcd,
       false},
      {"LiteralsOfAReferenceMissing", Cat({Header(), {0xE0}, abcd, {0x03, 0x00, 'x', 'y'}}), abcd,
       false},
      {"LiteralsOfTheStopMissing", Cat({Header(), {0xE0}, abcd, {0xFF, 'x', 'y'}}), abcd, false},
      {"CopyFromBeforeTheStart", Cat({Header(), {0x00, 0x00, 0xFC}}), {}, false},
      {"CopyOneTooFar", Cat({Header(), {0xE0}, abcd, {0x00, 0x04, 0xFC}}), abcd, false},
      {"LongFarthestFromOneByteLess", FarthestCopyAfter(131071, &farOutput), farOutput, false},
      // Distance 5 reaches the first literal of this very command.
      {"CopyReachingItsOwnLiterals",
       Cat({Header(), {0xE0}, abcd, {0x01, 0x04, 'e', 0xFC}}),
       {'a', 'b', 'c', 'd', 'e', 'a', 'b', 'c'},
       true},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = Decode(c.stream);
    EXPECT_EQ(decoded.complete, c.complete);
    EXPECT_EQ(decoded.bytes, c.expected);
  }
  const shp::DecodeResult none = shp::ShpFile::DecodeBlock(nullptr, 100, nullptr, 0);
  EXPECT_EQ(none.outputCount, 0u);
  EXPECT_FALSE(none.complete);
}

// Output that exactly fills the capacity is accepted; one byte more, from a
// literal, a copy or the stop command's literals, is refused unwritten.
TEST(DecodeBlock, OutputIsBoundedByTheCapacity) {
  const Bytes stream = Cat({Header(), {0xE0, 1, 2, 3, 4, 0x1D, 0x00, 9, 0xFD, 7}});
  const Bytes whole = Decode(stream, 1000).bytes;
  ASSERT_EQ(whole.size(), 16u);
  EXPECT_TRUE(Decode(stream, 16).complete);
  EXPECT_EQ(Decode(stream, 16).bytes, whole);
  for (std::size_t capacity = 0; capacity < 16; ++capacity) {
    SCOPED_TRACE(capacity);
    const Decoded cut = Decode(stream, capacity);
    EXPECT_FALSE(cut.complete);
    const std::size_t expected = capacity >= 15 ? 15 : capacity >= 4 ? 4 : 0;
    EXPECT_EQ(cut.bytes, Bytes(whole.begin(), whole.begin() + expected));
  }
}

Bytes Sample(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes data;
  while (data.size() < size) {
    switch (random() % 4) {
      case 0:  // noise
        for (int i = 0; i < 20; ++i) data.push_back(static_cast<std::uint8_t>(random()));
        break;
      case 1:  // a short period
        for (unsigned i = 0, period = 1 + random() % 9; i < 40; ++i)
          data.push_back('a' + i % period);
        break;
      default:  // a repeat from near or far back
        if (!data.empty()) {
          const std::size_t from = random() % data.size();
          const std::size_t length = 3 + random() % 300;
          for (std::size_t i = 0; i < length; ++i)
            data.push_back(data[from + i % (data.size() - from)]);
        }
    }
  }
  data.resize(size);
  return data;
}

// Whatever the encoder makes of these, both decoders give the original back.
TEST(DecodeBlock, EncodedDataRoundTripsThroughBothDecoders) {
  const std::vector<Bytes> inputs = {
      {},
      {'x'},
      Repeat(0, 100000),
      Sample(300, 1),
      Sample(5000, 2),
      Sample(400000, 3),
      tests::SampleModel(),
  };
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    const Bytes stream = testsupport::refpack::Encode(inputs[i]);
    const Decoded fast = Decode(stream, inputs[i].size());
    EXPECT_TRUE(fast.complete);
    EXPECT_EQ(fast.bytes, inputs[i]);
    Bytes baseline(inputs[i].size() + 1);
    const shp::DecodeResult result =
        BaselineDecodeBlock(stream.data(), stream.size(), baseline.data(), inputs[i].size());
    EXPECT_TRUE(result.complete);
    baseline.resize(result.outputCount);
    EXPECT_EQ(baseline, inputs[i]);
  }
}

// Damaged streams: the fast decoder agrees with the baseline byte for byte,
// in the count and in completeness, also near the end of a tight output.
TEST(DecodeBlock, DamagedStreamsDecodeLikeTheBaseline) {
  std::mt19937 random(7);
  const Bytes original = Sample(20000, 4);
  const Bytes stream = testsupport::refpack::Encode(original);
  for (int round = 0; round < 300; ++round) {
    Bytes damaged = stream;
    for (int flips = 1 + random() % 4; flips > 0; --flips) {
      damaged[5 + random() % (damaged.size() - 5)] = static_cast<std::uint8_t>(random());
    }
    const std::size_t capacity = round % 3 == 0 ? original.size() - random() % 2000 : 3000000;
    SCOPED_TRACE(round);
    const Decoded fast = Decode(damaged, capacity);
    Bytes baseline(capacity);
    const shp::DecodeResult result =
        BaselineDecodeBlock(damaged.data(), damaged.size(), baseline.data(), capacity);
    baseline.resize(result.outputCount);
    EXPECT_EQ(fast.complete, result.complete);
    ASSERT_EQ(fast.bytes, baseline);
  }
}

// Cut anywhere, a stream decodes incomplete, except when the cut leaves the
// stop command and its literals whole; then it decodes entirely.
TEST(DecodeBlock, EveryTruncatedPrefixIsIncompleteUntilTheStopIsWhole) {
  const Bytes original = Sample(700, 5);
  Bytes stream = testsupport::refpack::Encode(original);
  const std::size_t stopEnd = stream.size();
  stream.insert(stream.end(), {0x00, 0xE7, 0x13});  // ignored tail
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Decoded decoded = Decode(Bytes(stream.begin(), stream.begin() + cut));
    EXPECT_EQ(decoded.complete, cut >= stopEnd);
    ASSERT_LE(decoded.bytes.size(), original.size());
    EXPECT_TRUE(std::equal(decoded.bytes.begin(), decoded.bytes.end(), original.begin()));
    if (cut >= stopEnd) {
      EXPECT_EQ(decoded.bytes, original);
    }
  }
}

}  // namespace
