// A host mesh filled directly, for tests of the writers.
#pragma once

#include <string>
#include <vector>

#include "hoststandin/Model.h"

namespace testsupport {

inline model::Mesh MakeMesh(const std::string& name, int material,
                            std::vector<model::Vertex> vertices,
                            std::vector<model::Triangle> triangles) {
  model::Mesh mesh;
  mesh.name = name;
  mesh.materialIndex = material;
  mesh.vertices.assign(vertices.begin(), vertices.end());
  mesh.triangles.assign(triangles.begin(), triangles.end());
  return mesh;
}

}  // namespace testsupport
