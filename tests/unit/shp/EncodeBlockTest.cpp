// The encoder: each command form written at the edges of its lengths and
// distances, literal runs around their 4 and 112, the smallest stream on
// inputs whose best cost is known by hand or by an exhaustive search, and
// exact round trips through the baseline decoder in both modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "shp/RefPackEncoder.h"
#include "shp/ShpFile.h"
#include "testsupport/BaselineDecoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using shp::PackMode;

// One command of a stream as a reader sees it.
struct Command {
  char form;  // 'S'hort, 'M'edium, 'L'ong reference, literal 'R'un, 'E'nd (stop)
  std::size_t literals;
  std::size_t length;
  std::size_t distance;
};

// The commands after the five-byte header, read by the command table.
std::vector<Command> Commands(const Bytes& packed) {
  std::vector<Command> commands;
  std::size_t at = 5;
  while (at < packed.size()) {
    const unsigned b0 = packed[at];
    Command c{};
    std::size_t bytes = 1;
    if (b0 < 0x80) {
      c = {'S', b0 & 3u, ((b0 >> 2) & 7u) + 3, (((b0 >> 5) & 3u) << 8 | packed[at + 1]) + 1u};
      bytes = 2;
    } else if (b0 < 0xC0) {
      c = {'M', std::size_t{packed[at + 1]} >> 6, (b0 & 0x3Fu) + 4,
           ((packed[at + 1] & 0x3Fu) << 8 | packed[at + 2]) + 1u};
      bytes = 3;
    } else if (b0 < 0xE0) {
      c = {'L', b0 & 3u, (((b0 >> 2) & 3u) << 8 | packed[at + 3]) + 5u,
           (((b0 >> 4) & 1u) << 16 | unsigned{packed[at + 1]} << 8 | packed[at + 2]) + 1u};
      bytes = 4;
    } else if (b0 < 0xFC) {
      c = {'R', ((b0 & 0x1Fu) + 1) * 4, 0, 0};
    } else {
      c = {'E', b0 & 3u, 0, 0};
    }
    commands.push_back(c);
    at += bytes + c.literals;
  }
  return commands;
}

// What the baseline decoder makes of `packed`; the stream must be complete
// and its length field must state what it decodes to.
Bytes Decoded(const Bytes& packed, std::size_t expectedSize) {
  Bytes out(expectedSize + 64);
  const shp::DecodeResult r =
      testsupport::BaselineDecodeBlock(packed.data(), packed.size(), out.data(), out.size());
  EXPECT_TRUE(r.complete);
  EXPECT_GE(packed.size(), 6u);
  EXPECT_EQ(packed[0], 0x10);
  EXPECT_EQ(packed[1], 0xFB);
  const std::size_t stated = std::size_t{packed[2]} << 16 | std::size_t{packed[3]} << 8 | packed[4];
  EXPECT_EQ(stated, expectedSize);
  out.resize(r.outputCount);
  return out;
}

// `n` bytes in which no three bytes in a row occur twice, so that nothing
// but what a test adds can be copied.
Bytes Unrepeating(std::size_t n, unsigned seed = 1) {
  std::mt19937 random(seed);
  std::vector<bool> seen(1u << 24);
  Bytes out;
  while (out.size() < n) {
    const auto b = static_cast<std::uint8_t>(random());
    if (out.size() >= 2) {
      const std::size_t key =
          std::size_t{out[out.size() - 2]} << 16 | std::size_t{out[out.size() - 1]} << 8 | b;
      if (seen[key]) continue;
      seen[key] = true;
    }
    out.push_back(b);
  }
  return out;
}

// `distance` unrepeating bytes, then a copy of `length` bytes from
// `distance` back (repeating them when the copy is the longer).
Bytes WithCopy(std::size_t length, std::size_t distance) {
  Bytes data = Unrepeating(distance);
  for (std::size_t i = 0; i < length; ++i) data.push_back(data[data.size() - distance]);
  return data;
}

struct FormEdge {
  std::size_t length;
  std::size_t distance;
  char form;  // the cheapest that holds the copy
};

TEST(WriteCompressed, EachFormAtTheEdgesOfItsLengthsAndDistances) {
  const FormEdge edges[] = {
      {3, 1, 'S'},         {3, 1023, 'S'},  {3, 1024, 'S'},    {10, 1024, 'S'},
      {11, 1024, 'M'},     {4, 1025, 'M'},  {4, 16384, 'M'},   {67, 16384, 'M'},
      {68, 16384, 'L'},    {5, 16385, 'L'}, {1028, 1024, 'L'}, {5, 131072, 'L'},
      {1028, 131072, 'L'}, {1028, 1, 'L'},  {10, 1025, 'M'},   {67, 16385, 'L'},
  };
  for (const FormEdge& e : edges) {
    const Bytes data = WithCopy(e.length, e.distance);
    const auto at = static_cast<std::uint32_t>(e.distance);
    const Bytes packed = shp::WriteCompressed(
        data.data(), data.size(),
        {{at, static_cast<std::uint32_t>(e.length), static_cast<std::uint32_t>(e.distance)}});
    EXPECT_EQ(Decoded(packed, data.size()), data) << e.length << " from " << e.distance;
    const std::vector<Command> commands = Commands(packed);
    ASSERT_GE(commands.size(), 2u);
    const Command& copy = commands[commands.size() - 2];
    EXPECT_EQ(copy.form, e.form) << e.length << " from " << e.distance;
    EXPECT_EQ(copy.length, e.length);
    EXPECT_EQ(copy.distance, e.distance);
    // The literals before the copy that no run takes ride on it.
    EXPECT_EQ(copy.literals, e.distance % 4);
    EXPECT_EQ(commands.back().form, 'E');
    EXPECT_EQ(commands.back().literals, 0u);
  }
}

TEST(WriteCompressed, LiteralRunsOf4To112AndTheRestOnTheStopCommand) {
  struct Case {
    std::size_t literals;
    std::vector<std::size_t> runs;
  };
  const Case cases[] = {
      {0, {}},      {1, {}},         {2, {}},           {3, {}},
      {4, {4}},     {7, {4}},        {112, {112}},      {113, {112}},
      {115, {112}}, {116, {112, 4}}, {224, {112, 112}}, {227, {112, 112}},
  };
  for (const Case& c : cases) {
    const Bytes data = Unrepeating(c.literals);
    const Bytes packed = shp::WriteCompressed(data.data(), data.size(), {});
    EXPECT_EQ(Decoded(packed, data.size()), data) << c.literals;
    std::vector<std::size_t> runs;
    const std::vector<Command> commands = Commands(packed);
    for (std::size_t i = 0; i + 1 < commands.size(); ++i) {
      EXPECT_EQ(commands[i].form, 'R');
      runs.push_back(commands[i].literals);
    }
    EXPECT_EQ(runs, c.runs) << c.literals;
    EXPECT_EQ(commands.back().form, 'E');
    EXPECT_EQ(commands.back().literals, c.literals % 4);
    EXPECT_EQ(packed.size(), 5 + c.literals + c.runs.size() + 1);
  }
}

// Unrepeating bytes and one copy at the end: the smallest stream's size,
// counted by hand. D literals cost D plus one run command per started 112
// of D - D % 4; the copy costs its cheapest cover; 5 header bytes and the
// stop command.
TEST(EncodeBlock, SmallestStreamAtTheFormEdges) {
  struct Case {
    std::size_t length;
    std::size_t distance;
    std::size_t bytes;
  };
  const Case cases[] = {
      {3, 1024, 5 + 1034 + 2 + 1},      // a short copy saves its one byte
      {3, 1025, 5 + 1038 + 1},          // no form holds it: 1,028 literals
      {4, 1025, 5 + 1035 + 3 + 1},      // medium, the one literal riding on it
      {10, 1024, 5 + 1034 + 2 + 1},     //
      {11, 1024, 5 + 1034 + 3 + 1},     // medium, or short and a literal
      {4, 16384, 5 + 16531 + 3 + 1},    //
      {4, 16385, 5 + 16536 + 1},        // no form holds it: 16,389 literals
      {5, 16385, 5 + 16532 + 4 + 1},    //
      {67, 16384, 5 + 16531 + 3 + 1},   //
      {68, 16384, 5 + 16531 + 4 + 1},   // long, or medium and a literal
      {5, 131072, 5 + 132243 + 4 + 1},  //
      {1028, 131072, 5 + 132243 + 4 + 1},
      {1029, 1024, 5 + 1034 + 4 + 1 + 1},  // the longest copy and a literal
      {2056, 1024, 5 + 1034 + 4 + 4 + 1},  // two of the longest
      {1028, 1, 5 + 1 + 4 + 1},            // one byte repeated
  };
  for (const Case& c : cases) {
    const Bytes data = WithCopy(c.length, c.distance);
    const Bytes smallest = shp::EncodeBlock(data.data(), data.size(), PackMode::Smallest);
    EXPECT_EQ(smallest.size(), c.bytes) << c.length << " from " << c.distance;
    EXPECT_EQ(Decoded(smallest, data.size()), data);
    const Bytes fast = shp::EncodeBlock(data.data(), data.size(), PackMode::Fast);
    EXPECT_GE(fast.size(), smallest.size());
    EXPECT_EQ(Decoded(fast, data.size()), data);
  }
}

// The cost of the smallest stream by exhaustive search: every copy at every
// distance, and the state of the literals counted in full.
std::size_t ExhaustiveSmallest(const Bytes& data) {
  const std::size_t n = data.size();
  constexpr std::size_t kNone = SIZE_MAX / 2;
  // cost[p][k]: the bytes before p - k written in commands, the k before p
  // literals whose bytes and run commands are not paid yet.
  std::vector<std::vector<std::size_t>> cost(n + 1, std::vector<std::size_t>(n + 1, kNone));
  const auto literalCost = [](std::size_t k) { return k + (k / 4 + 27) / 28; };
  cost[0][0] = 0;
  for (std::size_t p = 0; p <= n; ++p) {
    std::size_t clean = kNone;  // everything before p paid, as a copy at p needs
    for (std::size_t k = 0; k <= p; ++k) {
      if (cost[p][k] != kNone) clean = std::min(clean, cost[p][k] + literalCost(k));
    }
    if (p == n) return 5 + clean + 1;
    for (std::size_t k = 0; k < p + 1; ++k) {
      if (cost[p][k] != kNone) cost[p + 1][k + 1] = std::min(cost[p + 1][k + 1], cost[p][k]);
    }
    for (std::size_t d = 1; d <= p && d <= 131072; ++d) {
      std::size_t m = 0;
      while (p + m < n && m < 1028 && data[p + m] == data[p + m - d]) ++m;
      for (std::size_t l = 3; l <= m; ++l) {
        std::size_t c = kNone;
        if (l <= 10 && d <= 1024)
          c = 2;
        else if (l >= 4 && l <= 67 && d <= 16384)
          c = 3;
        else if (l >= 5)
          c = 4;
        if (c == kNone) continue;
        cost[p + l][0] = std::min(cost[p + l][0], clean + c);
      }
    }
  }
  return kNone;
}

// Small inputs made of a few words, some changed in one byte, so that
// copies of many lengths and distances compete.
Bytes WordSoup(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Bytes> words;
  for (int w = 0; w < 6; ++w) {
    Bytes word(3 + random() % 14);
    for (std::uint8_t& b : word) b = static_cast<std::uint8_t>('a' + random() % 4);
    words.push_back(word);
  }
  Bytes out;
  while (out.size() < n) {
    Bytes word = words[random() % words.size()];
    if (random() % 4 == 0) word[random() % word.size()] = static_cast<std::uint8_t>(random());
    out.insert(out.end(), word.begin(), word.end());
  }
  out.resize(n);
  return out;
}

TEST(EncodeBlock, SmallestStreamEqualsAnExhaustiveSearch) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    const Bytes data = WordSoup(150 + 60 * seed, seed);
    const Bytes smallest = shp::EncodeBlock(data.data(), data.size(), PackMode::Smallest);
    EXPECT_EQ(smallest.size(), ExhaustiveSmallest(data)) << "seed " << seed;
    EXPECT_EQ(Decoded(smallest, data.size()), data);
  }
}

TEST(EncodeBlock, BothModesGiveBackExactlyTheInput) {
  std::mt19937 random(7);
  Bytes noise(200000);
  for (std::uint8_t& b : noise) b = static_cast<std::uint8_t>(random());
  // Far copies beyond the window's reach: the same noise twice, 140,000 apart.
  Bytes farApart = noise;
  farApart.insert(farApart.end(), noise.begin(), noise.begin() + 60000);
  const Bytes inputs[] = {
      {},    {0x42},   {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}, Bytes(5000, 0), WordSoup(70000, 9),
      noise, farApart,
  };
  for (const Bytes& data : inputs) {
    for (const PackMode mode : {PackMode::Smallest, PackMode::Fast}) {
      const Bytes packed = shp::EncodeBlock(data.data(), data.size(), mode);
      EXPECT_EQ(Decoded(packed, data.size()), data) << data.size();
      // The fast decoder of the import reads it the same.
      Bytes out(data.size());
      const shp::DecodeResult r =
          shp::ShpFile::DecodeBlock(packed.data(), packed.size(), out.data(), out.size());
      EXPECT_TRUE(r.complete);
      EXPECT_EQ(out, data);
    }
  }
  EXPECT_EQ(shp::EncodeBlock(nullptr, 0, PackMode::Smallest), (Bytes{0x10, 0xFB, 0, 0, 0, 0xFC}));
}

}  // namespace
