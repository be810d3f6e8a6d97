// Bounded reads of the records the passes use. Each returns nothing when
// the bytes it would read do not all lie within the chunk's record data, so
// no pass reads outside what the file held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "shp/ShpFile.h"
#include "shp/ShpLayout.h"

namespace shp {

// The text at `bytes` up to its first NUL, or all `size` bytes when there
// is none.
std::string_view RecordText(const std::uint8_t* bytes, std::size_t size);

// The start of ObjectRecord `number` of the file's object table (stride:
// the table's record size), when all 80 bytes the importer reads are there.
const std::uint8_t* FindObjectRecord(const ShpFile& file, std::int32_t number);

// The name and the origin of an object record that FindObjectRecord gave.
std::string_view ObjectName(const std::uint8_t* record);
void ReadObjectOrigin(const std::uint8_t* record, float (&origin)[3]);

// The positions of a VertexList's records (32 bytes apart, whatever its
// record size says), read in place. Inline: the mesh pass reads one per
// corner.
class VertexPositions {
 public:
  explicit VertexPositions(const ShpChunk& vertexList);

  // Position x, y, z of record `index`, when its 12 bytes are there.
  bool Read(std::int32_t index, float (&position)[3]) const {
    if (index < 0 || static_cast<std::uint64_t>(index) >= readable_) return false;
    const std::uint8_t* record = records_ +
                                 static_cast<std::size_t>(index) * vertex_record::kStride +
                                 vertex_record::kPositionX;
    position[0] = LoadF32(record);
    position[1] = LoadF32(record + 4);
    position[2] = LoadF32(record + 8);
    return true;
  }

 private:
  const std::uint8_t* records_;
  std::uint64_t readable_;  // records whose position lies within the data
};

// How many whole 64-byte TextureRecords of its stated count the chunk holds.
std::size_t WholeTextureRecords(const ShpChunk& textures);

// The name of texture record `slot` (64 bytes apart), when the whole record
// is there.
std::optional<std::string_view> TextureNameAt(const ShpChunk* textures, std::int32_t slot);

}  // namespace shp
