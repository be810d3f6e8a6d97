// Welding one mesh of 8,191 welded vertices: the hashed WeldTable against
// the full scan it replaces. Both must give the same entry for every corner.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "convert/WeldTable.h"
#include "testsupport/FullScanWelder.h"

namespace {

using convert::Corner;

struct Face {
  Corner corners[3];
};

// A 91 x 90 grid (8,190 vertices, two triangles per cell, each inner
// vertex shared by six faces) and one more face with one new vertex.
std::vector<Face> GridMesh() {
  constexpr int kColumns = 91, kRows = 90;
  const auto at = [](int column, int row) {
    return Corner{static_cast<float>(column) * 0.5f, static_cast<float>(row) * 0.25f,
                  static_cast<float>((column * row) % 7), static_cast<float>(column) / 90.0f,
                  1.0f - static_cast<float>(row) / 89.0f};
  };
  std::vector<Face> faces;
  for (int row = 0; row + 1 < kRows; ++row) {
    for (int column = 0; column + 1 < kColumns; ++column) {
      faces.push_back({{at(column, row), at(column + 1, row), at(column, row + 1)}});
      faces.push_back({{at(column + 1, row), at(column + 1, row + 1), at(column, row + 1)}});
    }
  }
  faces.push_back({{at(0, 0), at(1, 0), Corner{-1, -1, -1, 0, 0}}});
  return faces;
}

template <typename Welder>
bool Weld(Welder& welder, const std::vector<Face>& faces, std::vector<std::uint32_t>& entries) {
  welder.Reset(faces.size());
  entries.resize(faces.size() * 3);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    std::uint32_t face[3];
    if (!welder.AddFace(faces[f].corners, face)) return false;
    entries[3 * f] = face[0];
    entries[3 * f + 1] = face[1];
    entries[3 * f + 2] = face[2];
  }
  return true;
}

// Both welders' entries for the grid, compared once before any timing.
bool SameEntriesAndSize() {
  const std::vector<Face> faces = GridMesh();
  convert::WeldTable table;
  testsupport::FullScanWelder scan;
  std::vector<std::uint32_t> hashed, scanned;
  return Weld(table, faces, hashed) && Weld(scan, faces, scanned) && hashed == scanned &&
         table.size() == 8191 && scan.size() == 8191;
}

template <typename Welder>
void RunWelder(benchmark::State& state) {
  static const bool checked = SameEntriesAndSize();
  if (!checked) {
    state.SkipWithError("the welders differ, or the mesh is not 8,191 vertices");
    return;
  }
  const std::vector<Face> faces = GridMesh();
  Welder welder;
  std::vector<std::uint32_t> entries;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Weld(welder, faces, entries));
    benchmark::ClobberMemory();
  }
  state.counters["vertices"] = static_cast<double>(welder.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(faces.size()) * 3);
}

void BM_Weld(benchmark::State& state) {
  RunWelder<convert::WeldTable>(state);
}
void BM_WeldScan(benchmark::State& state) {
  RunWelder<testsupport::FullScanWelder>(state);
}

}  // namespace

BENCHMARK(BM_Weld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeldScan)->Unit(benchmark::kMillisecond);
