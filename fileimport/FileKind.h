// The loader's rule of which files it takes, told from a file's first and
// last bytes alone: for a face that would refuse a file before handing it
// over whole (the viewer page, with a large file of junk), and for the
// packer, which takes only what loads as plain.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fileimport {

enum class ShpFileKind { Plain, Compressed, NotShp };

// How many of the first and last bytes the rule reads.
std::size_t KindHeadBytes() noexcept;
std::size_t KindTailBytes() noexcept;

// `head`: the file's first `headSize` bytes; `tail`: its last `tailSize`
// (a short file gives its whole self as both).
ShpFileKind KindOfShpFile(const std::uint8_t* head, std::size_t headSize, const std::uint8_t* tail,
                          std::size_t tailSize) noexcept;

}  // namespace fileimport
