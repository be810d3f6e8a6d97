// A model of several named parts for the tests of the objects layout: four
// objects with origins of their own, one with two texture slots, one whose
// name is Latin-1 ("tür_links"), one debris ("wheel_DEST"), one with a
// blank in its name and one at the origin. The import gives five meshes,
// four with the debris left out.
#pragma once

#include <vector>

#include "testsupport/ShpWriter.h"

namespace testsupport {

inline std::vector<shpwriter::Object> PartsModel() {
  using shpwriter::Face;
  using shpwriter::Object;
  const auto face = [](int slot, int a, int b, int c, int winding = 0) {
    const auto u = [](int vertex) { return 0.25f * static_cast<float>(vertex); };
    Face made = shpwriter::MakeFace(slot, a, b, c, {u(a), u(b), u(c)}, {0, 0.125f, 0.25f});
    made.winding = winding;
    return made;
  };
  Object door;
  door.name = "t\xfcr_links";
  door.origin[0] = 2.5f;
  door.origin[1] = -1.0f;
  door.origin[2] = 4.0f;
  door.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0.1f}};
  door.faces = {face(0, 0, 1, 2), face(2, 0, 2, 3), face(0, 0, 2, 3, 3)};
  door.textures = {"wood", "unused", "metal"};

  Object wheel;
  wheel.name = "wheel_DEST";
  wheel.origin[1] = 0.5f;
  wheel.origin[2] = -3.0f;
  wheel.vertices = {{0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
  wheel.faces = {face(1, 0, 1, 2)};
  wheel.textures = {"metal", "rubber"};

  Object hatch;
  hatch.name = "door r";
  hatch.origin[0] = -1.25f;
  hatch.origin[2] = 0.75f;
  hatch.vertices = {{0, 0, 0}, {0.1f, 0, 0}, {0, 0.3f, 0.7f}};
  hatch.faces = {face(0, 0, 1, 2)};
  hatch.textures = {"wood"};

  Object chimney;
  chimney.name = "chimney";
  chimney.vertices = {{3, 3, 3}, {4, 3, 3}, {3, 5, 3}};
  chimney.faces = {face(0, 0, 1, 2)};
  chimney.textures = {"stone"};
  chimney.shortFaces = true;
  return {door, wheel, hatch, chimney};
}

}  // namespace testsupport
