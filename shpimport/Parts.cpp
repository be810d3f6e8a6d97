#include "shpimport/Parts.h"

#include <cstddef>
#include <utility>

#include "shpimport/ImportResult.h"

namespace shpimport {
namespace {

using Mesh = shpimport_result::Mesh;

// Finds each face side's edge, numbering edges as they first appear: an
// open-addressing table over (lower vertex, higher vertex), both below
// 65536 (a part's vertices are a mesh's or a vertex list's, both counted in
// 16 bits), packed into one 32-bit key.
class EdgeTable {
 public:
  explicit EdgeTable(std::size_t corners) {
    std::size_t size = 16;
    while (size < corners) size *= 2;
    slots_.assign(size, Slot{kEmpty, 0});
    mask_ = size - 1;
  }

  std::int32_t Find(std::int32_t a, std::int32_t b, std::vector<std::int32_t>& edges) {
    if (a > b) std::swap(a, b);
    const std::uint32_t key = (static_cast<std::uint32_t>(a) << 16) | static_cast<std::uint32_t>(b);
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B1u) >> 8) & mask_;
    while (slots_[slot].key != kEmpty) {
      if (slots_[slot].key == key) return slots_[slot].edge;
      slot = (slot + 1) & mask_;
    }
    const std::int32_t edge = static_cast<std::int32_t>(edges.size() / 2);
    slots_[slot] = Slot{key, edge};
    edges.push_back(a);
    edges.push_back(b);
    return edge;
  }

 private:
  // No edge has a lower vertex of 65535: its higher one would be above it.
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  struct Slot {
    std::uint32_t key;
    std::int32_t edge;
  };
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

void AddTurned(std::vector<float>& positions, float x, float y, float z) {
  positions.insert(positions.end(), {x, -z, y});
}

// The faces, their edges and their slots, once the corners are in place;
// `runs` holds each mesh's material and kept face count, in order.
void FinishPart(const std::vector<std::pair<int, int>>& runs, Part& part) {
  const std::size_t corners = part.cornerVertices.size();
  const std::size_t faces = corners / 3;
  part.faceStarts.resize(faces);
  part.faceSizes.assign(faces, 3);
  for (std::size_t face = 0; face < faces; ++face) {
    part.faceStarts[face] = static_cast<std::int32_t>(3 * face);
  }
  EdgeTable table(corners);
  part.cornerEdges.resize(corners);
  part.edges.reserve(corners);
  for (std::size_t face = 0; face < faces; ++face) {
    const std::int32_t* v = &part.cornerVertices[3 * face];
    for (int k = 0; k < 3; ++k) {
      part.cornerEdges[3 * face + k] = table.Find(v[k], v[(k + 1) % 3], part.edges);
    }
  }
  // A slot per material the runs name, in order, an empty one (-1) for a
  // run without beside one with; none when no run has a material.
  bool anyMaterial = false;
  for (const auto& run : runs) anyMaterial = anyMaterial || run.first >= 0;
  part.faceSlots.assign(faces, 0);
  if (!anyMaterial) return;
  std::size_t face = 0;
  for (const auto& run : runs) {
    std::int32_t slot = 0;
    while (static_cast<std::size_t>(slot) < part.slotMaterials.size() &&
           part.slotMaterials[static_cast<std::size_t>(slot)] != run.first) {
      ++slot;
    }
    if (static_cast<std::size_t>(slot) == part.slotMaterials.size()) {
      part.slotMaterials.push_back(run.first);
    }
    for (int i = 0; i < run.second; ++i) part.faceSlots[face++] = slot;
  }
}

bool HasVertices(const Mesh& mesh) {
  for (const std::uint16_t index : mesh.triangles) {
    if (index >= mesh.vertexCount) return false;
  }
  return true;
}

// One part per host mesh: its welded vertices as they are, triangles whose
// corners welded together left out.
bool MeshPart(const shpimport_result& result, std::size_t index, Part& part, std::string& failure) {
  const Mesh& mesh = result.meshes[index];
  if (!HasVertices(mesh)) {
    failure = "mesh " + mesh.name + " refers to a vertex it does not have";
    return false;
  }
  part.mesh = static_cast<int>(index);
  part.object = mesh.object;
  part.positions.reserve(mesh.positions.size());
  for (std::size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
    AddTurned(part.positions, mesh.positions[i], mesh.positions[i + 1], mesh.positions[i + 2]);
  }
  part.cornerVertices.reserve(mesh.triangles.size());
  part.cornerUvs.reserve(2 * mesh.triangles.size());
  int kept = 0;
  for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    const std::uint16_t* t = &mesh.triangles[i];
    if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0]) {
      ++part.dropped;
      continue;
    }
    ++kept;
    for (int k = 0; k < 3; ++k) {
      part.cornerVertices.push_back(t[k]);
      part.cornerUvs.push_back(mesh.uvs[2u * t[k]]);
      part.cornerUvs.push_back(mesh.uvs[2u * t[k] + 1]);
    }
  }
  FinishPart({{mesh.material, kept}}, part);
  return true;
}

// One part per file object of all its meshes, on the file's own vertex
// records: one vertex per record a kept corner names, in record order, from
// the object's origin; a triangle that names one record twice left out.
bool ObjectPart(const shpimport_result& result, std::size_t object,
                const std::vector<std::size_t>& meshes, Part& part, std::string& failure) {
  std::size_t corners = 0;
  std::int32_t span = 0;
  for (const std::size_t index : meshes) {
    const Mesh& mesh = result.meshes[index];
    if (mesh.cornerRecords.size() != mesh.triangles.size()) {
      failure = "mesh " + mesh.name + " comes without the file's vertex records";
      return false;
    }
    if (!HasVertices(mesh)) {
      failure = "mesh " + mesh.name + " refers to a vertex it does not have";
      return false;
    }
    for (const std::int32_t record : mesh.cornerRecords) {
      // A vertex list counts its records in 16 bits.
      if (record < 0 || record > 0xFFFF) {
        failure = "mesh " + mesh.name + " names a vertex record the file cannot have";
        return false;
      }
      if (record >= span) span = record + 1;
    }
    corners += mesh.triangles.size();
  }
  part.mesh = static_cast<int>(meshes.front());
  part.object = static_cast<int>(object);
  // Each record's position is that of the last kept corner naming it (all
  // corners of a record share it).
  struct Source {
    const Mesh* mesh = nullptr;
    std::uint16_t vertex = 0;
  };
  std::vector<Source> sourceOf(static_cast<std::size_t>(span));
  std::vector<std::int32_t> named;
  named.reserve(corners);
  part.cornerUvs.reserve(2 * corners);
  std::vector<std::pair<int, int>> runs;
  for (const std::size_t index : meshes) {
    const Mesh& mesh = result.meshes[index];
    int kept = 0;
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
      const std::int32_t* r = &mesh.cornerRecords[i];
      if (r[0] == r[1] || r[1] == r[2] || r[2] == r[0]) {
        ++part.dropped;
        continue;
      }
      ++kept;
      for (int k = 0; k < 3; ++k) {
        const std::uint16_t vertex = mesh.triangles[i + k];
        sourceOf[static_cast<std::size_t>(r[k])] = {&mesh, vertex};
        named.push_back(r[k]);
        part.cornerUvs.push_back(mesh.uvs[2u * vertex]);
        part.cornerUvs.push_back(mesh.uvs[2u * vertex + 1]);
      }
    }
    runs.emplace_back(mesh.material, kept);
  }
  const float* origin = result.objects[object].origin;
  std::vector<std::int32_t> vertexOf(static_cast<std::size_t>(span), -1);
  std::int32_t count = 0;
  for (std::size_t record = 0; record < sourceOf.size(); ++record) {
    const Source& source = sourceOf[record];
    if (!source.mesh) continue;
    vertexOf[record] = count++;
    const float* p = &source.mesh->positions[3u * source.vertex];
    AddTurned(part.positions, p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]);
  }
  part.cornerVertices.resize(named.size());
  for (std::size_t i = 0; i < named.size(); ++i) {
    part.cornerVertices[i] = vertexOf[static_cast<std::size_t>(named[i])];
  }
  FinishPart(runs, part);
  return true;
}

}  // namespace

bool BuildParts(const shpimport_result& result, int layout, std::vector<Part>& parts,
                std::string& failure) {
  parts.clear();
  if (layout == SHPIMPORT_PARTS_MESHES) {
    parts.resize(result.meshes.size());
    for (std::size_t mesh = 0; mesh < result.meshes.size(); ++mesh) {
      if (!MeshPart(result, mesh, parts[mesh], failure)) return false;
    }
    return true;
  }
  if (layout != SHPIMPORT_PARTS_OBJECTS) {
    failure = "no such layout of parts";
    return false;
  }
  std::vector<std::vector<std::size_t>> meshesOf(result.objects.size());
  for (std::size_t mesh = 0; mesh < result.meshes.size(); ++mesh) {
    const int object = result.meshes[mesh].object;
    if (object < 0 || static_cast<std::size_t>(object) >= meshesOf.size()) {
      failure =
          "mesh " + result.meshes[mesh].name + " belongs to an object the import does not have";
      return false;
    }
    meshesOf[static_cast<std::size_t>(object)].push_back(mesh);
  }
  for (std::size_t object = 0; object < meshesOf.size(); ++object) {
    if (meshesOf[object].empty()) continue;
    parts.emplace_back();
    if (!ObjectPart(result, object, meshesOf[object], parts.back(), failure)) return false;
  }
  return true;
}

}  // namespace shpimport
