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
#include <string>

#include "convert/WeldTable.h"
#include "testsupport/FixtureMain.h"
#include "testsupport/PartsModel.h"
#include "testsupport/ShpWriter.h"

namespace {

testsupport::FixtureFiles BlenderFixtures() {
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
  return {{"weld-fixture.shp", testsupport::shpwriter::WriteModel({crate, debris})},
          {"too-many-vertices.shp", testsupport::shpwriter::WriteModel({crate, overflowing})},
          {"debris-only.shp", testsupport::shpwriter::WriteModel({debris})},
          {"parts.shp", testsupport::shpwriter::WriteModel(testsupport::PartsModel())}};
}

}  // namespace

int main(int argc, char** argv) {
  return testsupport::FixtureMain(argc, argv, "make_blender_fixtures", BlenderFixtures);
}
