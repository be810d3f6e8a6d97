// Writes the model the viewer page's worker converts before any file comes
// (run under node at build time):
//   make-warm-up-model OUTPUT
// A compressed file shaped like the models modders open, small enough to
// bundle: a few objects, one of them debris, each a grid of full-form faces
// spread over four texture slots, so that the first real file finds every
// part of the import compiled and its hot loops optimised.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/RefPackEncoder.h"
#include "testsupport/ShpWriter.h"

namespace {

constexpr int kGrid = 24;  // vertices a side
constexpr int kSlots = 4;

testsupport::shpwriter::Object GridObject(const std::string& name, float offset) {
  testsupport::shpwriter::Object object;
  object.name = name;
  object.origin[0] = offset;
  for (int slot = 0; slot < kSlots; ++slot) {
    object.textures.push_back(name + "_" + std::to_string(slot) + ".bmp");
  }
  for (int row = 0; row < kGrid; ++row) {
    for (int column = 0; column < kGrid; ++column) {
      const float height = static_cast<float>((row * 7 + column * 3) % 5) * 0.1f;
      object.vertices.push_back({static_cast<float>(column), height, static_cast<float>(row)});
    }
  }
  const auto at = [](int row, int column) { return row * kGrid + column; };
  for (int row = 0; row + 1 < kGrid; ++row) {
    for (int column = 0; column + 1 < kGrid; ++column) {
      const int corners[2][3] = {
          {at(row, column), at(row + 1, column), at(row, column + 1)},
          {at(row, column + 1), at(row + 1, column), at(row + 1, column + 1)},
      };
      for (const auto& triangle : corners) {
        testsupport::shpwriter::Face face;
        face.slot = (row * kSlots) / (kGrid - 1);
        for (int c = 0; c < 3; ++c) {
          face.vertex[c] = triangle[c];
          face.u[c] = static_cast<float>(triangle[c] % kGrid) / (kGrid - 1);
          face.v[c] = static_cast<float>(triangle[c] / kGrid) / (kGrid - 1);
        }
        object.faces.push_back(face);
      }
    }
  }
  return object;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-warm-up-model OUTPUT\n");
    return 2;
  }
  const std::vector<testsupport::shpwriter::Object> objects = {
      GridObject("panel_a", 0), GridObject("panel_b", 30), GridObject("panel_dest", 60)};
  const testsupport::shpwriter::Bytes packed =
      testsupport::refpack::Encode(testsupport::shpwriter::WriteModel(objects));
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(packed.data()),
            static_cast<std::streamsize>(packed.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make-warm-up-model: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
