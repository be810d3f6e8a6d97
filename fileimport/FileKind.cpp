/*
 * Passes the loader's own rule for telling file kinds through to this namespace, translating its
 * result into ShpFileKind, so that callers need no shp header.
 */
#include "fileimport/FileKind.h"

#include "shp/FileKind.h"

namespace fileimport {

std::size_t KindHeadBytes() noexcept {
  return shp::kKindHeadBytes;
}

std::size_t KindTailBytes() noexcept {
  return shp::kKindTailBytes;
}

ShpFileKind KindOfShpFile(const std::uint8_t* head, std::size_t headSize, const std::uint8_t* tail,
                          std::size_t tailSize) noexcept {
  switch (shp::KindOfFile(head, headSize, tail, tailSize)) {
    case shp::FileKind::Plain:
      return ShpFileKind::Plain;
    case shp::FileKind::Compressed:
      return ShpFileKind::Compressed;
    // Leaves the switch for the shared NotShp return below.
    case shp::FileKind::NotShp:
      break;
  }
  return ShpFileKind::NotShp;
}

}  // namespace fileimport
