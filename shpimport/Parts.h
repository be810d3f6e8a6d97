// The import's meshes as a host that keeps UVs per face corner builds them
// (Blender): turned to Z up, corners, their UVs and edges, faces and
// material slots as flat arrays, one part per host mesh or per file object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct shpimport_result;

namespace shpimport {

struct Part {
  int mesh = -1;
  int object = -1;
  int dropped = 0;
  std::vector<float> positions;              // x y z per vertex, Z up
  std::vector<std::int32_t> cornerVertices;  // three per face
  std::vector<std::int32_t> cornerEdges;     // the edge from a corner to the next
  std::vector<float> cornerUvs;              // u v per corner
  std::vector<std::int32_t> faceStarts;
  std::vector<std::int32_t> faceSizes;
  std::vector<std::int32_t> faceSlots;
  std::vector<std::int32_t> edges;  // two vertices per edge, the lower first
  std::vector<std::int32_t> slotMaterials;
};

// Builds the parts of `result` in `layout` (SHPIMPORT_PARTS_*) into
// `parts`; false with `failure` set when the meshes cannot make them. May
// throw std::bad_alloc.
bool BuildParts(const shpimport_result& result, int layout, std::vector<Part>& parts,
                std::string& failure);

}  // namespace shpimport
