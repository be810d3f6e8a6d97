// Writes the Blender tests' fixtures into the directory given:
// - weld-fixture.shp: a model whose corners weld into degenerate triangles (a
//   corner repeated, and two vertices at one place with one uv), with a
//   Latin-1 texture name, a texture no face uses and a debris object;
// - too-many-vertices.shp: a good object, then one with more corners of
//   their own than a mesh may weld, which the import refuses;
// - debris-only.shp: one textured debris object, so that leaving debris out
//   leaves textures and no object;
// - parts.shp: named objects with origins of their own, one of two texture
//   slots, one with a Latin-1 name and one debris (testsupport::PartsModel).
#include <cstdio>
#include <string>

#include "convert/WeldTable.h"
#include "testsupport/FileBytes.h"
#include "testsupport/PartsModel.h"
#include "testsupport/ShpWriter.h"

namespace {

bool Write(const std::string& path, const testsupport::shpwriter::Bytes& bytes) {
  if (testsupport::WriteFileBytes(path, bytes)) return true;
  std::fprintf(stderr, "make_blender_fixtures: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_blender_fixtures OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  testsupport::shpwriter::Object crate;
  crate.name = "crate";
  crate.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
  crate.textures = {"m\xe9tal", "unused"};
  const testsupport::shpwriter::Face whole =
      testsupport::shpwriter::MakeFace(0, 0, 1, 2, {0, 1, 0}, {0, 0, 1});
  testsupport::shpwriter::Face repeated = whole;  // corners 0 and 1 are one vertex
  repeated.vertex[1] = 0, repeated.u[1] = 0;
  testsupport::shpwriter::Face coincident = whole;  // vertices 1 and 3 weld
  coincident.vertex[0] = 1, coincident.vertex[1] = 3, coincident.u[0] = 1;
  testsupport::shpwriter::Face side = whole;
  side.vertex[1] = 4, side.u[1] = 0.5f, side.v[1] = 0.25f;
  crate.faces = {whole, repeated, side, coincident};

  testsupport::shpwriter::Object debris;
  debris.name = "cratedest";
  debris.vertices = {{2, 0, 0}, {3, 0, 0}, {2, 1, 0}};
  debris.textures = {"m\xe9tal"};
  debris.faces = {whole};

  // Every corner has a uv of its own, so none weld.
  testsupport::shpwriter::Object overflowing;
  overflowing.name = "tower";
  overflowing.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  overflowing.textures = {"stone"};
  for (std::size_t corner = 0; corner < convert::WeldTable::kCapacity; corner += 3) {
    testsupport::shpwriter::Face face = whole;
    for (int k = 0; k < 3; ++k) face.u[k] = static_cast<float>(corner + k);
    overflowing.faces.push_back(face);
  }
  return Write(dir + "/weld-fixture.shp", testsupport::shpwriter::WriteModel({crate, debris})) &&
                 Write(dir + "/too-many-vertices.shp",
                       testsupport::shpwriter::WriteModel({crate, overflowing})) &&
                 Write(dir + "/debris-only.shp", testsupport::shpwriter::WriteModel({debris})) &&
                 Write(dir + "/parts.shp",
                       testsupport::shpwriter::WriteModel(testsupport::PartsModel()))
             ? 0
             : 1;
}
