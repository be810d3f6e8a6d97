/*
 * Finds records inside a chunk's raw bytes and gives back pointers or text views into them,
 * copying nothing but the floats of an origin. A number or slot becomes a byte offset by its
 * stride, and Holds tests that offset before a pointer is formed. The views stay valid only as
 * long as the chunk's record data does.
 */
#include "shp/ShpRecords.h"

#include <cstring>

#include "shp/ShpLayout.h"

namespace shp {
namespace {

// True when `count` bytes at `offset` lie within the chunk's records. The
// arithmetic is 64-bit, so no offset of a 32-bit build can wrap.
bool Holds(const ShpChunk& chunk, std::uint64_t offset, std::uint64_t count) {
  const std::uint64_t size = chunk.RecordBytes();
  // Testing count first keeps size - count from wrapping below zero. With 100 bytes and a count of
  // 80, offsets 0 to 20 pass.
  return chunk.records && count <= size && offset <= size - count;
}

}  // namespace

std::string_view RecordText(const std::uint8_t* bytes, std::size_t size) {
  const void* nul = std::memchr(bytes, 0, size);
  std::size_t length =
      nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - bytes) : size;
  return std::string_view(reinterpret_cast<const char*>(bytes), length);
}

const std::uint8_t* FindObjectRecord(const ShpFile& file, std::int32_t number) {
  const ShpChunk* table = file.objectTable;
  if (!table || number < 0) return nullptr;
  const std::uint64_t offset =
      static_cast<std::uint64_t>(number) * static_cast<std::uint64_t>(table->recordSize);
  if (!Holds(*table, offset, object_record::kMinBytes)) return nullptr;
  return table->records.get() + offset;
}

std::string_view ObjectName(const std::uint8_t* record) {
  return RecordText(record + object_record::kName, object_record::kNameBytes);
}

void ReadObjectOrigin(const std::uint8_t* record, float (&origin)[3]) {
  for (int i = 0; i < 3; ++i) origin[i] = LoadF32(record + object_record::kOriginX + 4 * i);
}

VertexPositions::VertexPositions(const ShpChunk& vertexList)
    : records_(vertexList.records.get()), readable_(0) {
  const std::uint64_t size = vertexList.RecordBytes();
  if (records_ && size >= vertex_record::kReadBytes) {
    // The last record needs only its 12 position bytes, not its full stride: 76 bytes give (76 -
    // 12) / 32 + 1 = 3 records, at 0, 32 and 64.
    readable_ = (size - vertex_record::kReadBytes) / vertex_record::kStride + 1;
  }
}

std::size_t WholeTextureRecords(const ShpChunk& textures) {
  if (!textures.records) return 0;
  const std::uint64_t whole = textures.RecordBytes() / texture_record::kStride;
  const std::uint64_t stated = static_cast<std::uint64_t>(textures.recordCount);
  // The smaller number wins: 200 bytes hold 3 whole records, so a stated count of 5 gives 3.
  return static_cast<std::size_t>(whole < stated ? whole : stated);
}

std::optional<std::string_view> TextureNameAt(const ShpChunk* textures, std::int32_t slot) {
  if (!textures || slot < 0) return std::nullopt;
  const std::uint64_t offset = static_cast<std::uint64_t>(slot) * texture_record::kStride;
  if (!Holds(*textures, offset, texture_record::kNameBytes)) return std::nullopt;
  return RecordText(textures->records.get() + offset, texture_record::kNameBytes);
}

}  // namespace shp
