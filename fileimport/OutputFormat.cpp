#include "fileimport/OutputFormat.h"

#include "shp/AsciiCase.h"

namespace fileimport {

std::optional<OutputFormat> FormatNamed(const std::string& name) {
  const std::string lower = shp::LowerAscii(name);
  if (lower == "obj") return OutputFormat::Obj;
  if (lower == "gltf") return OutputFormat::Gltf;
  if (lower == "glb") return OutputFormat::Glb;
  return std::nullopt;
}

std::optional<OutputFormat> FormatOfPath(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  if (extension.size() < 2) return std::nullopt;
  return FormatNamed(extension.substr(1));
}

const char* ExtensionOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::Obj:
      return ".obj";
    case OutputFormat::Gltf:
      return ".gltf";
    case OutputFormat::Glb:
      return ".glb";
  }
  return "";
}

}  // namespace fileimport
