/*
 * Builds model objects in memory and turns them into file bytes, either whole or with one
 * deliberate defect. The damaged files start from the two good objects of HullAndDebris and append
 * a third that breaks one rule, so an import gets through two meshes before it fails.
 */
#include "Fixtures.h"

#include "testsupport/ChunkBuilder.h"
#include "testsupport/RefPackEncoder.h"

namespace tests {
namespace {

using testsupport::shpwriter::MakeFace;
using testsupport::shpwriter::Object;

// One textured triangle.
Object Triangle(const std::string& name, const std::string& texture) {
  Object object = testsupport::shpwriter::OneFaceObject(name, texture);
  object.faces = {MakeFace(0, 0, 1, 2, {0, 1, 0}, {0, 0, 1})};
  return object;
}

}  // namespace

std::vector<Object> HullAndDebris() {
  Object hull;
  hull.name = "hull";
  hull.origin[0] = 10;
  // Four corners shared by two triangles. Vertices 0 and 2 have the same texture coordinates in
  // both faces, so the six face corners come down to four distinct ones.
  hull.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  hull.faces = {MakeFace(0, 0, 1, 2, {0, 1, 1}, {0, 0, 1}),
                MakeFace(0, 0, 2, 3, {0, 1, 0}, {0, 1, 1})};
  hull.textures = {"hull"};
  return {hull, Triangle("hulldest", "scorch")};
}

std::vector<Object> TrianglesTextured(const std::vector<std::string>& textures) {
  std::vector<Object> objects;
  for (const std::string& texture : textures)
    objects.push_back(Triangle(texture + "_part", texture));
  return objects;
}

Bytes PlainFile(const std::vector<Object>& objects, std::uint32_t faceRecordSize) {
  // Zero means the normal record size. With any other value the list must not be empty, because
  // the last object is taken with back().
  if (!faceRecordSize) return testsupport::shpwriter::WriteModel(objects);
  // WriteModel's layout, with the last object's face list rewritten.
  testsupport::ChunkBuilder out;
  out.ObjectTable(objects);
  // Writing the bound as i + 1 < size stops before the last object and does not wrap around for an
  // empty list.
  for (std::size_t i = 0; i + 1 < objects.size(); ++i) out.Object(objects[i]);
  const Object& last = objects.back();
  out.ObjectStart().VertexList(last.vertices).FaceListOfSize(faceRecordSize, last.faces);
  return out.TextureList(last.textures).EndMarker().bytes();
}

Bytes Compressed(const Bytes& data) {
  return testsupport::refpack::Encode(data.data(), data.size());
}

Bytes NeitherPlainNorCompressed() {
  const std::string text = "this is no model file";
  return Bytes(text.begin(), text.end());
}

Bytes BadFaceBlockSizeFile() {
  std::vector<Object> objects = HullAndDebris();
  objects.push_back(Triangle("odd", "odd_paint"));
  return PlainFile(objects, 76);
}

Bytes TooManyVerticesFile() {
  std::vector<Object> objects = HullAndDebris();
  Object big;
  big.name = "big";
  big.textures = {"big_paint"};
  // Every corner its own position: 2,731 triangles need 8,193 vertices.
  constexpr int kFaces = 2731;
  // 2,730 triangles would give 8,190 vertices, so 2,731 is the first count to pass 8,192.
  for (int f = 0; f < kFaces; ++f) {
    for (int c = 0; c < 3; ++c) {
      big.vertices.push_back({static_cast<float>(f), static_cast<float>(c), 0.0f});
    }
    big.faces.push_back(MakeFace(0, 3 * f, 3 * f + 1, 3 * f + 2, {0, 1, 0}, {0, 0, 1}));
  }
  objects.push_back(big);
  return PlainFile(objects);
}

Bytes BadObjectDataFile() {
  std::vector<Object> objects = HullAndDebris();
  Object broken = Triangle("broken", "broken_paint");
  // The triangle has vertices 0 to 2, so index 7 points outside its list while the rest of the
  // object stays valid.
  broken.faces[0].vertex[2] = 7;
  objects.push_back(broken);
  return PlainFile(objects);
}

}  // namespace tests
