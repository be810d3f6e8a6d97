// The hashed weld table against the full scan that defines its
// result: random faces over a small pool of values, so that matches,
// +0.0/-0.0 pairs, NaNs and equal corners within a face all occur often.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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
  const float infinity = std::numeric_limits<float>::infinity();
  // The NaN nearest infinity, bits 0x7F800001: no more equal to itself.
  const std::uint32_t lowNanBits = 0x7F800001u;
  float lowNan;
  std::memcpy(&lowNan, &lowNanBits, sizeof lowNan);
  const float pool[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, nan, 1e-45f, 3.0f, infinity, lowNan};
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_int_distribution<int> sizes(1, 3000);
  for (int mesh = 0; mesh < 60; ++mesh) {
    SCOPED_TRACE(mesh);
    WeldTable table;
    testsupport::FullScanWelder scan;
    const int faces = sizes(random);
    // A small hint on purpose for some meshes: the table must grow. Others
    // are sized as the mesh pass sizes them.
    if (mesh % 3 == 0) {
      table.Reset(3);
    } else if (mesh % 3 == 1) {
      table.Reset(static_cast<std::size_t>(faces) * 3);
    } else {
      table.ResetForFaces(static_cast<std::size_t>(faces));
    }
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

// Grown from nothing, or sized once for the most a mesh can hold.
TEST(WeldTable, RefusesTheFaceThatWouldReachTheCapacityAndStoresNothing) {
  for (const bool sizedForFaces : {false, true}) {
    SCOPED_TRACE(sizedForFaces ? "sized for its faces" : "grown");
    WeldTable table;
    if (sizedForFaces) {
      table.ResetForFaces(WeldTable::kCapacity);
    } else {
      table.Reset(0);
    }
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
    // Every entry is still found, the last one too.
    for (std::uint32_t entry : {0u, 4095u, 8190u}) {
      const Corner again[3] = {table.corner(entry), old, table.corner(entry)};
      ASSERT_TRUE(table.AddFace(again, entries));
      EXPECT_EQ(entries[0], entry);
      EXPECT_EQ(entries[2], entry);
    }
  }
}

}  // namespace
