/*
 * Tests the tail before the head, and compares a buffer only when it holds enough bytes.
 */
#include "shp/FileKind.h"

#include <cstring>

#include "shp/ShpLayout.h"

namespace shp {

static_assert(sizeof kEndMarkerTrailer == kKindTailBytes, "the end marker is the tail read");
static_assert(sizeof compressed_header::kSignature == kKindHeadBytes,
              "the signature is the head read");

FileKind KindOfFile(const std::uint8_t* head, std::size_t headSize, const std::uint8_t* tail,
                    std::size_t tailSize) noexcept {
  // With a tailSize of 10 the comparison starts at offset 4; the size test also keeps this
  // subtraction from wrapping.
  if (tailSize >= kKindTailBytes &&
      std::memcmp(tail + tailSize - kKindTailBytes, kEndMarkerTrailer, kKindTailBytes) == 0) {
    return FileKind::Plain;
  }
  if (headSize >= kKindHeadBytes &&
      std::memcmp(head, compressed_header::kSignature, kKindHeadBytes) == 0) {
    return FileKind::Compressed;
  }
  return FileKind::NotShp;
}

}  // namespace shp
