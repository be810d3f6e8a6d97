// libshpimport's C interface on arbitrary bytes: the bytes after the first
// are the file opened; bit 0 of the first byte answers the debris question
// (set: Yes). Every accessor is read to its end; nothing may crash, read
// outside what the result holds, or hand out an inconsistent model.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "shpimport/shpimport.h"
#include "testsupport/FileBytes.h"

namespace {

constexpr char kInputName[] = "shpimport-fuzz-input.shp";

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// Reads every byte of the string, so that the sanitizer sees a bad one.
std::size_t Length(const char* text) {
  Require(text != nullptr);
  return std::strlen(text);
}

void ReadAll(const shpimport_result* result, const std::string& directory) {
  const bool ok = shpimport_ok(result) != 0;
  Length(shpimport_failure(result));
  const int messages = shpimport_message_count(result);
  for (int i = 0; i < messages; ++i) {
    const shpimport_message* message = shpimport_message_at(result, i);
    Require(message != nullptr);
    Length(message->caption);
    Length(message->text);
  }
  Require(shpimport_message_at(result, messages) == nullptr);
  // A refusal gives a reason.
  Require(ok || messages > 0 || *shpimport_failure(result) != '\0');

  const int materials = shpimport_material_count(result);
  Require(ok || materials == 0);
  for (int i = 0; i < materials; ++i) {
    Length(shpimport_material_name(result, i));
    Length(shpimport_material_bitmap(result, i));
    // A bitmap found (the input itself, or a file libFuzzer wrote beside
    // it) lies in the input's directory: no name leads out of it.
    const char* found = shpimport_material_bitmap_path(result, i);
    if (found) {
      const std::string path = found;
      Require(path.compare(0, directory.size(), directory) == 0 &&
              path.find('/', directory.size()) == std::string::npos);
    }
  }
  const int meshes = shpimport_mesh_count(result);
  Require(ok || meshes == 0);
  float sum = 0;
  for (int i = 0; i < meshes; ++i) {
    Length(shpimport_mesh_name(result, i));
    const int material = shpimport_mesh_material(result, i);
    Require(material >= -1 && material < materials);
    const int vertices = shpimport_mesh_vertex_count(result, i);
    const int triangles = shpimport_mesh_triangle_count(result, i);
    Require(vertices >= 0 && triangles >= 0);
    const float* positions = shpimport_mesh_positions(result, i);
    const float* uvs = shpimport_mesh_uvs(result, i);
    const std::uint16_t* corners = shpimport_mesh_triangles(result, i);
    Require(vertices == 0 || (positions && uvs));
    Require(triangles == 0 || corners);
    for (int v = 0; v < 3 * vertices; ++v) sum += positions[v];
    for (int v = 0; v < 2 * vertices; ++v) sum += uvs[v];
    for (int c = 0; c < 3 * triangles; ++c) Require(corners[c] < vertices);
  }
  Require(shpimport_mesh_name(result, meshes) == nullptr);
  // Keeps the reads.
  volatile float kept = sum;
  (void)kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (!testsupport::WriteFileBytes(kInputName, data + 1, size - 1)) return 0;

  shpimport_result* result = shpimport_open(kInputName, data[0] & 1);
  Require(result != nullptr);
  // The directory bitmaps are looked for in, with its separator.
  static const std::string directory = std::filesystem::current_path().string() + "/";
  ReadAll(result, directory);
  shpimport_free(result);
  std::remove(kInputName);
  return 0;
}
