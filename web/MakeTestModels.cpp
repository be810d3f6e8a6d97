// Writes the models the viewer page's tests open (run under node at build
// time):
//   make-test-models DIRECTORY
// parts.shp: the tests' model of named parts (origins, two slots in one
// object, a Latin-1 name, debris), and after it the names a list must
// still tell apart: a second "chimney", an object named like a host mesh
// ("Object 1") and one with no name.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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

bool Write(const std::string& path, const testsupport::shpwriter::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-test-models DIRECTORY\n");
    return 2;
  }
  std::vector<Object> parts = testsupport::PartsModel();
  parts.push_back(Triangle("chimney", 6, "stone"));
  parts.push_back(Triangle("Object 1", -4, "wood"));
  parts.push_back(Triangle("", 1, "metal"));
  const std::string path = std::string(argv[1]) + "/parts.shp";
  if (!Write(path, testsupport::shpwriter::WriteModel(parts))) {
    std::fprintf(stderr, "make-test-models: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
