// One corner of a face as the host receives it: position (object origin
// already added) and texture coordinates (v already flipped).
#pragma once

namespace convert {

struct Corner {
  float x = 0, y = 0, z = 0;
  float u = 0, v = 0;
};

}  // namespace convert
