// One host mesh: the faces of one texture slot of one object, welded.
#pragma once

#include "convert/ImportState.h"
#include "convert/MeshPassResult.h"
#include "shp/ShpFile.h"
#include "shp/ShpRecords.h"

namespace convert {

// The chunks of the object being converted, as the mesh pass found them.
struct ObjectChunks {
  shp::VertexPositions vertices;  // of its first VertexList
  const shp::ShpChunk& faces;     // the chunk after it, of 80- or 72-byte records
  const shp::ShpChunk* textures;  // the chunk after the faces; null when there is none
  float origin[3];
  bool shortForm;  // 72-byte faces, which have no winding
};

// Welds the faces of state.buckets[slot] and then adds their mesh to the host
// as "Object <counter>", advancing state.meshCounter. Returns
// TooManyVertices or BadObjectData (a vertex index outside the vertex list,
// or no whole texture record for the slot) before anything of this mesh
// reaches the host. May throw std::bad_alloc.
MeshPassResult BuildBucketMesh(ImportState& state, const ObjectChunks& object, int slot);

}  // namespace convert
