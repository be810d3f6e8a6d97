/*
 * Turns the numbered objects of a loaded file into host meshes, one object at a time. For each,
 * the face list is checked, the object record found and the faces sorted into the buckets of the
 * shared state, which BuildBucketMesh then takes slot by slot. The first result other than
 * Completed ends the whole walk.
 */
#include "convert/MeshPass.h"

#include "convert/BucketMesh.h"
#include "convert/Debris.h"
#include "convert/ObjectNumbers.h"
#include "shp/ObjectWalk.h"
#include "shp/ShpLayout.h"
#include "shp/ShpRecords.h"

namespace convert {
namespace {

// Puts each face of slot 0 to 19 into its bucket, in file order; faces of
// other slots are never converted.
void SortFaces(ImportState& state, const shp::ShpChunk& faces) {
  // The buckets are shared by all objects, so faces left from the previous one must go first.
  for (FaceBucket& bucket : state.buckets) bucket.Clear();
  const std::size_t stride = static_cast<std::size_t>(faces.recordSize);
  const std::uint32_t count = static_cast<std::uint32_t>(faces.recordCount);
  for (std::uint32_t face = 0; face < count; ++face) {
    const std::int32_t slot =
        shp::LoadI32(faces.records.get() + face * stride + shp::face_record::kSlot);
    // Slots 0 and 19 are kept, -1 and 20 skipped; the test also keeps the array index in range.
    if (slot >= 0 && slot < kSlotCount) state.buckets[slot].Add(face);
  }
}

// The face list is checked before the debris test, so even an object that would be dropped ends
// the run when its face list is unusable.
MeshPassResult ConvertObject(ImportState& state, const shp::ShpChunk& vertices,
                             const shp::ShpChunk* faces, std::int32_t number) {
  if (!faces) return MeshPassResult::BadFaceBlockSize;
  const bool shortForm = faces->recordSize == shp::face_record::kShortBytes;
  if (!shortForm && faces->recordSize != shp::face_record::kFullBytes) {
    return MeshPassResult::BadFaceBlockSize;
  }
  // The loader gives every chunk of 80- or 72-byte records all its bytes.
  if (faces->recordCount > 0 && !faces->records) return MeshPassResult::BadObjectData;

  const std::uint8_t* record = shp::FindObjectRecord(state.file, number);
  if (!record) return MeshPassResult::BadObjectData;
  if (state.dropDebris && IsDebrisName(shp::ObjectName(record))) return MeshPassResult::Completed;

  ObjectChunks object{shp::VertexPositions(vertices), *faces, faces->next, {}, shortForm};
  shp::ReadObjectOrigin(record, object.origin);
  SortFaces(state, *faces);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (state.buckets[slot].empty()) continue;
    const MeshPassResult built = BuildBucketMesh(state, object, slot);
    if (built != MeshPassResult::Completed) return built;
    // All slots share cornerRecords, so the sink is told of each mesh before the next one is
    // built.
    if (state.meshObjects) {
      state.meshObjects->MeshCreated(number, shp::ObjectName(record), object.origin,
                                     state.cornerRecords.data(), state.cornerRecords.size());
    }
  }
  return MeshPassResult::Completed;
}

}  // namespace

MeshPassResult BuildObjectMeshes(ImportState& state) {
  NumberedObjectWalk walk(state.file);
  shp::ObjectLists object;
  std::int32_t number = 0;
  while (walk.Next(object, number)) {
    const MeshPassResult result = ConvertObject(state, *object.vertexList, object.faceList, number);
    if (result != MeshPassResult::Completed) return result;
  }
  return MeshPassResult::Completed;
}

}  // namespace convert
