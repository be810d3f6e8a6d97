// Writes plain SHP bytes: raw chunks for tests that need exact bytes, and
// whole models (objects with vertices, faces and texture slots) for fixtures
// and the bundled examples.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "shp/ShpLayout.h"

namespace testsupport::shpwriter {

using Bytes = std::vector<std::uint8_t>;

// The kinds of chunk the import reads. Faces are read from whichever chunk
// follows an object's vertex list; files write kind 5 there.
namespace kind {
constexpr std::uint32_t kObjectTable = shp::KindNumber(shp::ChunkKind::ObjectTable);
constexpr std::uint32_t kObjectStart = shp::KindNumber(shp::ChunkKind::ObjectStart);
constexpr std::uint32_t kVertexList = shp::KindNumber(shp::ChunkKind::VertexList);
constexpr std::uint32_t kFaceList = shp::kFaceListKind;
constexpr std::uint32_t kTextureList = shp::KindNumber(shp::ChunkKind::TextureList);
constexpr std::uint32_t kEndMarker = shp::KindNumber(shp::ChunkKind::EndMarker);
}  // namespace kind

inline void PutU16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
inline void PutU32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}
// `text` then NULs up to `size` bytes; a text of `size` bytes or more is cut
// to exactly `size` bytes, with no NUL.
inline void PutText(Bytes& out, const std::string& text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) out.push_back(i < text.size() ? text[i] : 0);
}

// Little-endian stores into a record already in place, at a layout offset.
inline void StoreU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline void StoreI32(std::uint8_t* at, std::int32_t value) {
  StoreU32(at, static_cast<std::uint32_t>(value));
}
inline void StoreF32(std::uint8_t* at, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  StoreU32(at, bits);
}

// One chunk header followed by `records` as given (its length need not match
// the header, so tests can write damaged files).
inline void PutChunk(Bytes& out, std::uint32_t kind, std::uint32_t recordSize,
                     std::uint32_t recordCount, const Bytes& records = {}) {
  PutU16(out, kind);
  PutU16(out, recordSize);
  PutU16(out, recordCount);
  out.insert(out.end(), records.begin(), records.end());
}
inline void PutEndMarker(Bytes& out) {
  out.insert(out.end(), std::begin(shp::kEndMarkerTrailer), std::end(shp::kEndMarkerTrailer));
}

struct Face {
  std::int32_t slot = 0;
  std::int32_t vertex[3] = {0, 1, 2};
  float u[3] = {0, 0, 0};
  float v[3] = {0, 0, 0};
  std::int32_t winding = 0;  // 3 reverses the corners (full form only)
};

struct Object {
  std::string name;
  float origin[3] = {0, 0, 0};
  std::vector<std::vector<float>> vertices;  // x, y, z each
  std::vector<Face> faces;
  std::vector<std::string> textures;  // slot k is textures[k]
  bool shortFaces = false;            // 72-byte faces without winding
};

// The one way fixtures make faces and objects.

// A face of `slot` over the vertex records a, b and c, with these texture
// coordinates (all 0 when left out), in its written order (winding 0).
inline Face MakeFace(std::int32_t slot, std::int32_t a, std::int32_t b, std::int32_t c,
                     const std::array<float, 3>& u = {}, const std::array<float, 3>& v = {}) {
  Face face;
  face.slot = slot;
  face.vertex[0] = a;
  face.vertex[1] = b;
  face.vertex[2] = c;
  for (int i = 0; i < 3; ++i) {
    face.u[i] = u[i];
    face.v[i] = v[i];
  }
  return face;
}

// An object of the three vertices (0, 0, 0), (1, 0, 0), (0, 1, 0) and one
// face of slot 0 over them, uv all 0, with texture `texture`.
inline Object OneFaceObject(const std::string& name, const std::string& texture = "skin") {
  Object object;
  object.name = name;
  object.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  object.faces = {MakeFace(0, 0, 1, 2)};
  object.textures = {texture};
  return object;
}

// Objects of these names and nothing else, for an object table.
inline std::vector<Object> ObjectsNamed(const std::vector<std::string>& names) {
  std::vector<Object> objects(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) objects[i].name = names[i];
  return objects;
}

// Records of `stride` bytes (at least the 80 the importer reads), zeros
// past the origin.
inline Bytes ObjectRecords(const std::vector<Object>& objects,
                           std::uint32_t stride = shp::object_record::kMinBytes) {
  namespace layout = shp::object_record;
  const std::size_t size = stride > layout::kMinBytes ? stride : layout::kMinBytes;
  Bytes out(objects.size() * size, 0);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    std::uint8_t* record = out.data() + i * size;
    const std::string& name = objects[i].name;
    std::memcpy(record + layout::kName, name.data(),
                name.size() < layout::kNameBytes ? name.size() : layout::kNameBytes);
    for (int c = 0; c < 3; ++c) StoreF32(record + layout::kOriginX + 4 * c, objects[i].origin[c]);
  }
  return out;
}

inline Bytes VertexRecords(const std::vector<std::vector<float>>& vertices) {
  namespace layout = shp::vertex_record;
  Bytes out(vertices.size() * layout::kStride, 0);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    std::uint8_t* record = out.data() + i * layout::kStride;
    for (std::size_t c = 0; c < 3 && c < vertices[i].size(); ++c) {
      StoreF32(record + layout::kPositionX + 4 * c, vertices[i][c]);
    }
  }
  return out;
}

inline Bytes FaceRecords(const std::vector<Face>& faces, bool shortForm) {
  namespace layout = shp::face_record;
  const std::size_t size = shortForm ? layout::kShortBytes : layout::kFullBytes;
  Bytes out(faces.size() * size, 0);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const Face& face = faces[i];
    std::uint8_t* record = out.data() + i * size;
    StoreI32(record + layout::kSlot, face.slot);
    for (int c = 0; c < 3; ++c) {
      StoreI32(record + layout::kVertex0 + 4 * c, face.vertex[c]);
      StoreF32(record + layout::kU0 + 4 * c, face.u[c]);
      StoreF32(record + layout::kV0 + 4 * c, face.v[c]);
    }
    if (!shortForm) StoreI32(record + layout::kWinding, face.winding);
  }
  return out;
}

inline Bytes TextureRecords(const std::vector<std::string>& names) {
  Bytes out;
  for (const std::string& name : names) PutText(out, name, shp::texture_record::kNameBytes);
  return out;
}

// One object's chunks: ObjectStart, VertexList, FaceList and TextureList
// (read by both passes: first texture list of the object, and the chunk
// after its faces).
inline void PutObject(Bytes& out, const Object& object) {
  const auto count = [](std::size_t n) { return static_cast<std::uint32_t>(n); };
  PutChunk(out, kind::kObjectStart, 0, 0);
  PutChunk(out, kind::kVertexList, shp::vertex_record::kStride, count(object.vertices.size()),
           VertexRecords(object.vertices));
  const std::uint32_t faceBytes =
      object.shortFaces ? shp::face_record::kShortBytes : shp::face_record::kFullBytes;
  PutChunk(out, kind::kFaceList, faceBytes, count(object.faces.size()),
           FaceRecords(object.faces, object.shortFaces));
  PutChunk(out, kind::kTextureList, shp::texture_record::kStride, count(object.textures.size()),
           TextureRecords(object.textures));
}

// A well-formed plain file: the object table, then each object's chunks,
// then the end marker.
inline Bytes WriteModel(const std::vector<Object>& objects) {
  Bytes out;
  PutChunk(out, kind::kObjectTable, shp::object_record::kMinBytes,
           static_cast<std::uint32_t>(objects.size()), ObjectRecords(objects));
  for (const Object& object : objects) PutObject(out, object);
  PutEndMarker(out);
  return out;
}

}  // namespace testsupport::shpwriter
