// The debris test of the mesh pass.
#pragma once

#include <cstdint>
#include <string_view>

#include "shp/ShpFile.h"

namespace convert {

// True when the name of ObjectRecord `ordinal` has at least four characters
// and ends in "dest", ASCII letter case ignored. A name without a NUL ends at
// its 68-byte field. False when the file holds no whole record of that
// number (the mesh pass reports that case itself).
bool IsDebris(const shp::ShpFile& file, std::int32_t ordinal);

// The same test on a name already read.
bool IsDebrisName(std::string_view name);

}  // namespace convert
