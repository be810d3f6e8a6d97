/*
 * Turns a finished import into the arrays and strings that the result owns. Messages are moved in
 * first, whatever the outcome; a failed import then adds only its failure text. On success
 * materials, meshes and objects follow in that order, because a mesh's material index is checked
 * against the material count and each object writes its own index and corner records back into
 * meshes already flattened.
 */
#include "shpimport/ImportResult.h"

#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "fileimport/BitmapLookup.h"
#include "writers/GltfText.h"

namespace shpimport {
namespace {

namespace fs = std::filesystem;

// A size above the largest int is held at that limit, as a plain cast could turn it negative.
int ClampedCount(std::size_t size) {
  constexpr std::size_t kLimit = static_cast<std::size_t>(std::numeric_limits<int>::max());
  return static_cast<int>(size < kLimit ? size : kLimit);
}

// With two materials, index 1 is kept while 2 and any negative index become -1.
shpimport_result::Mesh FlattenMesh(const model::Mesh& source, std::size_t materialCount) {
  shpimport_result::Mesh mesh;
  mesh.name = source.name;
  // An index that names no material is as good as none to the caller.
  mesh.material =
      source.materialIndex >= 0 && static_cast<std::size_t>(source.materialIndex) < materialCount
          ? source.materialIndex
          : -1;
  mesh.vertexCount = ClampedCount(source.vertices.size());
  mesh.triangleCount = ClampedCount(source.triangles.size());
  mesh.positions.reserve(source.vertices.size() * 3);
  mesh.uvs.reserve(source.vertices.size() * 2);
  for (const model::Vertex& vertex : source.vertices) {
    mesh.positions.insert(mesh.positions.end(), {vertex.x, vertex.y, vertex.z});
    mesh.uvs.insert(mesh.uvs.end(), {vertex.u, vertex.v});
  }
  mesh.triangles.reserve(source.triangles.size() * 3);
  for (const model::Triangle& triangle : source.triangles) {
    mesh.triangles.insert(mesh.triangles.end(), std::begin(triangle.index),
                          std::end(triangle.index));
  }
  return mesh;
}

// An empty string stands both for having no folder to search and for a bitmap that was not found.
std::string FindBitmapUtf8(const fileimport::BitmapFolder* folder, const std::string& bitmap) {
  if (!folder) return {};
  const fs::path found = folder->Find(bitmap);
  return found.empty() ? std::string() : found.u8string();
}

}  // namespace

void FillResult(const model::Model& model, const writers::FileObjects& objects,
                fileimport::ImportReport&& report, bool imported,
                const std::string& inputDirectoryUtf8, shpimport_result& result) {
  result.messageTexts = std::move(report.messages);
  result.messages.reserve(result.messageTexts.size());
  for (const fileimport::Message& message : result.messageTexts) {
    // These pointers borrow from messageTexts, which must therefore be complete before this loop
    // and stay unchanged for as long as the messages are used.
    result.messages.push_back({message.caption.c_str(), message.text.c_str(), message.style});
  }
  // Not even the failure's text fitted: the caller's handler says it.
  if (!imported && report.outOfMemory && report.failure.empty()) throw std::bad_alloc();
  if (!imported) {
    SetFailure(result, report.failure.c_str());
    return;
  }
  // The input's folder is listed once for all the materials.
  std::optional<fileimport::BitmapFolder> folder;
  if (!inputDirectoryUtf8.empty()) folder.emplace(fs::u8path(inputDirectoryUtf8));
  const fileimport::BitmapFolder* bitmaps = folder ? &*folder : nullptr;
  result.materials.reserve(model.materials.size());
  for (const model::Material& source : model.materials) {
    result.materials.push_back(
        {source.name, source.diffuseTexture, FindBitmapUtf8(bitmaps, source.diffuseTexture)});
  }
  result.meshes.reserve(model.meshes.size());
  for (const model::Mesh& source : model.meshes) {
    result.meshes.push_back(FlattenMesh(source, model.materials.size()));
  }
  result.objects.reserve(objects.size());
  for (const writers::FileObject& source : objects) {
    shpimport_result::Object object;
    object.name = writers::Latin1AsUtf8(source.name);
    object.number = source.number;
    for (int i = 0; i < 3; ++i) object.origin[i] = source.origin[i];
    for (std::size_t i = 0; i < source.meshes.size(); ++i) {
      const std::size_t mesh = source.meshes[i];
      // A mesh number beyond the flattened meshes is passed over; the object itself is still
      // added.
      if (mesh >= result.meshes.size()) continue;
      shpimport_result::Mesh& target = result.meshes[mesh];
      // The object is appended only after this loop, so the present size is the index it will get:
      // 0 for the first. A mesh listed by several objects keeps the last one's index.
      target.object = ClampedCount(result.objects.size());
      // Only a full set of corners stands for the mesh's triangles.
      if (i < source.cornerRecords.size() &&
          source.cornerRecords[i].size() == target.triangles.size()) {
        target.cornerRecords = source.cornerRecords[i];
      }
    }
    result.objects.push_back(std::move(object));
  }
  // Set last, so that an exception on the way here never leaves a half-filled result marked as
  // good by this function.
  result.ok = true;
}

void SetFailure(shpimport_result& result, const char* text) noexcept {
  result.ok = false;
  // Storing the text can throw, and an exception leaving a noexcept function would end the
  // process.
  try {
    result.failure = text;
    // Taken after the assignment, which may move the string's buffer.
    result.failureText = result.failure.c_str();
  } catch (...) {
    result.failureText = "not enough memory to say why the import failed";
  }
}

}  // namespace shpimport
