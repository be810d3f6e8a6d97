// The files that hold an imported model in one output format.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "fileimport/OutputFile.h"
#include "fileimport/OutputFormat.h"
#include "model/Model.h"
#include "writers/FileObjects.h"

namespace fileimport {

// The files of `output` known before the import: the output itself and its
// .mtl (OBJ) or .bin (glTF) companion. Texture images come on top.
std::vector<std::filesystem::path> FixedOutputPaths(OutputFormat format,
                                                    const std::filesystem::path& output);

struct ExportResult {
  std::vector<OutputFile> files;  // to be written together
  int texturesWanted = 0;
  int texturesFound = 0;
  std::vector<std::string> warnings;  // one line each, about textures
  std::string error;                  // set when the model cannot be written in this format
};

// `model` in `format` at `output`, its textures looked up in `textureDir`:
// laid out as the file's `objects`, or without them as the plug-in's meshes.
ExportResult ExportModel(const model::Model& model, OutputFormat format,
                         const std::filesystem::path& output,
                         const std::filesystem::path& textureDir,
                         const writers::FileObjects* objects = nullptr);

}  // namespace fileimport
