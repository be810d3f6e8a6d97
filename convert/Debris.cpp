#include "convert/Debris.h"

#include <string_view>

#include "shp/ShpLayout.h"
#include "shp/ShpRecords.h"

namespace convert {
namespace {

// ASCII only: the test must not depend on the process's locale.
char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool IsDebris(const ShpFile& file, std::int32_t ordinal) {
  const std::uint8_t* record = shp::FindObjectRecord(file, ordinal);
  if (!record) return false;
  const std::string_view name =
      shp::RecordText(record + shp::object_record::kName, shp::object_record::kNameBytes);
  constexpr std::string_view kSuffix = "dest";
  if (name.size() < kSuffix.size()) return false;
  const std::string_view ending = name.substr(name.size() - kSuffix.size());
  for (std::size_t i = 0; i < kSuffix.size(); ++i) {
    if (LowerAscii(ending[i]) != kSuffix[i]) return false;
  }
  return true;
}

}  // namespace convert
