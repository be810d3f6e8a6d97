// Writes plain SHP bytes: raw chunks for tests that need exact bytes, and
// whole models (objects with vertices, faces and texture slots) for fixtures
// and the bundled examples.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace shpwriter {

using Bytes = std::vector<std::uint8_t>;

// The kinds of chunk the import reads. Faces are read from whichever chunk
// follows an object's vertex list; files write kind 5 there.
namespace kind {
constexpr std::uint32_t kObjectTable = 1;
constexpr std::uint32_t kObjectStart = 2;
constexpr std::uint32_t kVertexList = 4;
constexpr std::uint32_t kFaceList = 5;
constexpr std::uint32_t kTextureList = 6;
constexpr std::uint32_t kEndMarker = 0xFFFF;
}  // namespace kind

inline void PutU16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
inline void PutU32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}
inline void PutI32(Bytes& out, std::int32_t value) {
  PutU32(out, static_cast<std::uint32_t>(value));
}
inline void PutF32(Bytes& out, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutU32(out, bits);
}
// `text` then NULs up to `size` bytes; a text of `size` bytes or more is cut
// to exactly `size` bytes, with no NUL.
inline void PutText(Bytes& out, const std::string& text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) out.push_back(i < text.size() ? text[i] : 0);
}
inline void PutZeros(Bytes& out, std::size_t count) {
  out.insert(out.end(), count, 0);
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
  PutChunk(out, kind::kEndMarker, 0, 0);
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

inline Bytes ObjectRecords(const std::vector<Object>& objects, std::uint32_t stride = 80) {
  Bytes out;
  for (const Object& object : objects) {
    PutText(out, object.name, 68);
    for (float c : object.origin) PutF32(out, c);
    PutZeros(out, stride > 80 ? stride - 80 : 0);
  }
  return out;
}

inline Bytes VertexRecords(const std::vector<std::vector<float>>& vertices) {
  Bytes out;
  for (const auto& vertex : vertices) {
    for (int i = 0; i < 3; ++i) PutF32(out, i < static_cast<int>(vertex.size()) ? vertex[i] : 0.0f);
    PutZeros(out, 20);
  }
  return out;
}

inline Bytes FaceRecords(const std::vector<Face>& faces, bool shortForm) {
  Bytes out;
  for (const Face& face : faces) {
    PutI32(out, face.slot);
    PutZeros(out, 8);
    for (std::int32_t index : face.vertex) PutI32(out, index);
    for (float u : face.u) PutF32(out, u);
    for (float v : face.v) PutF32(out, v);
    PutZeros(out, 24);
    if (!shortForm) {
      PutI32(out, face.winding);
      PutZeros(out, 4);
    }
  }
  return out;
}

inline Bytes TextureRecords(const std::vector<std::string>& names) {
  Bytes out;
  for (const std::string& name : names) PutText(out, name, 64);
  return out;
}

// One object's chunks: ObjectStart, VertexList, FaceList and TextureList
// (read by both passes: first texture list of the object, and the chunk
// after its faces).
inline void PutObject(Bytes& out, const Object& object) {
  const auto count = [](std::size_t n) { return static_cast<std::uint32_t>(n); };
  PutChunk(out, kind::kObjectStart, 0, 0);
  PutChunk(out, kind::kVertexList, 32, count(object.vertices.size()),
           VertexRecords(object.vertices));
  const std::uint32_t faceBytes = object.shortFaces ? 72 : 80;
  PutChunk(out, kind::kFaceList, faceBytes, count(object.faces.size()),
           FaceRecords(object.faces, object.shortFaces));
  PutChunk(out, kind::kTextureList, 64, count(object.textures.size()),
           TextureRecords(object.textures));
}

// A well-formed plain file: the object table, then each object's chunks,
// then the end marker.
inline Bytes WriteModel(const std::vector<Object>& objects) {
  Bytes out;
  PutChunk(out, kind::kObjectTable, 80, static_cast<std::uint32_t>(objects.size()),
           ObjectRecords(objects));
  for (const Object& object : objects) PutObject(out, object);
  PutEndMarker(out);
  return out;
}

}  // namespace shpwriter
