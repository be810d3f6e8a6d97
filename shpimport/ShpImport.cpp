// The C entries: each one catches everything, and takes a null result as a
// result with nothing in it.
#include "shpimport/shpimport.h"

#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "fileimport/ImportShp.h"
#include "fileimport/PathText.h"
#include "fileimport/PrivateTempDir.h"
#include "fileimport/RegularFile.h"
#include "shpimport/ImportResult.h"
#include "shpimport/Parts.h"

namespace {

namespace fs = std::filesystem;

// The directory the input's bitmaps are looked for in, in UTF-8.
std::string InputDirectoryUtf8(const std::string& pathUtf8) {
  // The error_code overload reports failure instead of throwing; the path as given then stands in.
  // "ship.shp" in current directory /data gives "/data", but after the fallback an empty string,
  // as a bare file name has no parent.
  std::error_code code;
  const fs::path input = fs::u8path(pathUtf8);
  fs::path absolute = fs::absolute(input, code);
  if (code) absolute = input;
  // Relies on C++17: from C++20 on u8string returns a std::u8string, which does not convert to
  // std::string.
  return absolute.parent_path().u8string();
}

// Reports success or refusal through `result` alone and lets exceptions pass to shpimport_open.
// The null test has to come first, since a std::string cannot be built from a null pointer, and
// the UTF-8 test before the fs::u8path calls, which expect UTF-8.
void Import(const char* pathUtf8, bool dropDebris, shpimport_result& result) {
  if (!pathUtf8 || !*pathUtf8) {
    shpimport::SetFailure(result, "no file was named");
    return;
  }
  const std::string path = pathUtf8;
  if (!fileimport::IsValidPathText(path)) {
    shpimport::SetFailure(result, (path + ": the path is not valid UTF-8").c_str());
    return;
  }
  // Asked before anything is made or opened: opening a named pipe would
  // wait for a writer. A missing file is the loader's to tell.
  std::string notRegular;
  if (!fileimport::CheckRegularFile(fs::u8path(path), path, notRegular)) {
    shpimport::SetFailure(result, notRegular.c_str());
    return;
  }
  std::string failure;
  // Removed, with all the import left there, before the result goes back.
  const std::unique_ptr<fileimport::PrivateTempDir> workDir =
      fileimport::PrivateTempDir::Create("shpimport", failure);
  if (!workDir) {
    shpimport::SetFailure(result, (path + ": " + failure).c_str());
    return;
  }
  fileimport::ImportRequest request;
  // A name the loader cannot open by is read from a copy in the private
  // directory; messages name the file as the caller did.
  request.input = path;
  request.dropDebris = dropDebris;
  request.workDir = workDir->path();
  model::Model model;
  writers::FileObjects objects;
  fileimport::ImportReport report;
  const bool imported = fileimport::ImportShp(request, model, report, &objects);
  // Runs after a failed import too, with `imported` telling the two apart. The report is moved
  // from and must not be read afterwards. Model and objects end with this function, so the result
  // must not keep pointers into them.
  shpimport::FillResult(model, objects, std::move(report), imported, InputDirectoryUtf8(path),
                        result);
}

// `items` names the list as a pointer to member and Item is deduced from it, so one range check
// serves lists of different types. A null result, a negative index or one past the end gives null:
// with 3 items, 0 to 2 are found and 3 is not. The pointer goes into the vector itself and holds
// until that list changes.
template <typename Item>
const Item* ItemAt(const shpimport_result* result, int index,
                   const std::vector<Item> shpimport_result::*items) {
  if (!result || index < 0) return nullptr;
  const std::vector<Item>& list = result->*items;
  return static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)]
                                                       : nullptr;
}

const shpimport_result::Material* MaterialAt(const shpimport_result* result, int index) {
  return ItemAt(result, index, &shpimport_result::materials);
}

const shpimport_result::Mesh* MeshAt(const shpimport_result* result, int index) {
  return ItemAt(result, index, &shpimport_result::meshes);
}

const shpimport_result::Object* ObjectAt(const shpimport_result* result, int index) {
  return ItemAt(result, index, &shpimport_result::objects);
}

// Clamps instead of letting the cast wrap: with a 32-bit int, 3000000000 items give 2147483647, so
// an index below the count still fits an int.
int CountOf(std::size_t size) {
  constexpr std::size_t kLimit = static_cast<std::size_t>(std::numeric_limits<int>::max());
  return static_cast<int>(size < kLimit ? size : kLimit);
}

// Copies the numbers but borrows the arrays: the pointers go into the part's own vectors, so a
// view must not be used once its part is destroyed or one of those vectors reallocates.
shpimport_part ViewOf(const shpimport::Part& part) {
  shpimport_part view;
  view.mesh = part.mesh;
  view.object = part.object;
  // The vectors are flat, hence the divisions: 12 position floats are 4 vertices, 10 edge entries
  // are 5 edges.
  view.vertex_count = CountOf(part.positions.size() / 3);
  view.face_count = CountOf(part.faceStarts.size());
  view.edge_count = CountOf(part.edges.size() / 2);
  view.slot_count = CountOf(part.slotMaterials.size());
  view.dropped = part.dropped;
  // data() of an empty vector may or may not be null, so the host has to go by the counts.
  view.positions = part.positions.data();
  view.corner_vertices = part.cornerVertices.data();
  view.corner_edges = part.cornerEdges.data();
  view.corner_uvs = part.cornerUvs.data();
  view.face_starts = part.faceStarts.data();
  view.face_sizes = part.faceSizes.data();
  view.face_slots = part.faceSlots.data();
  view.edges = part.edges.data();
  view.slot_materials = part.slotMaterials.data();
  return view;
}

// Old parts and views go first, so a failure leaves none behind that could be taken for the new
// layout's. On false, partsFailure holds the reason.
bool BuildParts(shpimport_result& result, int layout) {
  result.parts.clear();
  result.partViews.clear();
  result.partsFailure.clear();
  if (!result.ok) {
    result.partsFailure = "the import has no model";
    return false;
  }
  if (!shpimport::BuildParts(result, layout, result.parts, result.partsFailure)) {
    // The builder may stop at a later mesh with earlier parts already made; partViews is still
    // empty here.
    result.parts.clear();
    return false;
  }
  // Refused rather than clamped as CountOf would do, so the count the host gets is exact.
  if (result.parts.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    result.parts.clear();
    result.partsFailure = "too many parts";
    return false;
  }
  // Views are taken once the list of parts is final and in its order, so an index means the same
  // part in both lists.
  result.partViews.reserve(result.parts.size());
  for (const shpimport::Part& part : result.parts) result.partViews.push_back(ViewOf(part));
  return true;
}

}  // namespace

extern "C" {

SHPIMPORT_API int shpimport_version(void) {
  return SHPIMPORT_VERSION;
}

SHPIMPORT_API shpimport_result* shpimport_open(const char* path_utf8, int drop_debris) {
  shpimport_result* result = new (std::nothrow) shpimport_result;
  if (!result) return nullptr;
  try {
    Import(path_utf8, drop_debris != 0, *result);
  } catch (const std::bad_alloc&) {
    // Nothing half-made is handed out.
    result->materials.clear();
    result->meshes.clear();
    result->objects.clear();
    shpimport::SetFailure(*result, "not enough memory to import the file");
  } catch (...) {
    // The same clean-up for whatever else was thrown, as an exception must not unwind into a
    // caller that may not be C++. Messages already in the result stay.
    result->materials.clear();
    result->meshes.clear();
    result->objects.clear();
    shpimport::SetFailure(*result, "the import failed unexpectedly");
  }
  return result;
}

SHPIMPORT_API void shpimport_free(shpimport_result* result) {
  delete result;
}

SHPIMPORT_API int shpimport_ok(const shpimport_result* result) {
  return result && result->ok ? 1 : 0;
}

SHPIMPORT_API const char* shpimport_failure(const shpimport_result* result) {
  return result ? result->failureText : nullptr;
}

SHPIMPORT_API int shpimport_message_count(const shpimport_result* result) {
  return result ? CountOf(result->messages.size()) : 0;
}

SHPIMPORT_API const shpimport_message* shpimport_message_at(const shpimport_result* result,
                                                            int index) {
  return ItemAt(result, index, &shpimport_result::messages);
}

SHPIMPORT_API int shpimport_material_count(const shpimport_result* result) {
  return result ? CountOf(result->materials.size()) : 0;
}

SHPIMPORT_API const char* shpimport_material_name(const shpimport_result* result, int index) {
  const shpimport_result::Material* material = MaterialAt(result, index);
  return material ? material->name.c_str() : nullptr;
}

SHPIMPORT_API const char* shpimport_material_bitmap(const shpimport_result* result, int index) {
  const shpimport_result::Material* material = MaterialAt(result, index);
  return material ? material->bitmap.c_str() : nullptr;
}

SHPIMPORT_API const char* shpimport_material_bitmap_path(const shpimport_result* result,
                                                         int index) {
  const shpimport_result::Material* material = MaterialAt(result, index);
  // An empty path becomes null here, whereas shpimport_material_bitmap hands out an empty name as
  // "".
  return material && !material->bitmapPath.empty() ? material->bitmapPath.c_str() : nullptr;
}

SHPIMPORT_API int shpimport_mesh_count(const shpimport_result* result) {
  return result ? CountOf(result->meshes.size()) : 0;
}

SHPIMPORT_API const char* shpimport_mesh_name(const shpimport_result* result, int index) {
  const shpimport_result::Mesh* mesh = MeshAt(result, index);
  return mesh ? mesh->name.c_str() : nullptr;
}

SHPIMPORT_API int shpimport_mesh_material(const shpimport_result* result, int index) {
  const shpimport_result::Mesh* mesh = MeshAt(result, index);
  // -1 stands both for a mesh without a material and for a bad index; shpimport_mesh_count tells
  // them apart.
  return mesh ? mesh->material : -1;
}

SHPIMPORT_API int shpimport_mesh_vertex_count(const shpimport_result* result, int index) {
  const shpimport_result::Mesh* mesh = MeshAt(result, index);
  return mesh ? mesh->vertexCount : 0;
}

SHPIMPORT_API const float* shpimport_mesh_positions(const shpimport_result* result, int index) {
  const shpimport_result::Mesh* mesh = MeshAt(result, index);
  return mesh ? mesh->positions.data() : nullptr;
}

SHPIMPORT_API const float* shpimport_mesh_uvs(const shpimport_result* result, int index) {
  const shpimport_result::Mesh* mesh = MeshAt(result, index);
  return mesh ? mesh->uvs.data() : nullptr;
}

SHPIMPORT_API int shpimport_mesh_triangle_count(const shpimport_result* result, int index) {
  const shpimport_result::Mesh* mesh = MeshAt(result, index);
  return mesh ? mesh->triangleCount : 0;
}

SHPIMPORT_API const uint16_t* shpimport_mesh_triangles(const shpimport_result* result, int index) {
  const shpimport_result::Mesh* mesh = MeshAt(result, index);
  return mesh ? mesh->triangles.data() : nullptr;
}

SHPIMPORT_API int shpimport_object_count(const shpimport_result* result) {
  return result ? CountOf(result->objects.size()) : 0;
}

SHPIMPORT_API const char* shpimport_object_name(const shpimport_result* result, int index) {
  const shpimport_result::Object* object = ObjectAt(result, index);
  return object ? object->name.c_str() : nullptr;
}

SHPIMPORT_API int shpimport_object_number(const shpimport_result* result, int index) {
  const shpimport_result::Object* object = ObjectAt(result, index);
  return object ? object->number : -1;
}

SHPIMPORT_API int shpimport_object_origin(const shpimport_result* result, int index, float xyz[3]) {
  const shpimport_result::Object* object = ObjectAt(result, index);
  // An array parameter is really a pointer, so xyz can be null. Both tests come before the first
  // write.
  if (!object || !xyz) return 0;
  for (int i = 0; i < 3; ++i) xyz[i] = object->origin[i];
  return 1;
}

SHPIMPORT_API int shpimport_mesh_object(const shpimport_result* result, int mesh) {
  const shpimport_result::Mesh* found = MeshAt(result, mesh);
  return found ? found->object : -1;
}

SHPIMPORT_API const int32_t* shpimport_mesh_corner_records(const shpimport_result* result,
                                                           int index) {
  const shpimport_result::Mesh* mesh = MeshAt(result, index);
  // Tested for empty explicitly, because data() of an empty vector need not be null.
  return mesh && !mesh->cornerRecords.empty() ? mesh->cornerRecords.data() : nullptr;
}

// 0 is a success with no parts, as for an import without meshes; -1 alone means failure.
SHPIMPORT_API int shpimport_build_parts(shpimport_result* result, int layout) {
  if (!result) return -1;
  try {
    const bool built = BuildParts(*result, layout);
    // Taken after the build, since assigning to partsFailure can move its characters.
    result->partsFailureText = result->partsFailure.c_str();
    return built ? CountOf(result->partViews.size()) : -1;
  } catch (const std::bad_alloc&) {
    // A literal needs no allocation, which matters when memory has just run out.
    result->partsFailureText = "not enough memory to build the parts";
  } catch (...) {
    result->partsFailureText = "building the parts failed unexpectedly";
  }
  // Reached from the handlers alone. The exception may have struck between filling the parts and
  // finishing their views, so both lists are emptied and shpimport_part_at then gives null.
  result->parts.clear();
  result->partViews.clear();
  return -1;
}

SHPIMPORT_API const shpimport_part* shpimport_part_at(const shpimport_result* result, int index) {
  return ItemAt(result, index, &shpimport_result::partViews);
}

SHPIMPORT_API const char* shpimport_parts_failure(const shpimport_result* result) {
  // A null result gives "" here but null from shpimport_failure.
  return result ? result->partsFailureText : "";
}

}  // extern "C"
