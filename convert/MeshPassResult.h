// How the mesh pass ended; the import run turns each failure into its box.
#pragma once

namespace convert {

enum class MeshPassResult {
  Completed,
  // An object's first vertex list is not followed by a face list of 80- or
  // 72-byte records (or by any chunk at all).
  BadFaceBlockSize,
  // A face would bring its mesh to WeldTable::kCapacity welded vertices.
  TooManyVertices,
  // The pass needed a record that the file does not hold: no object table or
  // no whole object record for the number, a vertex index outside the vertex
  // list, or no whole texture record for a slot that has faces.
  BadObjectData,
};

}  // namespace convert
