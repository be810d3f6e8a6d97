// Bounded reads of the records the passes use. Each returns nothing when
// the bytes it would read do not all lie within the chunk's record data, so
// no pass reads outside what the file held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "shp/ShpFile.h"

namespace convert {

// The text at `bytes` up to its first NUL, or all `size` bytes when there
// is none.
std::string_view RecordText(const std::uint8_t* bytes, std::size_t size);

// The start of ObjectRecord `ordinal` of the file's object table (stride:
// the table's record size), when all 80 bytes the importer reads are there.
const std::uint8_t* FindObjectRecord(const ShpFile& file, std::int32_t ordinal);

// Position x, y, z of VertexRecord `index` (32 bytes apart), when its 12
// bytes are there.
bool ReadVertexPosition(const ShpChunk& vertexList, std::int32_t index, float (&position)[3]);

// How many whole 64-byte TextureRecords of its stated count the chunk holds.
std::size_t WholeTextureRecords(const ShpChunk& textures);

// The name of texture record `slot` (64 bytes apart), when the whole record
// is there.
std::optional<std::string_view> TextureNameAt(const ShpChunk* textures, std::int32_t slot);

}  // namespace convert
