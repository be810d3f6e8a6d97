#include "WebConversion.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>

#include "fileimport/ImportShp.h"
#include "fileimport/ModelExport.h"
#include "fileimport/OutputFormat.h"
#include "fileimport/PrivateTempDir.h"
#include "hoststandin/Model.h"
#include "writers/GltfText.h"

namespace web {
namespace {

namespace fs = std::filesystem;

bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

// `text` with every mention of `directory` and the separator after it
// taken out, so that "/tmp/shp-input-ab12/cottage.shp" reads "cottage.shp".
std::string WithoutDirectory(std::string text, const std::string& directory) {
  const std::string prefix = directory + "/";
  for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
    text.erase(at, prefix.size());
  }
  return text;
}

std::string MaterialName(const model::Model& model, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= model.materials.size()) return "";
  return writers::TextAsUtf8(model.materials[static_cast<std::size_t>(index)].name);
}

void Summarise(const model::Model& model, const writers::FileObjects& objects, Conversion& result) {
  for (const writers::FileObject& object : objects) {
    result.objects.push_back({object.number,
                              writers::Latin1AsUtf8(object.name),
                              {object.origin[0], object.origin[1], object.origin[2]},
                              object.debris,
                              object.meshes});
  }
  for (const model::Mesh& mesh : model.meshes) {
    result.meshes.push_back({writers::TextAsUtf8(mesh.name),
                             MaterialName(model, mesh.materialIndex), mesh.vertices.size(),
                             mesh.triangles.size()});
    result.vertices += mesh.vertices.size();
    result.triangles += mesh.triangles.size();
  }
  result.materials = model.materials.size();
}

// The conversion proper; may throw std::bad_alloc. The directories are
// removed, with all in them, when it returns or throws.
void ConvertOrThrow(const ConversionRequest& request, Conversion& result) {
  const std::string shpName = PlainFileName(request.shp.name);
  if (shpName.empty()) {
    result.failure = "\"" + request.shp.name + "\" cannot be used as a file name";
    return;
  }
  std::string error;
  // The input and the loader's work directory apart, so that no input can
  // take the name of the loader's temporary file.
  std::unique_ptr<fileimport::PrivateTempDir> inputDir =
      fileimport::PrivateTempDir::Create("shp-input", error);
  std::unique_ptr<fileimport::PrivateTempDir> workDir =
      inputDir ? fileimport::PrivateTempDir::Create("shp-work", error) : nullptr;
  if (!workDir) {
    result.failure = error;
    return;
  }
  const std::string shown = inputDir->path().string();
  const fs::path input = inputDir->path() / shpName;
  if (!WriteFile(input, request.shp.bytes)) {
    result.failure = shpName + ": cannot be put in the module's memory";
    return;
  }
  for (const InputFile& bitmap : request.bitmaps) {
    const std::string name = PlainFileName(bitmap.name);
    // A bitmap may not replace the model; one without a usable name cannot
    // be found by any material either.
    if (name.empty() || name == shpName) continue;
    if (!WriteFile(inputDir->path() / name, bitmap.bytes)) {
      result.warnings.push_back(name + ": cannot be put in the module's memory");
    }
  }

  fileimport::ImportRequest importRequest;
  importRequest.input = input.string();
  importRequest.dropDebris = request.dropDebris;
  importRequest.workDir = workDir->path();
  model::Model model;
  writers::FileObjects objects;
  fileimport::ImportReport report;
  const bool imported = fileimport::ImportShp(importRequest, model, report, &objects);
  for (fileimport::Message& message : report.messages) {
    message.text = WithoutDirectory(std::move(message.text), shown);
    result.messages.push_back(std::move(message));
  }
  // Not even the failure's text fitted: the caller's handler says it.
  if (!imported && report.outOfMemory && report.failure.empty()) throw std::bad_alloc();
  if (!imported) {
    result.failure = WithoutDirectory(report.failure, shown);
    return;
  }

  // Named after the input, as shpconv names it; nothing is written there.
  const fileimport::OutputFormat& glb = *fileimport::FormatNamed("glb");
  const fs::path output = inputDir->path() / fs::path(shpName).replace_extension(glb.extension);
  fileimport::ExportResult exported =
      fileimport::ExportModel(model, glb, output, inputDir->path(), &objects);
  for (const std::string& warning : exported.warnings) {
    result.warnings.push_back(WithoutDirectory(warning, shown));
  }
  result.texturesWanted = exported.texturesWanted;
  result.texturesFound = exported.texturesFound;
  Summarise(model, objects, result);
  if (!exported.error.empty() || exported.files.size() != 1) {
    result.failure = shpName + ": " + (exported.error.empty() ? "no GLB written" : exported.error);
    return;
  }
  result.glb = std::move(exported.files.front().bytes);
  result.converted = true;
}

}  // namespace

std::string PlainFileName(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  std::string plain = slash == std::string::npos ? name : name.substr(slash + 1);
  if (plain == "." || plain == "..") plain.clear();
  return plain;
}

Conversion Convert(const ConversionRequest& request) noexcept {
  Conversion result;
  // The handlers' texts are made first: a handler that needed memory would
  // end the module.
  std::string noMemory, unexpected;
  try {
    noMemory = "not enough memory to convert the file";
    unexpected = "the conversion failed unexpectedly";
  } catch (const std::bad_alloc&) {
    return result;
  }
  try {
    ConvertOrThrow(request, result);
  } catch (const std::bad_alloc&) {
    // What the conversion holds is given back first, so that the message
    // below has room.
    result = Conversion();
    result.failure.swap(noMemory);
  } catch (...) {
    result = Conversion();
    result.failure.swap(unexpected);
  }
  return result;
}

}  // namespace web
