// The hashed weld table against the full scan that defines its
// result: random faces over a small pool of values, so that matches,
// +0.0/-0.0 pairs, NaNs and equal corners within a face all occur often.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "convert/WeldTable.h"
#include "testsupport/FullScanWelder.h"

namespace {

using convert::Corner;
using convert::WeldTable;

TEST(WeldTable, GivesTheIndicesOfTheFullScan) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float pool[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, nan, 1e-45f, 3.0f};
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pick(0, 7);
  std::uniform_int_distribution<int> sizes(1, 3000);
  for (int mesh = 0; mesh < 40; ++mesh) {
    SCOPED_TRACE(mesh);
    WeldTable table;
    testing_support::FullScanWelder scan;
    const int faces = sizes(random);
    // A small hint on purpose for some meshes: the table must grow.
    table.Reset(mesh % 2 ? 3 : static_cast<std::size_t>(faces) * 3);
    for (int f = 0; f < faces; ++f) {
      Corner corners[3];
      for (Corner& c : corners) {
        // Mostly values from the pool, sometimes a fresh one.
        c = {pool[pick(random)], pool[pick(random)], pool[pick(random) % 3], pool[pick(random) % 4],
             pick(random) == 0 ? static_cast<float>(f) : 0.0f};
      }
      std::uint32_t expected[3], actual[3];
      const bool scanned = scan.AddFace(corners, expected);
      ASSERT_EQ(table.AddFace(corners, actual), scanned) << "face " << f;
      if (!scanned) break;
      for (int c = 0; c < 3; ++c) ASSERT_EQ(actual[c], expected[c]) << "face " << f;
    }
  }
}

TEST(WeldTable, RefusesTheFaceThatWouldReachTheCapacityAndStoresNothing) {
  WeldTable table;
  table.Reset(0);
  std::uint32_t entries[3];
  float next = 0;
  const auto fresh = [&next]() { return Corner{next++, 0, 0, 0, 0}; };
  while (table.size() + 3 < WeldTable::kCapacity - 1) {
    const Corner face[3] = {fresh(), fresh(), fresh()};
    ASSERT_TRUE(table.AddFace(face, entries));
  }
  ASSERT_EQ(table.size(), 8190u);
  const Corner old = table.corner(0);
  const Corner oneNew[3] = {old, fresh(), old};
  ASSERT_TRUE(table.AddFace(oneNew, entries));
  EXPECT_EQ(table.size(), 8191u);
  // No new corner: still admitted at 8191 entries.
  const Corner noneNew[3] = {old, table.corner(8190), old};
  EXPECT_TRUE(table.AddFace(noneNew, entries));
  const Corner twoNew[3] = {old, fresh(), fresh()};
  EXPECT_FALSE(table.AddFace(twoNew, entries));
  const Corner stillOneNew[3] = {fresh(), old, old};
  EXPECT_FALSE(table.AddFace(stillOneNew, entries));
  EXPECT_EQ(table.size(), 8191u);
}

}  // namespace
