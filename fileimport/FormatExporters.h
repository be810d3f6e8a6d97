// The exporters of the table of output formats (OutputFormat.h) and what
// they give: OBJ + MTL naming the bitmaps found, glTF with its .bin and
// PNGs beside it, and binary glTF.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "fileimport/OutputFile.h"
#include "fileimport/TextureExport.h"
#include "hoststandin/Model.h"
#include "writers/FileObjects.h"

namespace fileimport {

struct ExportResult {
  std::vector<OutputFile> files;  // to be written together
  // Indices in `files` of the texture images beside a .gltf (the first
  // file), whose names may change (TextureFileNames.h).
  std::vector<std::size_t> textureFiles;
  int texturesWanted = 0;
  int texturesFound = 0;
  std::vector<std::string> warnings;  // one line each, about textures
  std::string error;                  // set when the model cannot be written in this format
};

// Each puts the files of `model` at `output` into `result` (an Exporter).
void ExportObj(const model::Model& model, const writers::FileObjects* objects,
               const std::filesystem::path& output, TextureSet& textures, ExportResult& result);
void ExportGltf(const model::Model& model, const writers::FileObjects* objects,
                const std::filesystem::path& output, TextureSet& textures, ExportResult& result);
void ExportGlb(const model::Model& model, const writers::FileObjects* objects,
               const std::filesystem::path& output, TextureSet& textures, ExportResult& result);

}  // namespace fileimport
