// A small well-formed SHP file that the loader's and the import's tests
// share.
#pragma once

#include "testsupport/ShpWriter.h"

namespace testsupport {

// A small well-formed model: two objects, full and short faces.
inline shpwriter::Bytes SampleModel() {
  testsupport::shpwriter::Object crate = testsupport::shpwriter::OneFaceObject("crate", "wood");
  crate.origin[0] = 1.5f;
  testsupport::shpwriter::Object wheel;
  wheel.name = "wheel_dest";
  wheel.vertices = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  wheel.faces = {testsupport::shpwriter::MakeFace(0, 0, 1, 2),
                 testsupport::shpwriter::MakeFace(1, 3, 1, 2)};
  wheel.textures = {"rubber", "rim"};
  wheel.shortFaces = true;
  return testsupport::shpwriter::WriteModel({crate, wheel});
}

}  // namespace testsupport
