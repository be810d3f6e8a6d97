// The objects the mesh pass converts, in its order, with the number each
// goes by: an object with a VertexList takes the next ObjectRecord of the
// table; one without is passed over. Everything that numbers the file's
// objects (the mesh pass, and listings outside the host) walks them here.
#pragma once

#include <cstdint>

#include "shp/ObjectWalk.h"
#include "shp/ShpFile.h"

namespace convert {

class NumberedObjectWalk {
 public:
  explicit NumberedObjectWalk(const shp::ShpFile& file) : walk_(file) {}

  // Fills `object` with the next object that has a VertexList and `number`
  // with its number; false once there is none left.
  bool Next(shp::ObjectLists& object, std::int32_t& number);

 private:
  shp::ObjectWalk walk_;
  std::int32_t next_ = 0;
};

}  // namespace convert
