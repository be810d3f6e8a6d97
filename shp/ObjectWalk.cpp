/*
 * Cuts the chunk list into objects in one forward pass, handing out pointers into the list itself.
 */
#include "shp/ObjectWalk.h"

namespace shp {

bool ObjectWalk::Next(ObjectLists& object) {
  const ShpChunk* chunk = next_;
  if (!chunk) return false;
  object = ObjectLists{};
  if (chunk->Is(ChunkKind::ObjectStart)) {
    object.start = chunk;
    chunk = chunk->next;
  }
  for (; chunk && !chunk->Is(ChunkKind::ObjectStart); chunk = chunk->next) {
    if (chunk->Is(ChunkKind::VertexList) && !object.vertexList) {
      object.vertexList = chunk;
      // May be null, or even the next object's ObjectStart, so its kind must be checked before
      // use.
      object.faceList = chunk->next;
    } else if (chunk->Is(ChunkKind::TextureList) && !object.textureList) {
      object.textureList = chunk;
    }
  }
  next_ = chunk;
  return true;
}

}  // namespace shp
