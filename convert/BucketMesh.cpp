#include "convert/BucketMesh.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "convert/ShpRecords.h"
#include "shp/ShpLayout.h"

namespace convert {
namespace {

MeshPassResult WeldBucket(ImportState& state, const ObjectChunks& object,
                          const FaceBucket& bucket) {
  namespace face_record = shp::face_record;
  state.weld.Reset(bucket.size() * 3);
  state.triangles.Clear();
  state.triangles.Reserve(bucket.size());
  const std::size_t stride = static_cast<std::size_t>(object.faces.recordSize);
  for (std::size_t i = 0; i < bucket.size(); ++i) {
    const std::uint8_t* face = object.faces.records.get() + bucket[i] * stride;
    Corner corners[3];
    for (int c = 0; c < 3; ++c) {
      float position[3];
      if (!ReadVertexPosition(object.vertices, shp::LoadI32(face + face_record::kVertex0 + 4 * c),
                              position)) {
        return MeshPassResult::BadObjectData;
      }
      // Single-precision sums, as the host has always received them.
      corners[c].x = object.origin[0] + position[0];
      corners[c].y = object.origin[1] + position[1];
      corners[c].z = object.origin[2] + position[2];
      corners[c].u = shp::LoadF32(face + face_record::kU0 + 4 * c);
      corners[c].v = 1.0f - shp::LoadF32(face + face_record::kV0 + 4 * c);
    }
    const bool reversed = !object.shortForm && shp::LoadI32(face + face_record::kWinding) ==
                                                   face_record::kReversedWinding;
    std::uint32_t entries[3];
    if (!state.weld.AddFace(corners, entries)) return MeshPassResult::TooManyVertices;
    if (reversed) {
      state.triangles.Add({entries[2], entries[1], entries[0]});
    } else {
      state.triangles.Add({entries[0], entries[1], entries[2]});
    }
  }
  return MeshPassResult::Completed;
}

void CreateHostMesh(ImportState& state, const std::string& materialName) {
  const int meshIndex = zkModel_AddMesh(state.model);
  zkMesh mesh = zkModel_GetMeshAt(state.model, meshIndex);
  char name[32];
  std::snprintf(name, sizeof name, "Object %d", static_cast<int>(state.meshCounter));
  ++state.meshCounter;
  zkMesh_SetName(mesh, name);
  zkMesh_SetMaterialIndex(mesh, zkModel_FindMaterialByName(state.model, materialName.c_str()));

  WeldTable& weld = state.weld;
  for (std::size_t entry = 0; entry < weld.size(); ++entry) {
    const Corner& corner = weld.corner(entry);
    const int vertexIndex = zkMesh_AddVertex(mesh);
    zkVertex vertex = zkMesh_GetVertexAt(mesh, vertexIndex);
    const float position[3] = {corner.x, corner.y, corner.z};
    const float texCoords[2] = {corner.u, corner.v};
    zkVertex_SetVertex(vertex, position);
    zkVertex_SetTexCoords(vertex, texCoords);
    weld.SetHostIndex(entry, vertexIndex);
  }

  for (std::size_t i = 0; i < state.triangles.size(); ++i) {
    const TriangleList::Triangle& entries = state.triangles[i];
    const int triangleIndex = zkMesh_AddTriangle(mesh);
    zkTriangle triangle = zkMesh_GetTriangleAt(mesh, triangleIndex);
    // Cut to 16 bits: the host's triangles take no wider index.
    const std::uint16_t corners[3] = {static_cast<std::uint16_t>(weld.hostIndex(entries[0])),
                                      static_cast<std::uint16_t>(weld.hostIndex(entries[1])),
                                      static_cast<std::uint16_t>(weld.hostIndex(entries[2]))};
    zkTriangle_SetVertexIndices(triangle, corners);
  }
}

}  // namespace

MeshPassResult BuildBucketMesh(ImportState& state, const ObjectChunks& object, int slot) {
  const MeshPassResult welded = WeldBucket(state, object, state.buckets[slot]);
  if (welded != MeshPassResult::Completed) return welded;
  const std::optional<std::string_view> name = TextureNameAt(object.textures, slot);
  if (!name) return MeshPassResult::BadObjectData;
  CreateHostMesh(state, std::string(*name));
  return MeshPassResult::Completed;
}

}  // namespace convert
