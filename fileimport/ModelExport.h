// The files that hold an imported model in one output format.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "fileimport/OutputFile.h"
#include "fileimport/OutputFormat.h"
#include "fileimport/TextureExport.h"
#include "model/Model.h"
#include "writers/FileObjects.h"

namespace fileimport {

// The files of `output` known before the import: the output itself and its
// companions (.mtl, .bin). Texture images come on top.
std::vector<std::filesystem::path> FixedOutputPaths(const OutputFormat& format,
                                                    const std::filesystem::path& output);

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

// `model` in `format` at `output`, its textures looked up in `textureDir`:
// laid out as the file's `objects`, or without them as the plug-in's meshes.
ExportResult ExportModel(const model::Model& model, const OutputFormat& format,
                         const std::filesystem::path& output,
                         const std::filesystem::path& textureDir,
                         const writers::FileObjects* objects = nullptr);

// The exporters of the table's rows (see OutputFormat.h): OBJ + MTL naming
// the bitmaps found, glTF with its .bin and PNGs beside it, and binary glTF.
void ExportObj(const model::Model& model, const writers::FileObjects* objects,
               const std::filesystem::path& output, TextureSet& textures, ExportResult& result);
void ExportGltf(const model::Model& model, const writers::FileObjects* objects,
                const std::filesystem::path& output, TextureSet& textures, ExportResult& result);
void ExportGlb(const model::Model& model, const writers::FileObjects* objects,
               const std::filesystem::path& output, TextureSet& textures, ExportResult& result);

}  // namespace fileimport
