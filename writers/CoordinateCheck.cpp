/*
 * Scans a mesh's vertices in order and stops at the first bad value, which MeshLabel's text
 * places.
 */
#include "writers/CoordinateCheck.h"

#include <cmath>

namespace writers {

std::string MeshLabel(const model::Mesh& mesh, std::size_t index) {
  return "mesh " + std::to_string(index) + " (\"" + mesh.name + "\")";
}

std::string NonFiniteCoordinate(const model::Mesh& mesh, std::size_t index) {
  for (const model::Vertex& vertex : mesh.vertices) {
    for (float value : {vertex.x, vertex.y, vertex.z, vertex.u, vertex.v}) {
      if (!std::isfinite(value)) {
        return MeshLabel(mesh, index) + " has a coordinate that is not a finite number";
      }
    }
  }
  // A mesh without vertices also ends here and so passes.
  return {};
}

}  // namespace writers
