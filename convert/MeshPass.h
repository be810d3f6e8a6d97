// The mesh pass: host meshes per object and texture slot.
#pragma once

#include "convert/ImportState.h"
#include "convert/MeshPassResult.h"

namespace convert {

// Walks the chunk list once. The first VertexList of each object (chunks
// from one ObjectStart to the next; a VertexList before any ObjectStart
// counts as its object's first) is converted with the next ObjectRecord:
// its faces sorted by slot 0 to 19, and each non-empty slot in ascending
// order built into one welded host mesh. Debris objects, when
// state.dropDebris is set, take their record but give no mesh. Stops at the
// first failure; what reached the host before stays. May throw
// std::bad_alloc.
MeshPassResult BuildObjectMeshes(ImportState& state);

}  // namespace convert
