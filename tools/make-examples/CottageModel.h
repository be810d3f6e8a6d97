// The bundled example: a small cottage as a game would ship it. Four
// objects (walls, roof, chimney and a debris pile "chimney_dest"), two
// texture slots on the walls and the roof, the roof authored with reversed
// winding and the debris with short face records, three textures.
#pragma once

#include <string>
#include <vector>

#include "testsupport/ShpWriter.h"

namespace examples {

// The objects, in file order.
std::vector<testsupport::shpwriter::Object> CottageObjects();

// The distinct texture names, in order of first use.
std::vector<std::string> CottageTextureNames();

}  // namespace examples
