// The objects of a chunk list, one at a time, with the chunks of each that
// the import reads. Both passes take their objects from here, so they agree
// on where an object begins and which of its vertex lists counts. Their
// texture lists differ, as they must: the texture pass names the object's
// first TextureList, the mesh pass the chunk after its faces.
#pragma once

#include "shp/ShpFile.h"

namespace shp {

// The chunks of one object: from its ObjectStart up to the next ObjectStart
// or the end of the list.
struct ObjectLists {
  const ShpChunk* start = nullptr;        // its ObjectStart; none for the chunks before the first
  const ShpChunk* vertexList = nullptr;   // its first VertexList
  const ShpChunk* faceList = nullptr;     // the chunk directly after that, whatever its kind
  const ShpChunk* textureList = nullptr;  // its first TextureList (the texture pass's)
};

// Walks the list once, in file order. Chunks before the first ObjectStart
// make an object of their own, without a start; later VertexLists and
// TextureLists of an object are passed over.
class ObjectWalk {
 public:
  explicit ObjectWalk(const ShpFile& file) : next_(file.next) {}

  // Fills `object` with the next object; false once there is none left.
  bool Next(ObjectLists& object);

 private:
  const ShpChunk* next_;  // the first chunk of the next object
};

}  // namespace shp
