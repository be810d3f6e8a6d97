// The materials' texture bitmaps, looked up beside the input: found ones
// converted to PNG for glTF, missing or unreadable ones reported in one
// warning line each.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "hoststandin/Model.h"
#include "writers/GltfWriter.h"

namespace fileimport {

struct TextureSet {
  std::vector<writers::GltfTexture> textures;  // indexed like the model's materials
  std::vector<std::filesystem::path> files;    // the bitmaps found, or empty; indexed the same
  int wanted = 0;                              // materials that name a texture file
  int found = 0;                               // of them, those found (and, for glTF, decoded)
  std::vector<std::string> warnings;           // one line per texture not found or not readable
};

// Looks up each material's diffuse texture file in `directory`. With
// `convert` the files found are decoded and encoded as PNG and named after
// `pngStem` ("<pngStem>_<texture>.png"); without it they are only looked
// for (OBJ names the files found and copies nothing). Throws std::bad_alloc
// when memory runs out, the PNG's encoding included: no texture is left out
// for it.
TextureSet CollectTextures(const model::Model& model, const std::filesystem::path& directory,
                           bool convert, const std::string& pngStem);

}  // namespace fileimport
