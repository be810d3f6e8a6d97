// Writes the models the viewer page's tests open (run under node at build
// time):
//   make-test-models DIRECTORY
// parts.shp: the tests' model of named parts (origins, two slots in one
// object, a Latin-1 name, debris), and after it the names a list must
// still tell apart: a second "chimney", an object named like a host mesh
// ("Object 1") and one with no name.
#include <string>
#include <vector>

#include "testsupport/FixtureMain.h"
#include "testsupport/PartsModel.h"
#include "testsupport/ShpWriter.h"

namespace {

using testsupport::shpwriter::Object;

Object Triangle(const std::string& name, float x, const std::string& texture) {
  Object object;
  object.name = name;
  object.origin[0] = x;
  object.vertices = {{0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0.25f}};
  object.faces = {testsupport::shpwriter::Face()};
  object.textures = {texture};
  return object;
}

testsupport::FixtureFiles TestModels() {
  std::vector<Object> parts = testsupport::PartsModel();
  parts.push_back(Triangle("chimney", 6, "stone"));
  parts.push_back(Triangle("Object 1", -4, "wood"));
  parts.push_back(Triangle("", 1, "metal"));
  return {{"parts.shp", testsupport::shpwriter::WriteModel(parts)}};
}

}  // namespace

int main(int argc, char** argv) {
  return testsupport::FixtureMain(argc, argv, "make-test-models", TestModels);
}
