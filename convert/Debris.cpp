/*
 * Compares only a name's last four characters; the length test first keeps the unsigned
 * subtraction from wrapping.
 */
#include "convert/Debris.h"

#include "shp/AsciiCase.h"

namespace convert {

bool IsDebrisName(std::string_view name) {
  constexpr std::string_view kSuffix = "dest";
  if (name.size() < kSuffix.size()) return false;
  return shp::EqualIgnoringAsciiCase(name.substr(name.size() - kSuffix.size()), kSuffix);
}

}  // namespace convert
