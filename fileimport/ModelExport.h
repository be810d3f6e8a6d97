// The files that hold an imported model in one output format.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "fileimport/FormatExporters.h"
#include "fileimport/OutputFormat.h"
#include "hoststandin/Model.h"
#include "writers/FileObjects.h"

namespace fileimport {

// The files of `output` known before the import: the output itself and its
// companions (.mtl, .bin). Texture images come on top.
std::vector<std::filesystem::path> FixedOutputPaths(const OutputFormat& format,
                                                    const std::filesystem::path& output);

// `model` in `format` at `output`, its textures looked up in `textureDir`:
// laid out as the file's `objects`, or without them as the plug-in's meshes.
ExportResult ExportModel(const model::Model& model, const OutputFormat& format,
                         const std::filesystem::path& output,
                         const std::filesystem::path& textureDir,
                         const writers::FileObjects* objects = nullptr);

}  // namespace fileimport
