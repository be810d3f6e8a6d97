// Record layouts of the plain SHP form as offsets into a record, and
// little-endian loads that behave the same on every build.
#pragma once

#include <cstdint>
#include <cstring>

namespace shp {

inline std::uint16_t LoadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t LoadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t LoadI32(const std::uint8_t* p) {
  std::uint32_t bits = LoadU32(p);
  std::int32_t value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
inline float LoadF32(const std::uint8_t* p) {
  std::uint32_t bits = LoadU32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

constexpr int kChunkHeaderBytes = 6;  // kind, record size, record count

namespace object_record {
constexpr int kName = 0;  // NUL-terminated, up to 68 bytes
constexpr int kNameBytes = 68;
constexpr int kOriginX = 68;   // float32, then y at 72 and z at 76
constexpr int kMinBytes = 80;  // the bytes the importer reads
}  // namespace object_record

namespace vertex_record {
constexpr int kStride = 32;    // whatever the chunk's record size says
constexpr int kPositionX = 0;  // float32, then y at 4 and z at 8
constexpr int kReadBytes = 12;
}  // namespace vertex_record

namespace face_record {
constexpr int kFullBytes = 80;   // with winding
constexpr int kShortBytes = 72;  // without winding
constexpr int kSlot = 0;         // int32 texture slot
constexpr int kVertex0 = 12;     // int32 x3: VertexRecord numbers of corners 0-2
constexpr int kU0 = 24;          // float32 x3
constexpr int kV0 = 36;          // float32 x3, flipped on import
constexpr int kWinding = 72;     // int32, full form only; 3 reverses the corners
constexpr int kReversedWinding = 3;
}  // namespace face_record

namespace texture_record {
constexpr int kStride = 64;  // whatever the chunk's record size says
constexpr int kNameBytes = 64;
}  // namespace texture_record

}  // namespace shp
