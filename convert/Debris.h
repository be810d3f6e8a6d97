// Which objects are debris: the mesh pass leaves them out when the user
// says so, and the listings outside the host mark them.
#pragma once

#include <string_view>

namespace convert {

// True when an object's name (as shp::ObjectName reads it: a name without
// a NUL ends at its 68-byte field) has at least four characters and ends
// in "dest", ASCII letter case ignored.
bool IsDebrisName(std::string_view name);

}  // namespace convert
