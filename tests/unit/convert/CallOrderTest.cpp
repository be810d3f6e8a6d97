// The exact sequence of host calls for a small file: materials in order of
// first appearance, then per object and slot the mesh, its welded vertices
// and its triangles, each Add followed at once by its Get.
#include <string>
#include <vector>

#include "ImportHarness.h"

namespace {

using tests::MakeFace;

// Expected log lines for one material. The texture file is the material's name with ".bmp" added,
// and all three colours are white.
std::vector<std::string> MaterialCalls(int index, const std::string& name) {
  const std::string material = "material " + std::to_string(index);
  return {
      "zkModel_AddMaterial(model) -> " + std::to_string(index),
      "zkModel_GetMaterialAt(model, " + std::to_string(index) + ") -> " + material,
      "zkMaterial_SetAmbient(" + material + ", {1 1 1 1})",
      "zkMaterial_SetDiffuse(" + material + ", {1 1 1 1})",
      "zkMaterial_SetSpecular(" + material + ", {1 1 1 1})",
      "zkMaterial_SetName(" + material + ", \"" + name + "\")",
      "zkMaterial_SetDiffuseTexture(" + material + ", \"" + name + ".bmp\")",
  };
}

// The mesh takes its name from its number, but its material is looked up by texture name, and the
// index found is then set.
std::vector<std::string> MeshCalls(int mesh, const std::string& texture, int materialIndex) {
  const std::string m = "mesh " + std::to_string(mesh);
  return {
      "zkModel_AddMesh(model) -> " + std::to_string(mesh),
      "zkModel_GetMeshAt(model, " + std::to_string(mesh) + ") -> " + m,
      "zkMesh_SetName(" + m + ", \"Object " + std::to_string(mesh) + "\")",
      "zkModel_FindMaterialByName(model, \"" + texture + "\") -> " + std::to_string(materialIndex),
      "zkMesh_SetMaterialIndex(" + m + ", " + std::to_string(materialIndex) + ")",
  };
}

// `xyz` and `uv` are the texts as the log prints them, so callers give world positions and the
// flipped v, not the values stored in the file.
std::vector<std::string> VertexCalls(int mesh, int index, const std::string& xyz,
                                     const std::string& uv) {
  const std::string m = "mesh " + std::to_string(mesh);
  const std::string v = "vertex " + std::to_string(mesh) + "." + std::to_string(index);
  return {
      "zkMesh_AddVertex(" + m + ") -> " + std::to_string(index),
      "zkMesh_GetVertexAt(" + m + ", " + std::to_string(index) + ") -> " + v,
      "zkVertex_SetVertex(" + v + ", {" + xyz + "})",
      "zkVertex_SetTexCoords(" + v + ", {" + uv + "})",
  };
}

// `corners` are indices into the mesh's welded vertices, not vertex record numbers of the file.
std::vector<std::string> TriangleCalls(int mesh, int index, const std::string& corners) {
  const std::string m = "mesh " + std::to_string(mesh);
  const std::string t = "triangle " + std::to_string(mesh) + "." + std::to_string(index);
  return {
      "zkMesh_AddTriangle(" + m + ") -> " + std::to_string(index),
      "zkMesh_GetTriangleAt(" + m + ", " + std::to_string(index) + ") -> " + t,
      "zkTriangle_SetVertexIndices(" + t + ", {" + corners + "})",
  };
}

class CallOrder : public tests::ImportTest {};

TEST_F(CallOrder, SmallFileGivesExactlyTheseHostCalls) {
  testsupport::shpwriter::Object crate;
  crate.name = "crate";
  // A nonzero origin shows that it is added to each vertex: record 0 at 1 2 3 reaches the host as
  // 11 2 3.
  crate.origin[0] = 10;
  crate.vertices = {{1, 2, 3}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  crate.textures = {"wood", "bark"};
  // The host gets 1 - v, so the first corner's 0.25 becomes 0.75, and v values of 0 and 1 swap.
  testsupport::shpwriter::Face reversed = MakeFace(1, 0, 1, 2, {0.5f, 0, 1}, {0.25f, 0, 1});
  // This winding reverses the triangle's indices to 2 1 0, while its vertices are still added in
  // corner order. The face comes first in the file but uses slot 1, so its mesh must come second.
  reversed.winding = 3;
  // The two slot 0 faces share the corners of vertex records 1 and 2.
  crate.faces = {reversed, MakeFace(0, 1, 2, 3), MakeFace(0, 2, 1, 0)};

  std::vector<std::string> log;
  // Set before the import so that the first call is logged too.
  host.callLog = &log;
  ASSERT_EQ(Import({crate}), 0);

  std::vector<std::string> expected;
  const auto add = [&expected](const std::vector<std::string>& lines) {
    expected.insert(expected.end(), lines.begin(), lines.end());
  };
  add(MaterialCalls(0, "wood"));
  add(MaterialCalls(1, "bark"));
  add(MeshCalls(0, "wood", 0));
  add(VertexCalls(0, 0, "10 0 0", "0 1"));
  add(VertexCalls(0, 1, "11 0 0", "0 1"));
  add(VertexCalls(0, 2, "10 1 0", "0 1"));
  // The second face lists records 2, 1 and 0. The first two already have welded indices 1 and 0,
  // so only record 0 adds a vertex, and the triangle becomes 1 0 3.
  add(VertexCalls(0, 3, "11 2 3", "0 1"));
  add(TriangleCalls(0, 0, "0 1 2"));
  add(TriangleCalls(0, 1, "1 0 3"));
  add(MeshCalls(1, "bark", 1));
  add(VertexCalls(1, 0, "11 2 3", "0.5 0.75"));
  add(VertexCalls(1, 1, "10 0 0", "0 1"));
  add(VertexCalls(1, 2, "11 0 0", "1 0"));
  add(TriangleCalls(1, 0, "2 1 0"));
  EXPECT_EQ(log, expected);
  // The debris question is asked even though nothing here is marked as debris.
  EXPECT_EQ(prompts.boxes, std::vector<tests::RecordedBox>{tests::DebrisQuestion()});
}

}  // namespace
