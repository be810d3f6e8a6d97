/*
 * Passes over objects without a vertex list; they use up no number, so numbers stay consecutive.
 */
#include "convert/ObjectNumbers.h"

namespace convert {

bool NumberedObjectWalk::Next(shp::ObjectLists& object, std::int32_t& number) {
  while (walk_.Next(object)) {
    if (!object.vertexList) continue;
    number = next_++;
    return true;
  }
  return false;
}

}  // namespace convert
