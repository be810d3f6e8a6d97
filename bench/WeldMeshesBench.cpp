// Welding meshes of the import's real size: a fixed stream of meshes of up
// to 8,191 vertices, most corners new, through the project's WeldTable
// sized as the mesh pass sizes it, and through meshoptimizer's
// meshopt_generateVertexRemap on the same corners with the same key (the
// bits of position and uv: five floats), the anchor the table is measured
// against. Both must give the same vertex for every corner.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "convert/WeldTable.h"

#if defined(SHP_HAVE_MESHOPTIMIZER)
#include <meshoptimizer.h>
#endif

namespace {

using convert::Corner;

struct Mesh {
  std::vector<Corner> corners;  // three per face
};

// 48 meshes of 16 to 3,500 faces; each corner new with probability 3/4
// (no NaN, no -0.0: the two keys then agree), else one of an earlier face
// (the table does not match a face's new corners with each other), and new
// ones only while the mesh stays within 8,191 vertices.
const std::vector<Mesh>& MeshStream() {
  static const std::vector<Mesh> stream = [] {
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> faceCount(16, 3500);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    std::bernoulli_distribution isNew(0.75);
    std::vector<Mesh> meshes(48);
    for (Mesh& mesh : meshes) {
      std::vector<Corner> vertices;
      const int faces = faceCount(random);
      std::size_t before = 0;  // the vertices of earlier faces
      for (int corner = 0; corner < 3 * faces; ++corner) {
        if (corner % 3 == 0) before = vertices.size();
        const bool fresh = before == 0 || (isNew(random) && vertices.size() + 3 < 8191);
        if (fresh) {
          vertices.push_back({value(random), value(random), value(random), value(random) / 100,
                              value(random) / 100});
          mesh.corners.push_back(vertices.back());
        } else {
          std::uniform_int_distribution<std::size_t> earlier(0, before - 1);
          mesh.corners.push_back(vertices[earlier(random)]);
        }
      }
    }
    return meshes;
  }();
  return stream;
}

// Each corner's welded vertex, in `vertices`; false when the table refused.
bool WeldWithTable(convert::WeldTable& table, const Mesh& mesh,
                   std::vector<std::uint32_t>& vertices) {
  const std::size_t faces = mesh.corners.size() / 3;
  table.ResetForFaces(faces);
  vertices.resize(mesh.corners.size());
  for (std::size_t f = 0; f < faces; ++f) {
    const Corner(&face)[3] = *reinterpret_cast<const Corner(*)[3]>(&mesh.corners[3 * f]);
    std::uint32_t entries[3];
    if (!table.AddFace(face, entries)) return false;
    vertices[3 * f] = entries[0];
    vertices[3 * f + 1] = entries[1];
    vertices[3 * f + 2] = entries[2];
  }
  return true;
}

std::size_t CornersOf(const std::vector<Mesh>& meshes) {
  std::size_t corners = 0;
  for (const Mesh& mesh : meshes) corners += mesh.corners.size();
  return corners;
}

void BM_WeldMeshes(benchmark::State& state) {
  const std::vector<Mesh>& meshes = MeshStream();
  convert::WeldTable table;
  std::vector<std::uint32_t> vertices;
  for (auto _ : state) {
    for (const Mesh& mesh : meshes) {
      if (!WeldWithTable(table, mesh, vertices)) {
        state.SkipWithError("a mesh has too many vertices");
        return;
      }
      benchmark::DoNotOptimize(vertices.data());
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * CornersOf(meshes)));
}

#if defined(SHP_HAVE_MESHOPTIMIZER)
void WeldWithMeshopt(const Mesh& mesh, std::vector<unsigned int>& remap) {
  remap.resize(mesh.corners.size());
  meshopt_generateVertexRemap(remap.data(), nullptr, mesh.corners.size(), mesh.corners.data(),
                              mesh.corners.size(), sizeof(Corner));
}

// Both welders number the vertices in the order of their first corner.
bool SameVertices() {
  convert::WeldTable table;
  std::vector<std::uint32_t> hashed;
  std::vector<unsigned int> remap;
  for (const Mesh& mesh : MeshStream()) {
    WeldWithMeshopt(mesh, remap);
    if (!WeldWithTable(table, mesh, hashed) ||
        !std::equal(hashed.begin(), hashed.end(), remap.begin())) {
      return false;
    }
  }
  return true;
}

void BM_WeldMeshesMeshopt(benchmark::State& state) {
  static const bool same = SameVertices();
  if (!same) {
    state.SkipWithError("meshoptimizer and the weld table differ");
    return;
  }
  const std::vector<Mesh>& meshes = MeshStream();
  std::vector<unsigned int> remap;
  for (auto _ : state) {
    for (const Mesh& mesh : meshes) {
      WeldWithMeshopt(mesh, remap);
      benchmark::DoNotOptimize(remap.data());
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * CornersOf(meshes)));
}
BENCHMARK(BM_WeldMeshesMeshopt)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK(BM_WeldMeshes)->Unit(benchmark::kMicrosecond);
