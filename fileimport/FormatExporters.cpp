#include "fileimport/FormatExporters.h"

#include "writers/CoordinateCheck.h"
#include "writers/GltfGlb.h"
#include "writers/GltfWriter.h"
#include "writers/ObjWriter.h"

namespace fileimport {

namespace fs = std::filesystem;

namespace {

fs::path WithExtension(fs::path path, const char* extension) {
  return path.replace_extension(extension);
}

// `file` as the MTL in `mtlDir` names it: relative, with forward slashes,
// which OBJ readers take on every system. The directories are resolved
// first, so that ".." steps out of the real directory when a link leads into
// it; the file's own name stays as found. Absolute when no relative path
// leads there (another drive).
std::string PathFromMtl(const fs::path& file, const fs::path& mtlDir) {
  std::error_code code;
  fs::path from = fs::weakly_canonical(mtlDir, code);
  if (code) from = mtlDir;
  fs::path to = fs::weakly_canonical(file.parent_path(), code);
  to = (code ? file.parent_path() : to) / file.filename();
  const fs::path relative = to.lexically_relative(from);
  return (relative.empty() ? to : relative).generic_string();
}

// The glTF document of `model`; on failure the reason is in `result`.
writers::GltfDocument DocumentOf(const model::Model& model, const writers::FileObjects* objects,
                                 TextureSet& textures, writers::GltfLayout layout,
                                 const std::string& binName, ExportResult& result) {
  writers::GltfDocument document =
      writers::BuildGltf(model, textures.textures, layout, binName, objects);
  if (!document.error.empty()) result.error = "glTF cannot hold this model: " + document.error;
  return document;
}

}  // namespace

void ExportObj(const model::Model& model, const writers::FileObjects* objects,
               const fs::path& output, TextureSet& textures, ExportResult& result) {
  for (std::size_t index = 0; index < model.meshes.size(); ++index) {
    const std::string error = writers::NonFiniteCoordinate(model.meshes[index], index);
    if (!error.empty()) {
      result.error = "OBJ cannot hold this model: " + error;
      return;
    }
  }
  const fs::path mtl = WithExtension(output, ".mtl");
  result.files.push_back(
      {output, BytesOf(writers::ObjText(model, mtl.filename().string(), objects))});
  std::vector<std::string> texturePaths;
  for (const fs::path& file : textures.files) {
    texturePaths.push_back(file.empty() ? std::string() : PathFromMtl(file, mtl.parent_path()));
  }
  result.files.push_back({mtl, BytesOf(writers::MtlText(model, texturePaths))});
}

void ExportGltf(const model::Model& model, const writers::FileObjects* objects,
                const fs::path& output, TextureSet& textures, ExportResult& result) {
  const fs::path bin = WithExtension(output, ".bin");
  writers::GltfDocument document = DocumentOf(
      model, objects, textures, writers::GltfLayout::Separate, bin.filename().string(), result);
  if (!result.error.empty()) return;
  result.files.push_back({output, BytesOf(document.json)});
  if (!document.buffer.empty()) result.files.push_back({bin, std::move(document.buffer)});
  for (writers::GltfTexture& texture : textures.textures) {
    if (!texture.png.empty()) {
      result.textureFiles.push_back(result.files.size());
      result.files.push_back({output.parent_path() / texture.uri, std::move(texture.png)});
    }
  }
}

void ExportGlb(const model::Model& model, const writers::FileObjects* objects,
               const fs::path& output, TextureSet& textures, ExportResult& result) {
  const writers::GltfDocument document =
      DocumentOf(model, objects, textures, writers::GltfLayout::Binary, std::string(), result);
  if (!result.error.empty()) return;
  result.files.push_back({output, writers::GlbBytes(document)});
}

}  // namespace fileimport
