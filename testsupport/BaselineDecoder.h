// The baseline RefPack decoder: the command table read one byte at a time,
// with the same whole-command checks and results as ShpFile::DecodeBlock.
// The benchmark measures against it; the decoder tests and the fuzzer
// compare with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shp/ShpFile.h"

namespace testsupport {

shp::DecodeResult BaselineDecodeBlock(const std::uint8_t* input, std::size_t inputLength,
                                      std::uint8_t* output, std::size_t outputCapacity);

}  // namespace testsupport
