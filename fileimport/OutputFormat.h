// The formats a model is exported in: one row each, which everything that
// names a format reads (shpconv's options, help and usage errors, the
// export, the web module). A new format is a new row and its exporter.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "writers/FileObjects.h"

namespace model {
struct Model;
}

namespace fileimport {

struct ExportResult;
struct TextureSet;

// Puts the files of `model` at `output` into `result`, with `textures` as
// CollectTextures found them for this format: laid out as the file's
// `objects`, or, when null, as the plug-in's meshes.
using Exporter = void (*)(const model::Model& model, const writers::FileObjects* objects,
                          const std::filesystem::path& output, TextureSet& textures,
                          ExportResult& result);

struct OutputFormat {
  const char* name;       // as -f takes it, in lower case
  const char* extension;  // of the output file, with its dot
  // The files written beside the output under its name with these
  // extensions instead (.mtl, .bin), known before the import.
  std::vector<const char*> companions;
  // Whether the textures found are converted to PNG (written beside the
  // output, or inside it) rather than named where they are.
  bool pngTextures;
  Exporter exporter;
};

// Every format, the default (shpconv's when none is named) first.
const std::vector<OutputFormat>& OutputFormats();
const OutputFormat& DefaultOutputFormat();

// The format of this name (any letter case) or, for FormatOfPath, of this
// extension; null for none.
const OutputFormat* FormatNamed(const std::string& name);
const OutputFormat* FormatOfPath(const std::filesystem::path& path);

// The formats' names ("glb, gltf or obj") or extensions (".glb, .gltf or
// .obj") for the user to read, in the table's order or, with `backwards`,
// the other way round.
std::string FormatNameList();
std::string FormatExtensionList(bool backwards = false);

}  // namespace fileimport
