/*
 * Turns the faces of one object that share a texture slot into one host mesh. BuildBucketMesh
 * first welds the bucket's corners into shared vertices and lists the triangles as indices into
 * them, then looks up the texture name, and only then adds anything to the host. A corner is first
 * sought in the corner cache by its vertex number and raw uv; only on a miss is its position read
 * and the weld table asked. The table, cache, triangles and corner records live in ImportState and
 * are started afresh for each bucket, so after a call they describe the last bucket alone.
 */
#include "convert/BucketMesh.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "shp/ShpLayout.h"
#include "shp/ShpRecords.h"

namespace convert {
namespace {

// Welds a face of which some corners are not in the corner cache: those
// are read and looked up in the weld table. `entries` holds the cached
// entries (CornerCache::kUnknown for the others) and gets all three.
MeshPassResult WeldFace(ImportState& state, const ObjectChunks& object, const std::uint8_t* face,
                        std::uint32_t (&entries)[3]) {
  namespace face_record = shp::face_record;
  std::int32_t vertex[3];
  std::uint32_t u[3], v[3];
  bool known[3];
  Corner corners[3];
  for (int c = 0; c < 3; ++c) {
    vertex[c] = shp::LoadI32(face + face_record::kVertex0 + 4 * c);
    u[c] = shp::LoadU32(face + face_record::kU0 + 4 * c);
    v[c] = shp::LoadU32(face + face_record::kV0 + 4 * c);
    known[c] = entries[c] != CornerCache::kUnknown;
    // A cached corner needs no position, so its place in corners stays unfilled; the known flags
    // tell AddFace which ones those are.
    if (known[c]) continue;
    float position[3];
    if (!object.vertices.Read(vertex[c], position)) return MeshPassResult::BadObjectData;
    // Single-precision sums, as the host has always received them.
    corners[c].x = object.origin[0] + position[0];
    corners[c].y = object.origin[1] + position[1];
    corners[c].z = object.origin[2] + position[2];
    corners[c].u = shp::LoadF32(face + face_record::kU0 + 4 * c);
    // Turns the v axis over: 0.25 in the file becomes 0.75 in the mesh. The cache key keeps the
    // file's own bits.
    corners[c].v = 1.0f - shp::LoadF32(face + face_record::kV0 + 4 * c);
  }
  std::uint32_t last[3];
  if (!state.weld.AddFace(corners, known, entries, last)) return MeshPassResult::TooManyVertices;
  // The cache is given last, not entries. A corner whose last is kNone is not remembered, so an
  // equal corner in a later face goes to the weld table again.
  for (int c = 0; c < 3; ++c) {
    if (!known[c] && last[c] != WeldTable::kNone) {
      state.corners.Remember(vertex[c], u[c], v[c], last[c]);
    }
  }
  return MeshPassResult::Completed;
}

// Leaves its result in state.weld, state.triangles and state.cornerRecords. A refusal midway
// leaves them partly filled, which does no harm as the next bucket clears them first.
MeshPassResult WeldBucket(ImportState& state, const ObjectChunks& object,
                          const FaceBucket& bucket) {
  namespace face_record = shp::face_record;
  // Sized for the most vertices the mesh can have: no rehash while welding.
  state.weld.ResetForFaces(bucket.size());
  state.corners.Reset(bucket.size());
  state.triangles.Clear();
  state.triangles.Reserve(bucket.size());
  // Corner records are gathered only when the caller asked for mesh objects; otherwise the list
  // stays empty.
  const bool keepRecords = state.meshObjects != nullptr;
  state.cornerRecords.clear();
  if (keepRecords) state.cornerRecords.reserve(3 * bucket.size());
  const std::size_t stride = static_cast<std::size_t>(object.faces.recordSize);
  const auto cached = [&state](const std::uint8_t* face, int c) {
    // The uv goes in as raw bits, so 0.0 and -0.0 are different keys here. Such a miss costs only
    // a lookup, since the weld table then decides.
    return state.corners.Find(shp::LoadI32(face + face_record::kVertex0 + 4 * c),
                              shp::LoadU32(face + face_record::kU0 + 4 * c),
                              shp::LoadU32(face + face_record::kV0 + 4 * c));
  };
  for (std::size_t i = 0; i < bucket.size(); ++i) {
    const std::uint8_t* face = object.faces.records.get() + bucket[i] * stride;
    // Most corners met an equal one before, and the cache knows their entry.
    std::uint32_t e0 = cached(face, 0), e1 = cached(face, 1), e2 = cached(face, 2);
    // Joined with | rather than ||: the three tests have no side effects, so they can be folded
    // into a single branch for the common case that all are cached.
    if ((e0 == CornerCache::kUnknown) | (e1 == CornerCache::kUnknown) |
        (e2 == CornerCache::kUnknown)) {
      std::uint32_t entries[3] = {e0, e1, e2};
      const MeshPassResult welded = WeldFace(state, object, face, entries);
      if (welded != MeshPassResult::Completed) return welded;
      e0 = entries[0];
      e1 = entries[1];
      e2 = entries[2];
    }
    // The short form is tested first, so the winding field is not read from a short record; such
    // faces keep the file's order.
    const bool reversed = !object.shortForm && shp::LoadI32(face + face_record::kWinding) ==
                                                   face_record::kReversedWinding;
    if (reversed) {
      // Swapping the first and last corner turns the triangle to face the other way; the middle
      // one stays.
      state.triangles.Add(e2, e1, e0);
    } else {
      state.triangles.Add(e0, e1, e2);
    }
    if (keepRecords) {
      const std::int32_t r0 = shp::LoadI32(face + face_record::kVertex0);
      const std::int32_t r1 = shp::LoadI32(face + face_record::kVertex0 + 4);
      const std::int32_t r2 = shp::LoadI32(face + face_record::kVertex0 + 8);
      // The file's vertex numbers, not weld entries, swapped just as the triangle was, so that
      // record k of a triangle belongs to its corner k.
      state.cornerRecords.insert(state.cornerRecords.end(),
                                 {reversed ? r2 : r0, r1, reversed ? r0 : r2});
    }
  }
  return MeshPassResult::Completed;
}

void CreateHostMesh(ImportState& state, const std::string& materialName) {
  const int meshIndex = zkModel_AddMesh(state.model);
  zkMesh mesh = zkModel_GetMeshAt(state.model, meshIndex);
  char name[32];
  std::snprintf(name, sizeof name, "Object %d", static_cast<int>(state.meshCounter));
  // Advances only when a mesh is really made, so a refused bucket leaves no gap in the numbered
  // names.
  ++state.meshCounter;
  zkMesh_SetName(mesh, name);
  // The material is found by name, so it has to be in the host model before this runs.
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
    // The triangles below refer to host indices, not weld entries, so every vertex must be added
    // and noted here before the first triangle.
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

// The slot picks both the bucket and the texture name, so it must be a valid index into
// state.buckets.
MeshPassResult BuildBucketMesh(ImportState& state, const ObjectChunks& object, int slot) {
  const MeshPassResult welded = WeldBucket(state, object, state.buckets[slot]);
  if (welded != MeshPassResult::Completed) return welded;
  // Looked up after welding, so a bucket with too many vertices is reported as that even when its
  // name is missing too.
  const std::optional<std::string_view> name = shp::TextureNameAt(object.textures, slot);
  if (!name) return MeshPassResult::BadObjectData;
  // All the mesh needs is had before the host is asked for the mesh: memory
  // running out leaves no half mesh in the host.
  const std::string materialName(*name);
  // Has to follow the welding, when the number of entries is final, and precede CreateHostMesh,
  // which fills in the host indices.
  state.weld.PrepareHostIndices();
  CreateHostMesh(state, materialName);
  return MeshPassResult::Completed;
}

}  // namespace convert
