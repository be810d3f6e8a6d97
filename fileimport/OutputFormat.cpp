/*
 * Holds the one table of output formats and answers lookups and user-facing lists from it. The
 * table is built on first use and then stays put, so the pointers and references handed out remain
 * good while the program runs. Row order matters: the first row is the default, and the lists
 * follow it.
 */
#include "fileimport/OutputFormat.h"

#include "fileimport/FormatExporters.h"
#include "shp/AsciiCase.h"

namespace fileimport {
namespace {

// The formats' `field`s as the user reads a list: "a, b or c".
template <typename Field>
std::string ListOf(bool backwards, Field field) {
  const std::vector<OutputFormat>& formats = OutputFormats();
  std::string list;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    const OutputFormat& format = formats[backwards ? formats.size() - 1 - i : i];
    // The separator goes by the place in the list, not by the row, so backwards gives ".obj, .gltf
    // or .glb".
    if (i > 0) list += i + 1 == formats.size() ? " or " : ", ";
    list += field(format);
  }
  return list;
}

}  // namespace

const std::vector<OutputFormat>& OutputFormats() {
  static const std::vector<OutputFormat> formats = {
      {"glb", ".glb", {}, true, ExportGlb},
      {"gltf", ".gltf", {".bin"}, true, ExportGltf},
      {"obj", ".obj", {".mtl"}, false, ExportObj},
  };
  return formats;
}

const OutputFormat& DefaultOutputFormat() {
  return OutputFormats().front();
}

const OutputFormat* FormatNamed(const std::string& name) {
  const std::string lower = shp::LowerAscii(name);
  for (const OutputFormat& format : OutputFormats()) {
    if (lower == format.name) return &format;
  }
  return nullptr;
}

const OutputFormat* FormatOfPath(const std::filesystem::path& path) {
  // The dot stays on, as in the table: "a.GLB" gives ".glb". A path without an extension gives an
  // empty string, which matches no row.
  const std::string extension = shp::LowerAscii(path.extension().string());
  for (const OutputFormat& format : OutputFormats()) {
    if (extension == format.extension) return &format;
  }
  return nullptr;
}

std::string FormatNameList() {
  return ListOf(false, [](const OutputFormat& format) { return format.name; });
}

std::string FormatExtensionList(bool backwards) {
  return ListOf(backwards, [](const OutputFormat& format) { return format.extension; });
}

}  // namespace fileimport
