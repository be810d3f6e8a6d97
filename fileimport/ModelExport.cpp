/*
 * Turns a model into the in-memory files of one output format: the textures are collected first,
 * then the format's own exporter fills the result through a function pointer, so no format is
 * named here.
 */
#include "fileimport/ModelExport.h"

#include "fileimport/TextureExport.h"

namespace fileimport {

namespace fs = std::filesystem;

std::vector<fs::path> FixedOutputPaths(const OutputFormat& format, const fs::path& output) {
  std::vector<fs::path> paths = {output};
  // Each companion replaces the extension on a fresh copy of the path: "out/a.gltf" adds
  // "out/a.bin".
  for (const char* companion : format.companions)
    paths.push_back(fs::path(output).replace_extension(companion));
  return paths;
}

ExportResult ExportModel(const model::Model& model, const OutputFormat& format,
                         const fs::path& output, const fs::path& textureDir,
                         const writers::FileObjects* objects) {
  ExportResult result;
  TextureSet textures =
      CollectTextures(model, textureDir, format.pngTextures, output.stem().string());
  result.texturesWanted = textures.wanted;
  result.texturesFound = textures.found;
  result.warnings = std::move(textures.warnings);
  format.exporter(model, objects, output, textures, result);
  return result;
}

}  // namespace fileimport
