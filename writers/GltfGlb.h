// The binary glTF container: one .glb file that holds the JSON and the buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "writers/GltfWriter.h"

namespace writers {

// The .glb file of a document built with GltfLayout::Binary: the header, the
// JSON chunk padded with spaces, and the buffer as the BIN chunk when it is
// not empty.
std::vector<std::uint8_t> GlbBytes(const GltfDocument& document);

}  // namespace writers
