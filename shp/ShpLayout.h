// The on-disk layout of SHP files in one place: the chunk container and the
// records of the plain form, the end marker that closes it, and the header
// and command limits of the compressed form; offsets are counted from the
// start of their chunk, record or stream. Also the little-endian loads that
// behave the same on every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace shp {

// The kinds that the reader tests (the chunk header's 16-bit kind field).
// Every other kind stays in the chunk list and is stepped over.
enum class ChunkKind : std::int32_t {
  ObjectTable = 1,
  ObjectStart = 2,
  VertexList = 4,
  TextureList = 6,
  EndMarker = 0xFFFF,
};

// The kind's number as a chunk's `kind` field holds it.
constexpr std::int32_t KindNumber(ChunkKind kind) {
  return static_cast<std::int32_t>(kind);
}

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

// A face list is known by its place, directly after a VertexList; its kind
// is never read. Files, and our writers, give it this one.
constexpr std::uint16_t kFaceListKind = 5;

namespace chunk_header {
constexpr int kKind = 0;         // uint16 ChunkKind
constexpr int kRecordSize = 2;   // uint16 bytes per record
constexpr int kRecordCount = 4;  // uint16
constexpr int kBytes = 6;        // the records follow, with nothing between them
}  // namespace chunk_header

constexpr int kChunkHeaderBytes = chunk_header::kBytes;  // kind, record size, record count

// A plain file ends in the whole header of an end marker without records:
// FF FF 00 00 00 00. The reader itself reads only its kind.
inline constexpr std::uint8_t kEndMarkerTrailer[kChunkHeaderBytes] = {0xFF, 0xFF, 0, 0, 0, 0};

namespace object_record {
constexpr int kName = 0;  // NUL-terminated, up to 68 bytes
constexpr int kNameBytes = 68;
constexpr int kOriginX = 68;   // float32, then y at 72 and z at 76
constexpr int kMinBytes = 80;  // the bytes the importer reads; stride: the chunk's record size
}  // namespace object_record

namespace vertex_record {
constexpr int kStride = 32;    // fixed: the chunk's stated record size is not used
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
constexpr int kStride = 64;  // fixed: the chunk's stated record size is not used
constexpr int kNameBytes = 64;
}  // namespace texture_record

// The compressed form: a header, then RefPack commands.
namespace compressed_header {
// The two bytes by which the loader knows a compressed file: the flags byte
// and the signature byte of every compressed file it unpacks.
inline constexpr std::uint8_t kSignature[2] = {0x10, 0xFB};
constexpr int kFlags = 0;                       // only bit 0 has any effect
constexpr std::uint8_t kExtraBytesFlag = 0x01;  // three extra bytes follow the signature byte
constexpr int kExtraBytes = 3;                  // skipped unread
constexpr int kLengthBytes = 3;                 // decoded length, big-endian; not needed to decode
constexpr int kBytes = 5;                       // flags, signature, length
constexpr int kExtendedBytes = 8;               // with the extra bytes
}  // namespace compressed_header

// The first control byte of each command form; a form runs up to the next.
namespace compressed_command {
constexpr unsigned kShortReference = 0x00;   // 2 command bytes
constexpr unsigned kMediumReference = 0x80;  // 3 command bytes
constexpr unsigned kLongReference = 0xC0;    // 4 command bytes
constexpr unsigned kLiteralRun = 0xE0;       // 1 command byte
constexpr unsigned kStop = 0xFC;             // 1 command byte, ends the stream

constexpr std::size_t kMaxCommandBytes = 4;
constexpr std::size_t kMaxReferenceLiterals = 3;  // also of the stop command
constexpr std::size_t kMaxLiteralRun = 112;       // a multiple of 4, from 4 up
constexpr std::size_t kMinShortLength = 3;        // copy lengths and distances of each form
constexpr std::size_t kMaxShortLength = 10;
constexpr std::size_t kMinMediumLength = 4;
constexpr std::size_t kMaxMediumLength = 67;
constexpr std::size_t kMinLongLength = 5;
constexpr std::size_t kMaxLongLength = 1028;
constexpr std::size_t kMinDistance = 1;  // the byte written last
constexpr std::size_t kMaxShortDistance = 1024;
constexpr std::size_t kMaxMediumDistance = 16384;
constexpr std::size_t kMaxLongDistance = 131072;
}  // namespace compressed_command

}  // namespace shp
