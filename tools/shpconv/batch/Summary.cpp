/*
 * Builds the line reported for a converted file from its model and export result, without printing
 * it. Summary adds up the meshes and lets Counted choose singular or plural.
 */
#include "batch/Summary.h"

#include "fileimport/PathText.h"

namespace shpconv {
namespace {

// Only 1 takes the singular: "1 mesh", but "0 meshes".
std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string Summary(const std::string& input, const Target& target, const model::Model& model,
                    const fileimport::ExportResult& exported) {
  std::size_t vertices = 0, triangles = 0;
  // Totals run over the meshes, so two meshes of 8 and 24 vertices give "32 vertices", even where
  // positions coincide.
  for (const model::Mesh& mesh : model.meshes) {
    vertices += mesh.vertices.size();
    triangles += mesh.triangles.size();
  }
  return input + " -> " + fileimport::TextOfPath(target.output) + ": " +
         Counted(model.meshes.size(), "mesh", "meshes") + ", " +
         Counted(vertices, "vertex", "vertices") + ", " +
         Counted(triangles, "triangle", "triangles") + ", " +
         Counted(model.materials.size(), "material", "materials") + ", " +
         std::to_string(exported.texturesFound) + " of " + std::to_string(exported.texturesWanted) +
         " textures found" +
         (target.keptExisting.empty()
              ? std::string()
              : " (" + fileimport::TextOfPath(target.keptExisting.filename()) +
                    " was there already and is kept)");
}

}  // namespace shpconv
