// How the loader tells the kind of a file from its first and last bytes
// alone: plain when it ends in the end marker FF FF 00 00 00 00, whatever
// it begins with; otherwise compressed when it begins with the signature
// 10 FB; otherwise no SHP file. The one place of that rule, for the loader
// and for every face that wants to know before it hands a file over.
#pragma once

#include <cstddef>
#include <cstdint>

namespace shp {

enum class FileKind { Plain, Compressed, NotShp };

// The bytes the rule looks at: the file's first kHeadBytes and last
// kTailBytes.
constexpr std::size_t kKindHeadBytes = 2;
constexpr std::size_t kKindTailBytes = 6;

// `head` holds the file's first `headSize` bytes and `tail` its last
// `tailSize` bytes (either may be more than the rule reads; a file shorter
// than the rule's bytes gives its whole self as both).
FileKind KindOfFile(const std::uint8_t* head, std::size_t headSize, const std::uint8_t* tail,
                    std::size_t tailSize) noexcept;

}  // namespace shp
