#include "fileimport/TextureExport.h"

#include <map>
#include <new>
#include <set>

#include "fileimport/BitmapLookup.h"
#include "fileimport/PathText.h"
#include "shp/AsciiCase.h"
#include "writers/TextureImage.h"

namespace fileimport {
namespace {

namespace fs = std::filesystem;

// A file name made of characters every system and URI takes as they are.
std::string SafeFileStem(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    out += plain ? c : '_';
  }
  return out.empty() ? "texture" : out;
}

// A PNG name not yet taken in this output, whatever the letter case.
std::string UniquePngName(const std::string& stem, std::set<std::string>& taken) {
  std::string name = stem + ".png";
  for (int n = 2; !taken.insert(shp::LowerAscii(name)).second; ++n) {
    name = stem + "-" + std::to_string(n) + ".png";
  }
  return name;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
  return joined;
}

}  // namespace

TextureSet CollectTextures(const model::Model& model, const fs::path& directory, bool convert,
                           const std::string& pngStem) {
  TextureSet set;
  set.textures.resize(model.materials.size());
  set.files.resize(model.materials.size());
  std::set<std::string> takenNames;
  // What became of each file found: the material that holds its one PNG, or
  // why it cannot be read. Materials that name the same file share that.
  struct Decoded {
    std::size_t material = 0;
    std::string error;
  };
  std::map<fs::path::string_type, Decoded> decoded;
  const BitmapFolder folder(directory);
  // Bitmaps not found: one warning for them all, so that a batch's lines
  // stay one or two per file.
  std::vector<std::string> missing, colourOnly;
  for (std::size_t m = 0; m < model.materials.size(); ++m) {
    const model::Material& material = model.materials[m];
    if (material.diffuseTexture.empty()) continue;
    ++set.wanted;
    const std::string keeps =
        convert ? " (material \"" + material.name + "\" keeps its colour only)" : "";

    const fs::path file = folder.Find(material.diffuseTexture);
    if (file.empty()) {
      missing.push_back(TextOfPath(directory / material.diffuseTexture));
      colourOnly.push_back("\"" + material.name + "\"");
      continue;
    }
    set.files[m] = file;
    if (!convert) {
      ++set.found;
      continue;
    }
    const auto [known, first] = decoded.try_emplace(file.native(), Decoded{m, {}});
    if (first) {
      std::vector<std::uint8_t> bytes;
      writers::PngImage image;
      if (!ReadBitmapFile(file, bytes)) {
        image.error = "the file cannot be read";
      } else {
        image = writers::ConvertToPng(bytes);
      }
      // A texture left out for want of memory is no warning: the output
      // would lack what the file has, so the file fails.
      if (image.outOfMemory) throw std::bad_alloc();
      known->second.error = image.error;
      if (image.error.empty()) {
        const std::string stem = fs::path(material.diffuseTexture).stem().string();
        // The output's own name is the user's; the texture's comes from the
        // file and is made safe for any file system.
        set.textures[m].uri = UniquePngName(pngStem + "_" + SafeFileStem(stem), takenNames);
        set.textures[m].png = std::move(image.png);
      }
    } else if (known->second.error.empty()) {
      set.textures[m].sameImageAs = static_cast<int>(known->second.material);
    }
    if (!known->second.error.empty()) {
      set.warnings.push_back("texture cannot be read: " + TextOfPath(file) + ": " +
                             known->second.error + keeps);
      continue;
    }
    ++set.found;
  }
  if (missing.size() == 1) {
    set.warnings.insert(
        set.warnings.begin(),
        "texture not found: " + missing.front() +
            (convert ? " (material " + colourOnly.front() + " keeps its colour only)" : ""));
  } else if (!missing.empty()) {
    set.warnings.insert(
        set.warnings.begin(),
        std::to_string(missing.size()) + " textures not found: " + Joined(missing) +
            (convert ? " (materials " + Joined(colourOnly) + " keep their colour only)" : ""));
  }
  return set;
}

}  // namespace fileimport
