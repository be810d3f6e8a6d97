#include "convert/Debris.h"

#include "shp/AsciiCase.h"
#include "shp/ShpLayout.h"
#include "shp/ShpRecords.h"

namespace convert {

bool IsDebris(const shp::ShpFile& file, std::int32_t ordinal) {
  const std::uint8_t* record = shp::FindObjectRecord(file, ordinal);
  return record && IsDebrisName(shp::ObjectName(record));
}

bool IsDebrisName(std::string_view name) {
  constexpr std::string_view kSuffix = "dest";
  if (name.size() < kSuffix.size()) return false;
  return shp::EqualIgnoringAsciiCase(name.substr(name.size() - kSuffix.size()), kSuffix);
}

}  // namespace convert
