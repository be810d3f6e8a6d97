// Writes weld-fixture.shp into the directory given: a model whose corners
// weld into degenerate triangles (a corner repeated, and two vertices at one
// place with one uv), named in Latin-1, with a texture no face uses and a
// debris object. The Blender tests import it through the add-on.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/ShpWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_weld_fixture OUTDIR\n");
    return 2;
  }
  shpwriter::Object crate;
  crate.name = "crate";
  crate.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
  crate.textures = {"m\xe9tal", "unused"};
  shpwriter::Face whole;
  whole.vertex[0] = 0, whole.vertex[1] = 1, whole.vertex[2] = 2;
  whole.u[1] = 1, whole.v[2] = 1;
  shpwriter::Face repeated = whole;  // corners 0 and 1 are one vertex
  repeated.vertex[1] = 0, repeated.u[1] = 0;
  shpwriter::Face coincident = whole;  // vertices 1 and 3 weld
  coincident.vertex[0] = 1, coincident.vertex[1] = 3, coincident.u[0] = 1;
  shpwriter::Face side = whole;
  side.vertex[1] = 4, side.u[1] = 0.5f, side.v[1] = 0.25f;
  crate.faces = {whole, repeated, side, coincident};

  shpwriter::Object debris;
  debris.name = "cratedest";
  debris.vertices = {{2, 0, 0}, {3, 0, 0}, {2, 1, 0}};
  debris.textures = {"m\xe9tal"};
  debris.faces = {whole};

  const shpwriter::Bytes bytes = shpwriter::WriteModel({crate, debris});
  const std::string path = std::string(argv[1]) + "/weld-fixture.shp";
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_weld_fixture: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
