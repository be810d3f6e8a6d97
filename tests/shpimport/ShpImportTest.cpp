// The C interface of libshpimport against the import it wraps: the same
// model and messages as fileimport::ImportShp gives, the bitmaps found
// beside the input, refusals, bad arguments, two threads at once, and no
// trace left in the current or the temporary directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "fileimport/BitmapLookup.h"
#include "fileimport/ImportShp.h"
#include "fileimport/PrivateTempDir.h"
#include "shpimport/shpimport.h"
#include "testsupport/AllocationFailure.h"
#include "testsupport/ExpectedBoxes.h"
#include "testsupport/FileBytes.h"
#include "testsupport/PartsModel.h"
#include "testsupport/ScopedWorkDir.h"
#include "testsupport/ShpWriter.h"

namespace {

namespace fs = std::filesystem;

// Set by the build through SHP_EXAMPLES_DIR. The tests read and copy the files here but write
// their own under the fixture's `dir`, so a run leaves the examples unchanged.
const fs::path kExamples = SHP_EXAMPLES_DIR;

// One mesh as flat arrays: three floats a vertex in `positions`, two in `uvs`, three vertex
// indices a triangle in `triangles`. A material of -1 stands for no material.
struct MeshData {
  std::string name;
  int material = -1;
  std::vector<float> positions;
  std::vector<float> uvs;
  std::vector<std::uint16_t> triangles;

  // Floats compare exactly, with no tolerance, since both sides come from the same import and must
  // agree to the bit. A field added to the struct has to go into both ties, or a difference in it
  // passes unnoticed.
  bool operator==(const MeshData& other) const {
    return std::tie(name, material, positions, uvs, triangles) ==
           std::tie(other.name, other.material, other.positions, other.uvs, other.triangles);
  }
};

// Everything an import hands out, in plain containers, so that two imports
// compare with == and a difference prints.
struct Snapshot {
  bool ok = false;
  std::string failure;
  std::vector<std::tuple<std::string, std::string, unsigned>> messages;
  // The path is an empty string where no bitmap was found. Both readers below have to keep to that
  // for their snapshots to compare equal.
  std::vector<std::tuple<std::string, std::string, std::string>> materials;  // name, bitmap, path
  std::vector<MeshData> meshes;

  // The vectors compare in order, so the same messages, materials or meshes in another sequence
  // count as a difference.
  bool operator==(const Snapshot& other) const {
    return std::tie(ok, failure, messages, materials, meshes) ==
           std::tie(other.ok, other.failure, other.messages, other.materials, other.meshes);
  }
};

// googletest finds this operator when an EXPECT_EQ on snapshots fails. Messages are printed in
// full, materials and meshes as counts, so two printouts that look alike can still differ in mesh
// data or material names.
std::ostream& operator<<(std::ostream& out, const Snapshot& snapshot) {
  out << (snapshot.ok ? "ok" : "refused") << " failure=\"" << snapshot.failure << "\" "
      << snapshot.messages.size() << " messages";
  for (const auto& message : snapshot.messages) {
    out << " [" << std::get<0>(message) << ": " << std::get<1>(message) << " / "
        << std::get<2>(message) << "]";
  }
  out << ", " << snapshot.materials.size() << " materials, " << snapshot.meshes.size() << " meshes";
  return out;
}

// Building a std::string from a null pointer is undefined, and the tests need to tell null from an
// empty string, so null gets a visible text of its own.
std::string Text(const char* text) {
  return text ? text : "<null>";
}

// Copies everything out of the result, so the snapshot stays valid after shpimport_free. It takes
// refused and null results too: their counts are 0 and the loops do not run, while a null result's
// failure reads as "<null>".
Snapshot Read(const shpimport_result* result) {
  Snapshot snapshot;
  snapshot.ok = shpimport_ok(result) != 0;
  snapshot.failure = Text(shpimport_failure(result));
  for (int i = 0; i < shpimport_message_count(result); ++i) {
    const shpimport_message* message = shpimport_message_at(result, i);
    snapshot.messages.emplace_back(Text(message->caption), Text(message->text), message->style);
  }
  for (int i = 0; i < shpimport_material_count(result); ++i) {
    // A null here means that no bitmap was found. It becomes an empty string, not "<null>", to
    // match the empty path that the direct import's lookup puts in the same place.
    const char* found = shpimport_material_bitmap_path(result, i);
    snapshot.materials.emplace_back(Text(shpimport_material_name(result, i)),
                                    Text(shpimport_material_bitmap(result, i)), found ? found : "");
  }
  for (int i = 0; i < shpimport_mesh_count(result); ++i) {
    MeshData mesh;
    mesh.name = Text(shpimport_mesh_name(result, i));
    mesh.material = shpimport_mesh_material(result, i);
    const auto vertices = static_cast<std::size_t>(shpimport_mesh_vertex_count(result, i));
    const float* positions = shpimport_mesh_positions(result, i);
    const float* uvs = shpimport_mesh_uvs(result, i);
    // The count is in vertices and the arrays are in floats: 4 vertices take 12 position floats
    // and 8 UV floats. The check keeps the pointers out of use for an empty mesh.
    if (vertices > 0) {
      mesh.positions.assign(positions, positions + 3 * vertices);
      mesh.uvs.assign(uvs, uvs + 2 * vertices);
    }
    const auto triangles = static_cast<std::size_t>(shpimport_mesh_triangle_count(result, i));
    const std::uint16_t* corners = shpimport_mesh_triangles(result, i);
    // Three indices a triangle, so 2 triangles copy 6 values. As above, the pointer is left alone
    // when there are none.
    if (triangles > 0) mesh.triangles.assign(corners, corners + 3 * triangles);
    snapshot.meshes.push_back(std::move(mesh));
  }
  return snapshot;
}

// Opens, copies and frees in one step. The check is an EXPECT because ASSERT macros need a
// function that returns void; after a null result the code still runs on, as Read and
// shpimport_free both take null.
Snapshot ThroughTheCInterface(const std::string& path, bool dropDebris) {
  shpimport_result* result = shpimport_open(path.c_str(), dropDebris ? 1 : 0);
  EXPECT_NE(result, nullptr);
  Snapshot snapshot = Read(result);
  shpimport_free(result);
  return snapshot;
}

// The same import run directly, as shpconv runs it.
Snapshot ThroughTheImport(const std::string& path, bool dropDebris) {
  // Builds the expected value for the C interface by calling the C++ import itself, with a private
  // work directory of its own, and flattens the model into the layout that Read produces.
  std::string error;
  const auto workDir = fileimport::PrivateTempDir::Create("shpimport-test", error);
  EXPECT_NE(workDir, nullptr) << error;
  fileimport::ImportRequest request;
  request.input = path;
  request.dropDebris = dropDebris;
  request.workDir = workDir->path();
  model::Model model;
  fileimport::ImportReport report;
  Snapshot snapshot;
  snapshot.ok = fileimport::ImportShp(request, model, report);
  snapshot.failure = report.failure;
  for (const fileimport::Message& message : report.messages) {
    snapshot.messages.emplace_back(message.caption, message.text, message.style);
  }
  // Leaves before looking at the model, so whatever it holds after a refusal stays out of the
  // snapshot. The C interface is expected to give no materials and no meshes in that case.
  if (!snapshot.ok) return snapshot;
  // The path is made absolute before its parent is taken: a bare "a.shp" has an empty parent path,
  // and the bitmaps would then not be named by absolute paths as the C interface names them.
  const fileimport::BitmapFolder folder(fs::absolute(path).parent_path());
  for (const model::Material& material : model.materials) {
    snapshot.materials.emplace_back(material.name, material.diffuseTexture,
                                    folder.Find(material.diffuseTexture).string());
  }
  for (const model::Mesh& source : model.meshes) {
    MeshData mesh;
    mesh.name = source.name;
    mesh.material = source.materialIndex;
    // The model keeps position and UV together in a vertex, the C interface hands them out as two
    // arrays. Splitting them here in vertex order gives x, y, z, x, y, z and u, v, u, v.
    for (const model::Vertex& vertex : source.vertices) {
      mesh.positions.insert(mesh.positions.end(), {vertex.x, vertex.y, vertex.z});
      mesh.uvs.insert(mesh.uvs.end(), {vertex.u, vertex.v});
    }
    for (const model::Triangle& triangle : source.triangles) {
      mesh.triangles.insert(mesh.triangles.end(), std::begin(triangle.index),
                            std::end(triangle.index));
    }
    snapshot.meshes.push_back(std::move(mesh));
  }
  return snapshot;
}

// Divides by 3 because `positions` holds three floats a vertex: 12 floats are 4 vertices.
std::size_t TotalVertices(const Snapshot& snapshot) {
  std::size_t total = 0;
  for (const MeshData& mesh : snapshot.meshes) total += mesh.positions.size() / 3;
  return total;
}

// Lists files and directories at every depth, but not `directory` itself. The iteration order is
// unspecified, so compare the result with an empty list or a single entry, or sort it first.
std::vector<fs::path> Entries(const fs::path& directory) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    entries.push_back(entry.path());
  }
  return entries;
}

// TMPDIR set to a directory of the test's for the object's lifetime.
class ScopedTmpDir {
 public:
  // The old value is copied into a string before setenv, as the pointer from getenv may no longer
  // be valid afterwards. The environment belongs to the whole process, so create this object
  // before starting a thread that may read TMPDIR, and let it outlive that thread.
  explicit ScopedTmpDir(const fs::path& path) {
    const char* previous = std::getenv("TMPDIR");
    hadPrevious_ = previous != nullptr;
    if (previous) previous_ = previous;
    setenv("TMPDIR", path.c_str(), 1);
  }
  ~ScopedTmpDir() {
    if (hadPrevious_) {
      setenv("TMPDIR", previous_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  // Tells a TMPDIR that was not set from one that was set to an empty string; the destructor
  // unsets the variable in the first case and puts the empty value back in the second.
  bool hadPrevious_ = false;
  std::string previous_;
};

// googletest makes a new fixture object for each test, so each one gets its own `dir` and the
// tests cannot see one another's files.
class ShpImportC : public ::testing::Test {
 protected:
  testsupport::ScopedWorkDir dir;
  // A file the loader takes for neither a plain nor a compressed one.
  fs::path Refused() {
    // The file is written again on each call, always under the same name. Call it before starting
    // threads that read it.
    const fs::path path = dir.path() / "refused.shp";
    testsupport::WriteFileText(path, "this is not a model file at all");
    return path;
  }
};

// Runs both files with debris kept and dropped, four comparisons in all. Success of the direct
// import is asserted first, because two refusals that look alike would also compare equal and
// prove nothing.
TEST_F(ShpImportC, GivesWhatTheImportGivesForTheCottage) {
  for (const char* name : {"cottage.shp", "cottage-packed.shp"}) {
    for (bool drop : {false, true}) {
      SCOPED_TRACE(std::string(name) + (drop ? ", debris dropped" : ", debris kept"));
      const std::string path = (kExamples / name).string();
      const Snapshot expected = ThroughTheImport(path, drop);
      ASSERT_TRUE(expected.ok) << expected;
      EXPECT_EQ(ThroughTheCInterface(path, drop), expected);
    }
  }
}

// Pins absolute numbers, which the comparison of the two interfaces cannot do, as both could be
// wrong in the same way. Dropping debris takes away one mesh of the six and 125 - 56 = 69
// vertices.
TEST_F(ShpImportC, TheCottageAsShpconvCountsIt) {
  const Snapshot kept = ThroughTheCInterface((kExamples / "cottage.shp").string(), false);
  const Snapshot dropped = ThroughTheCInterface((kExamples / "cottage.shp").string(), true);
  EXPECT_EQ(kept.meshes.size(), 6u);
  EXPECT_EQ(TotalVertices(kept), 125u);
  EXPECT_EQ(kept.materials.size(), 3u);
  EXPECT_EQ(dropped.meshes.size(), 5u);
  EXPECT_EQ(TotalVertices(dropped), 56u);
  // Each bitmap is expected in the examples directory under the spelling the model gives it.
  // Comparing the texts needs SHP_EXAMPLES_DIR to be an absolute path, since the bitmaps found are
  // named by absolute paths.
  for (const auto& material : kept.materials) {
    EXPECT_EQ(std::get<2>(material), (kExamples / std::get<1>(material)).string());
  }
  // The compressed file says so, and is the same model.
  const Snapshot packed = ThroughTheCInterface((kExamples / "cottage-packed.shp").string(), false);
  // Fatal when it fails, because the next line reads the first message.
  ASSERT_EQ(packed.messages.size(), 1u);
  EXPECT_EQ(std::get<0>(packed.messages[0]), testsupport::expected::kCompressedCaption);
  EXPECT_EQ(packed.meshes, kept.meshes);
}

// A refusal can give its reason in two places, a message box or the failure text. The first half
// fixes the exact box for a refused and for a missing file; the loop then holds both, and an empty
// file, against the direct import.
TEST_F(ShpImportC, RefusedAndMissingFilesGiveTheLoadersBox) {
  const std::string refused = Refused().string();
  const std::string missing = (dir.path() / "missing.shp").string();
  const std::string empty = (dir.path() / "empty.shp").string();
  testsupport::WriteFileText(empty, "");
  using Message = std::tuple<std::string, std::string, unsigned>;
  const Snapshot refusedResult = ThroughTheCInterface(refused, false);
  EXPECT_FALSE(refusedResult.ok);
  // The box already tells the reason, so the failure text stays empty. A caller has to look at the
  // messages as well to learn why an open was refused.
  EXPECT_EQ(refusedResult.failure, "");
  namespace expected = testsupport::expected;
  const std::vector<Message> refusal = {
      {expected::kLoadFailedCaption, expected::kNotShpText, 0x10u}};
  EXPECT_EQ(refusedResult.messages, refusal);
  const Snapshot missingResult = ThroughTheCInterface(missing, false);
  EXPECT_FALSE(missingResult.ok);
  const std::vector<Message> openError = {
      {expected::kLoadFailedCaption, expected::OpenErrorText(missing), 0x10u}};
  EXPECT_EQ(missingResult.messages, openError);
  // For the empty file either place may hold the reason; what counts is that one of them does, and
  // that no materials or meshes come with a refusal.
  for (const std::string& path : {refused, missing, empty}) {
    SCOPED_TRACE(path);
    const Snapshot result = ThroughTheCInterface(path, false);
    EXPECT_EQ(result, ThroughTheImport(path, false));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.materials.empty() && result.meshes.empty());
    EXPECT_TRUE(!result.messages.empty() || !result.failure.empty()) << "no reason given";
  }
}

TEST_F(ShpImportC, FindsBitmapsInAnyCaseBesideAnInputWithAUtf8Name) {
  const fs::path folder = dir.path() / u8"h\u00fctte \u65e5\u672c";
  fs::create_directory(folder);
  const fs::path input = folder / u8"caf\u00e9.shp";
  fs::copy_file(kExamples / "cottage.shp", input);
  // Copied under another case than the example's name, so on a case-sensitive file system an exact
  // lookup of the model's spelling would miss it.
  fs::copy_file(kExamples / "stone.bmp", folder / "STONE.BMP");
  fs::copy_file(kExamples / "planks.bmp", folder / "planks.bmp");
  // roof_tiles.bmp is missing; a directory by a bitmap's name is no bitmap.
  fs::create_directory(folder / "Roof_Tiles.bmp");

  // Hands a u8string to a `const char*` parameter, which relies on u8 text being plain char as in
  // C++17. From C++20 on it is char8_t and this call would not compile.
  shpimport_result* result = shpimport_open(input.u8string().c_str(), 0);
  ASSERT_TRUE(shpimport_ok(result));
  std::vector<std::string> found;
  for (int i = 0; i < shpimport_material_count(result); ++i) {
    found.push_back(Text(shpimport_material_bitmap_path(result, i)));
  }
  // In the order of the materials: stone by its upper-case name, planks by its exact name, and
  // null for the roof, where just a directory has a matching name.
  EXPECT_EQ(found, (std::vector<std::string>{(folder / "STONE.BMP").u8string(),
                                             (folder / "planks.bmp").u8string(), "<null>"}));
  shpimport_free(result);

  // A relative input: the bitmaps are still named by absolute paths.
  const fs::path previous = fs::current_path();
  // The current directory belongs to the whole process. It is put back straight after the open and
  // before the assertion, so that a failure which leaves the test does not leave the process in
  // this folder.
  fs::current_path(folder);
  result = shpimport_open(u8"caf\u00e9.shp", 0);
  fs::current_path(previous);
  ASSERT_TRUE(shpimport_ok(result));
  // Asked for after the current directory is back, so a path that had stayed relative would show
  // here. Index 1 is the planks material, as in the list above.
  EXPECT_EQ(Text(shpimport_material_bitmap_path(result, 1)), (folder / "planks.bmp").u8string());
  shpimport_free(result);
}

// What shpimport_build_parts must give, worked out from the meshes' own
// arrays: turned to Z up ((x, y, z) to (x, -z, y)); in the meshes layout the
// welded vertices, triangles whose corners welded left out; in the objects
// layout one vertex per vertex record a kept corner names, in record order,
// from the object's origin, triangles that name one record twice left out.
struct PartData {
  // The first mesh that goes into the part. In the objects layout a part can take in several
  // meshes, and this one stands for them.
  int mesh = -1;
  int object = -1;
  int dropped = 0;
  std::vector<float> positions;
  std::vector<int32_t> corners;
  // Two floats a corner, not a vertex: a part of 3 faces has 9 corners and 18 floats here, however
  // many vertices they share.
  std::vector<float> uvs;
  // The material index of each slot. `faceSlots` points into this list, one entry a face, and
  // holds 0 throughout when the list is empty.
  std::vector<int32_t> slots;
  std::vector<int32_t> faceSlots;

  // Floats compare by value, so 0 and -0 are equal. That matters because turning to Z up negates z
  // and makes -0 out of 0.
  bool operator==(const PartData& other) const {
    return std::tie(mesh, object, dropped, positions, corners, uvs, slots, faceSlots) ==
           std::tie(other.mesh, other.object, other.dropped, other.positions, other.corners,
                    other.uvs, other.slots, other.faceSlots);
  }
};

std::ostream& operator<<(std::ostream& out, const PartData& part) {
  return out << "part of mesh " << part.mesh << ", object " << part.object << ": "
             << part.positions.size() / 3 << " vertices, " << part.corners.size() / 3 << " faces, "
             << part.dropped << " dropped, " << part.slots.size() << " slots";
}

// A second, plainer way to the same answer as shpimport_build_parts: it sorts the meshes into
// groups, one for each part, then filters triangles, numbers vertices and assigns material slots
// for each group. It reads the mesh arrays and not the built parts, so it may run before they are
// built.
std::vector<PartData> ExpectedParts(const shpimport_result* result, int layout) {
  std::vector<std::vector<int>> groups;
  if (layout == SHPIMPORT_PARTS_MESHES) {
    for (int mesh = 0; mesh < shpimport_mesh_count(result); ++mesh) groups.push_back({mesh});
  } else {
    // One group for each object, filled in mesh order. Each object must own at least one mesh,
    // since the loop below takes the front of its group.
    groups.resize(static_cast<std::size_t>(shpimport_object_count(result)));
    for (int mesh = 0; mesh < shpimport_mesh_count(result); ++mesh) {
      groups[static_cast<std::size_t>(shpimport_mesh_object(result, mesh))].push_back(mesh);
    }
  }
  std::vector<PartData> parts;
  for (const std::vector<int>& meshes : groups) {
    PartData part;
    part.mesh = meshes.front();
    part.object = shpimport_mesh_object(result, part.mesh);
    // Stays zero in the meshes layout, whose positions remain absolute; the subtraction further
    // down then changes nothing.
    float origin[3] = {0, 0, 0};
    if (layout == SHPIMPORT_PARTS_OBJECTS) shpimport_object_origin(result, part.object, origin);
    // Keyed by record number and shared by the object's meshes, so a record used by two meshes
    // becomes one vertex. The map's sorted order is what puts the vertices in record order.
    std::map<int32_t, std::vector<float>> recordPositions;
    std::vector<int32_t> named;
    std::vector<int32_t> runMaterials;
    std::vector<int> runFaces;
    for (const int mesh : meshes) {
      const float* positions = shpimport_mesh_positions(result, mesh);
      const float* uvs = shpimport_mesh_uvs(result, mesh);
      const std::uint16_t* triangles = shpimport_mesh_triangles(result, mesh);
      const int32_t* records = shpimport_mesh_corner_records(result, mesh);
      int kept = 0;
      for (int i = 0; i < 3 * shpimport_mesh_triangle_count(result, mesh); i += 3) {
        const bool objects = layout == SHPIMPORT_PARTS_OBJECTS;
        // What makes two corners the same depends on the layout: the record number in the objects
        // layout, the welded vertex index in the meshes layout. One triangle can therefore be
        // dropped in one layout and kept in the other.
        const auto same = [&](int a, int b) {
          return objects ? records[i + a] == records[i + b] : triangles[i + a] == triangles[i + b];
        };
        // Compares all three pairs of corners. A dropped triangle adds to the count and to nothing
        // else: its corners and UVs stay out, and in the objects layout a record that no kept
        // triangle names gets no vertex.
        if (same(0, 1) || same(1, 2) || same(2, 0)) {
          ++part.dropped;
          continue;
        }
        ++kept;
        for (int k = 0; k < 3; ++k) {
          const std::uint16_t vertex = triangles[i + k];
          const float* p = positions + 3 * vertex;
          part.uvs.insert(part.uvs.end(), {uvs[2 * vertex], uvs[2 * vertex + 1]});
          const float x = p[0] - origin[0], y = p[1] - origin[1], z = p[2] - origin[2];
          if (objects) {
            // The origin comes off before the turn to Z up. With origin (1, 0, 0) the point (2, 3,
            // 4) becomes (1, 3, 4) and is stored as (1, -4, 3). A record met again overwrites its
            // entry.
            recordPositions[records[i + k]] = {x, -z, y};
            // Keeps the record number for now, as its vertex index is not known until the records
            // of all the group's meshes have been seen.
            named.push_back(records[i + k]);
          } else {
            part.corners.push_back(vertex);
          }
        }
      }
      // One run for each mesh, even when all its triangles were dropped. Its material can then
      // still take a slot, though with no faces in it.
      runMaterials.push_back(shpimport_mesh_material(result, mesh));
      runFaces.push_back(kept);
    }
    if (layout == SHPIMPORT_PARTS_MESHES) {
      const float* positions = shpimport_mesh_positions(result, part.mesh);
      // Takes over every vertex of the mesh, including those that no kept triangle uses, so corner
      // indices carry over unchanged from the mesh.
      for (int v = 0; v < shpimport_mesh_vertex_count(result, part.mesh); ++v) {
        const float* p = positions + 3 * v;
        part.positions.insert(part.positions.end(), {p[0], -p[2], p[1]});
      }
    } else {
      std::map<int32_t, int32_t> vertexOf;
      for (const auto& [record, position] : recordPositions) {
        // Since C++17 the right side of an assignment is evaluated first, so the size is read
        // before the new key goes in and numbering starts at 0. Records 0, 2 and 5 become vertices
        // 0, 1 and 2.
        vertexOf[record] = static_cast<int32_t>(vertexOf.size());
        part.positions.insert(part.positions.end(), position.begin(), position.end());
      }
      for (const int32_t record : named) part.corners.push_back(vertexOf[record]);
    }
    // Without a single material the part gets no slots and its faces all use index 0. As soon as
    // one run has a material, runs without one get a slot of their own holding -1.
    const bool anyMaterial =
        std::any_of(runMaterials.begin(), runMaterials.end(), [](int32_t m) { return m >= 0; });
    for (std::size_t run = 0; run < runMaterials.size(); ++run) {
      auto slot = std::find(part.slots.begin(), part.slots.end(), runMaterials[run]);
      // Slots appear in the order of first use, without repeats: materials 4, -1, 4 give the slots
      // 4, -1 and the indices 0, 1, 0. Taking the iterator that insert returns keeps `slot` valid
      // when the vector moves its storage.
      if (anyMaterial && slot == part.slots.end()) {
        slot = part.slots.insert(part.slots.end(), runMaterials[run]);
      }
      const int32_t index = anyMaterial ? static_cast<int32_t>(slot - part.slots.begin()) : 0;
      // Repeats the index once for each kept face of the run: runs of 2 and 1 faces in slots 0 and
      // 1 add 0, 0, 1.
      part.faceSlots.insert(part.faceSlots.end(), static_cast<std::size_t>(runFaces[run]), index);
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

// A part's own arrays; its faces and edges checked as they must be: faces of
// three corners one after another, each corner on the edge to its face's
// next corner, no edge twice or unused, edges numbered as they first appear.
PartData ReadPart(const shpimport_part& part) {
  // Copies the arrays, since a later build on the same result or shpimport_free does away with
  // them. The checks on faces and edges are made here because PartData has no place for them.
  PartData data;
  data.mesh = part.mesh;
  data.object = part.object;
  data.dropped = part.dropped;
  // Takes three corners a face for granted; the loop over the faces below checks that this holds.
  const auto corners = static_cast<std::size_t>(3 * part.face_count);
  data.positions.assign(part.positions, part.positions + 3 * part.vertex_count);
  data.corners.assign(part.corner_vertices, part.corner_vertices + corners);
  data.uvs.assign(part.corner_uvs, part.corner_uvs + 2 * corners);
  data.slots.assign(part.slot_materials, part.slot_materials + part.slot_count);
  data.faceSlots.assign(part.face_slots, part.face_slots + part.face_count);
  for (int face = 0; face < part.face_count; ++face) {
    EXPECT_EQ(part.face_starts[face], 3 * face);
    EXPECT_EQ(part.face_sizes[face], 3);
  }
  std::map<std::pair<int32_t, int32_t>, int32_t> edgeOf;
  for (int32_t edge = 0; edge < part.edge_count; ++edge) {
    const int32_t low = part.edges[2 * edge], high = part.edges[2 * edge + 1];
    // The smaller vertex has to come first, which gives each edge a single spelling and rules out
    // one that joins a vertex to itself.
    EXPECT_TRUE(low < high && high < part.vertex_count) << "edge " << edge;
    // emplace reports false when the pair is already in the map, which is how an edge listed twice
    // is caught.
    EXPECT_TRUE(edgeOf.emplace(std::make_pair(low, high), edge).second) << "edge " << edge;
  }
  int32_t nextNew = 0;
  for (std::size_t corner = 0; corner < corners; ++corner) {
    // Steps to the next corner within the face and wraps at its end: 3 leads to 4, 4 to 5, and 5
    // back to 3.
    const std::size_t next = corner % 3 == 2 ? corner - 2 : corner + 1;
    const int32_t a = data.corners[corner], b = data.corners[next];
    // Neighbouring triangles usually run along their shared edge in opposite directions, so the
    // pair is sorted to match the low-to-high form of the list.
    const auto found = edgeOf.find({std::min(a, b), std::max(a, b)});
    if (found == edgeOf.end()) {
      ADD_FAILURE() << "corner " << corner << " has no edge";
      continue;
    }
    EXPECT_EQ(part.corner_edges[corner], found->second) << "corner " << corner;
    // An edge may be one seen before or the next new number, nothing higher. Faces (0, 1, 2) and
    // (2, 1, 3) use the edges 0, 1, 2 and then 1, 3, 4: the shared edge comes back as 1 and the
    // new ones go on from 3.
    if (found->second == nextNew) ++nextNew;
    EXPECT_LT(found->second, nextNew) << "edge " << found->second << " comes out of order";
  }
  // After the walk `nextNew` is the number of different edges met, so a smaller value than
  // edge_count means some listed edge was not reached.
  EXPECT_EQ(nextNew, part.edge_count) << "an edge no corner is on";
  return data;
}

// A fixture of both ways a triangle goes: (0, 1, 1) names record 1 twice,
// (0, 2, 3) welds in the host, as records 2 and 3 share position and UV.
std::vector<testsupport::shpwriter::Object> TwiceNamedAndWeldedModel() {
  testsupport::shpwriter::Object object;
  object.name = "plate";
  // An origin other than zero, so that the two layouts give different positions and a missing
  // subtraction would show.
  object.origin[0] = 1;
  object.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 1, 0}};
  object.textures = {"plate"};
  // The last three arguments are the corners. The first and the fourth face are ordinary and
  // survive in both layouts; the second goes in both, the third in the meshes layout alone.
  object.faces = {
      testsupport::shpwriter::MakeFace(0, 0, 1, 2), testsupport::shpwriter::MakeFace(0, 0, 1, 1),
      testsupport::shpwriter::MakeFace(0, 0, 2, 3), testsupport::shpwriter::MakeFace(0, 1, 4, 2)};
  return {object};
}

// Compares the built parts with ExpectedParts for three models in both layouts. Both layouts are
// built on the same result, one after the other, so the second build also has to replace the first
// one's parts.
TEST_F(ShpImportC, PartsAreTheMeshesAsBlenderTakesThem) {
  const fs::path parts = dir.path() / "parts.shp";
  testsupport::WriteFileBytes(parts.string(),
                              testsupport::shpwriter::WriteModel(testsupport::PartsModel()));
  const fs::path plate = dir.path() / "plate.shp";
  testsupport::WriteFileBytes(plate.string(),
                              testsupport::shpwriter::WriteModel(TwiceNamedAndWeldedModel()));
  for (const fs::path& path : {kExamples / "cottage.shp", parts, plate}) {
    shpimport_result* result = shpimport_open(path.string().c_str(), 0);
    ASSERT_TRUE(shpimport_ok(result));
    for (const int layout : {SHPIMPORT_PARTS_MESHES, SHPIMPORT_PARTS_OBJECTS}) {
      // The label takes a layout of 0 for meshes and any other for objects.
      SCOPED_TRACE(path.filename().string() + (layout ? ", objects" : ", meshes"));
      const std::vector<PartData> expected = ExpectedParts(result, layout);
      // Fatal on a wrong count, because the loop below dereferences each part and an index past
      // the end gives null.
      ASSERT_EQ(shpimport_build_parts(result, layout), static_cast<int>(expected.size()));
      EXPECT_STREQ(shpimport_parts_failure(result), "");
      std::vector<PartData> got;
      for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
        got.push_back(ReadPart(*shpimport_part_at(result, i)));
      }
      EXPECT_EQ(got, expected);
      EXPECT_EQ(shpimport_part_at(result, static_cast<int>(expected.size())), nullptr);
      EXPECT_EQ(shpimport_part_at(result, -1), nullptr);
      if (path == plate) {
        // The host welds both away; the file's own vertices keep the
        // welded one.
        const bool objects = layout == SHPIMPORT_PARTS_OBJECTS;
        ASSERT_EQ(got.size(), 1u);
        // Of four triangles the objects layout loses the one that names a record twice and keeps
        // 3, which is 9 corners. The meshes layout also loses the welded one and keeps 2, which is
        // 6 corners.
        EXPECT_EQ(got[0].dropped, objects ? 1 : 2);
        EXPECT_EQ(got[0].corners.size(), objects ? 9u : 6u);
      }
    }
    shpimport_free(result);
  }
}

// Goes through the ways a build can fail: a null result, a refused file, an unknown layout and
// memory running out. A failed build returns -1 and leaves a reason, and it takes any earlier
// parts with it while the result stays usable.
TEST_F(ShpImportC, PartsThatCannotBeBuiltSaySo) {
  EXPECT_EQ(shpimport_build_parts(nullptr, SHPIMPORT_PARTS_MESHES), -1);
  EXPECT_EQ(shpimport_part_at(nullptr, 0), nullptr);
  EXPECT_STREQ(shpimport_parts_failure(nullptr), "");

  shpimport_result* refused = shpimport_open(Refused().string().c_str(), 0);
  EXPECT_EQ(shpimport_build_parts(refused, SHPIMPORT_PARTS_OBJECTS), -1);
  EXPECT_STRNE(shpimport_parts_failure(refused), "");
  shpimport_free(refused);

  shpimport_result* result = shpimport_open((kExamples / "cottage.shp").string().c_str(), 0);
  ASSERT_TRUE(shpimport_ok(result));
  EXPECT_STREQ(shpimport_parts_failure(result), "");
  // Has to succeed with at least one part; otherwise the loop below could not show that a failed
  // build removes the parts that were there.
  ASSERT_GT(shpimport_build_parts(result, SHPIMPORT_PARTS_OBJECTS), 0);
  for (const int layout : {-1, 2, INT_MAX}) {
    SCOPED_TRACE(layout);
    EXPECT_EQ(shpimport_build_parts(result, layout), -1);
    EXPECT_STRNE(shpimport_parts_failure(result), "");
    // The parts built before are gone.
    EXPECT_EQ(shpimport_part_at(result, 0), nullptr);
  }
  // The same result builds again after the failures, and success clears the failure text that they
  // left.
  EXPECT_EQ(shpimport_build_parts(result, SHPIMPORT_PARTS_MESHES), shpimport_mesh_count(result));
  EXPECT_STREQ(shpimport_parts_failure(result), "");
  // Memory running out halfway leaves no part half made, and says so.
  for (const std::size_t fromBytes : {0, 16, 256}) {
    SCOPED_TRACE(fromBytes);
    int count = 0;
    {
      // In a scope of its own, so that allocations work again before the assertions below, which
      // need memory themselves.
      testsupport::ScopedAllocationFailure failing(fromBytes);
      count = shpimport_build_parts(result, SHPIMPORT_PARTS_OBJECTS);
    }
    EXPECT_EQ(count, -1);
    // At 0 bytes no allocation succeeds, and the full text is expected even then, so the way it is
    // reported must not depend on getting memory.
    EXPECT_STREQ(shpimport_parts_failure(result), "not enough memory to build the parts");
    EXPECT_EQ(shpimport_part_at(result, 0), nullptr);
  }
  // Running out of memory does no lasting harm to the result: with memory back, the same call
  // gives one part for each object.
  EXPECT_EQ(shpimport_build_parts(result, SHPIMPORT_PARTS_OBJECTS), shpimport_object_count(result));
  shpimport_free(result);
}

TEST_F(ShpImportC, EachMeshNamesItsObjectWithItsNameNumberAndOrigin) {
  const fs::path path = dir.path() / "parts.shp";
  testsupport::WriteFileBytes(path.string(),
                              testsupport::shpwriter::WriteModel(testsupport::PartsModel()));
  struct Object {
    std::string name;
    int number;
    std::vector<float> origin;
    bool operator==(const Object& other) const {
      return std::tie(name, number, origin) == std::tie(other.name, other.number, other.origin);
    }
  };
  for (const bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "debris dropped" : "debris kept");
    shpimport_result* result = shpimport_open(path.string().c_str(), drop ? 1 : 0);
    ASSERT_TRUE(shpimport_ok(result));
    std::vector<Object> objects;
    for (int i = 0; i < shpimport_object_count(result); ++i) {
      // Filled with a value that no expected origin holds, so a call that returns 1 without
      // writing would be caught.
      float origin[3] = {-7, -7, -7};
      EXPECT_EQ(shpimport_object_origin(result, i, origin), 1);
      objects.push_back({shpimport_object_name(result, i),
                         shpimport_object_number(result, i),
                         {origin[0], origin[1], origin[2]}});
    }
    std::vector<int> meshObjects;
    for (int mesh = 0; mesh < shpimport_mesh_count(result); ++mesh) {
      meshObjects.push_back(shpimport_mesh_object(result, mesh));
    }
    // The names are expected in UTF-8. An object's number is kept when another is dropped: without
    // the wheel the numbers are 0, 2, 3.
    std::vector<Object> expected = {{"t\xC3\xBCr_links", 0, {2.5f, -1, 4}},
                                    {"wheel_DEST", 1, {0, 0.5f, -3}},
                                    {"door r", 2, {-1.25f, 0, 0.75f}},
                                    {"chimney", 3, {0, 0, 0}}};
    if (drop) expected.erase(expected.begin() + 1);
    EXPECT_EQ(objects, expected);
    // Unlike the numbers, the indices close up: with the wheel gone the door is object 1 and the
    // chimney object 2. The first two meshes both belong to object 0.
    EXPECT_EQ(meshObjects,
              drop ? (std::vector<int>{0, 0, 1, 2}) : (std::vector<int>{0, 0, 1, 2, 3}));
    // Each corner's vertex record, in the triangles' order: the door's
    // reversed face comes as the host has it.
    std::vector<std::vector<int32_t>> records;
    for (int mesh = 0; mesh < shpimport_mesh_count(result); ++mesh) {
      const int32_t* corners = shpimport_mesh_corner_records(result, mesh);
      ASSERT_NE(corners, nullptr);
      records.emplace_back(corners, corners + 3 * shpimport_mesh_triangle_count(result, mesh));
    }
    // One list for each mesh, three records a triangle. The first two lists belong to the same
    // object and share records 0, 2 and 3. The third is the wheel's, which is why dropping debris
    // erases index 2 here.
    std::vector<std::vector<int32_t>> expectedRecords = {
        {0, 1, 2, 3, 2, 0}, {0, 2, 3}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}};
    if (drop) expectedRecords.erase(expectedRecords.begin() + 2);
    EXPECT_EQ(records, expectedRecords);
    EXPECT_EQ(shpimport_mesh_corner_records(result, -1), nullptr);
    EXPECT_EQ(shpimport_mesh_corner_records(result, shpimport_mesh_count(result)), nullptr);
    // Positions stay absolute: the door's first corner is its origin.
    EXPECT_EQ(std::vector<float>(shpimport_mesh_positions(result, 0),
                                 shpimport_mesh_positions(result, 0) + 3),
              (std::vector<float>{2.5f, -1, 4}));

    const int count = shpimport_object_count(result);
    // Both sides of the valid range and the extremes of int, where arithmetic on the index before
    // the range check could overflow.
    for (int index : {-1, count, INT_MAX, INT_MIN}) {
      SCOPED_TRACE(index);
      float untouched[3] = {9, 9, 9};
      EXPECT_EQ(shpimport_object_name(result, index), nullptr);
      EXPECT_EQ(shpimport_object_number(result, index), -1);
      EXPECT_EQ(shpimport_object_origin(result, index, untouched), 0);
      // A refused call has to leave the caller's array as it was.
      EXPECT_EQ(untouched[0], 9);
    }
    EXPECT_EQ(shpimport_object_origin(result, 0, nullptr), 0);
    EXPECT_EQ(shpimport_mesh_object(result, -1), -1);
    EXPECT_EQ(shpimport_mesh_object(result, shpimport_mesh_count(result)), -1);
    shpimport_free(result);
  }

  // A refused file has no objects.
  shpimport_result* refused = shpimport_open(Refused().string().c_str(), 0);
  EXPECT_EQ(shpimport_object_count(refused), 0);
  shpimport_free(refused);
  EXPECT_EQ(shpimport_object_count(nullptr), 0);
  EXPECT_EQ(shpimport_object_name(nullptr, 0), nullptr);
  EXPECT_EQ(shpimport_mesh_object(nullptr, 0), -1);
  EXPECT_EQ(shpimport_mesh_corner_records(nullptr, 0), nullptr);
}

// The add-on's materials find a bitmap whose Latin-1 name was copied to a
// UTF-8 system under its UTF-8 form, as shpconv finds it.
TEST_F(ShpImportC, FindsALatin1BitmapNameByItsUtf8Form) {
  testsupport::shpwriter::Object object;
  object.name = "gate";
  object.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // The same name in two cases, each with the Latin-1 byte for u umlaut. Neither matches the file
  // on disk byte for byte, as that one has the two-byte UTF-8 form.
  object.textures = {"t\xFCr", "T\xFCR"};
  // One face on each texture slot. The model is expected to keep two materials, so names that
  // differ in case are not merged, though both lead to the same file.
  object.faces.resize(2);
  object.faces[1].slot = 1;
  const fs::path input = dir.path() / "gate.shp";
  testsupport::WriteFileBytes(input.string(), testsupport::shpwriter::WriteModel({object}));
  fs::copy_file(kExamples / "planks.bmp", dir.path() / u8"t\u00fcr.bmp");

  shpimport_result* result = shpimport_open(input.u8string().c_str(), 0);
  ASSERT_TRUE(shpimport_ok(result));
  ASSERT_EQ(shpimport_material_count(result), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Text(shpimport_material_bitmap_path(result, i)),
              (dir.path() / u8"t\u00fcr.bmp").u8string());
  }
  shpimport_free(result);
}

TEST_F(ShpImportC, NullResultsBadPathsAndIndicesOutOfRange) {
  // A null result reads as an empty one everywhere.
  EXPECT_EQ(shpimport_ok(nullptr), 0);
  // Null here, whereas shpimport_parts_failure gives an empty string for a null result. Callers
  // cannot treat the two alike.
  EXPECT_EQ(shpimport_failure(nullptr), nullptr);
  EXPECT_EQ(shpimport_message_count(nullptr), 0);
  EXPECT_EQ(shpimport_message_at(nullptr, 0), nullptr);
  EXPECT_EQ(shpimport_material_count(nullptr), 0);
  EXPECT_EQ(shpimport_mesh_count(nullptr), 0);
  EXPECT_EQ(shpimport_mesh_material(nullptr, 0), -1);
  // Freeing null is allowed; ThroughTheCInterface and the out-of-memory test rely on it.
  shpimport_free(nullptr);

  // The cast gives both elements the type `const char*`; a bare nullptr beside a string literal
  // would leave the list's type undeducible.
  for (const char* path : {static_cast<const char*>(nullptr), ""}) {
    shpimport_result* result = shpimport_open(path, 0);
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(shpimport_ok(result));
    EXPECT_STRNE(shpimport_failure(result), "");
    EXPECT_EQ(shpimport_mesh_count(result), 0);
    shpimport_free(result);
  }

  // The temporary path lives until the end of the full expression, so its c_str() stays valid for
  // the call but must not be stored.
  shpimport_result* result = shpimport_open((kExamples / "cottage.shp").c_str(), 0);
  ASSERT_TRUE(shpimport_ok(result));
  // Compares the library that was linked with the header this test was compiled against.
  EXPECT_EQ(shpimport_version(), SHPIMPORT_VERSION);
  EXPECT_STREQ(shpimport_failure(result), "");
  const int meshes = shpimport_mesh_count(result);
  const int materials = shpimport_material_count(result);
  // These indices serve for the messages too, which works as long as the cottage gives no more
  // messages than it has meshes.
  for (int index : {-1, meshes, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(shpimport_mesh_name(result, index), nullptr);
    EXPECT_EQ(shpimport_mesh_material(result, index), -1);
    // Out of range, counts are 0 and pointers null, so a caller's loop over such a mesh does not
    // run at all.
    EXPECT_EQ(shpimport_mesh_vertex_count(result, index), 0);
    EXPECT_EQ(shpimport_mesh_positions(result, index), nullptr);
    EXPECT_EQ(shpimport_mesh_uvs(result, index), nullptr);
    EXPECT_EQ(shpimport_mesh_triangle_count(result, index), 0);
    EXPECT_EQ(shpimport_mesh_triangles(result, index), nullptr);
    EXPECT_EQ(shpimport_message_at(result, index), nullptr);
  }
  for (int index : {-1, materials, INT_MAX}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(shpimport_material_name(result, index), nullptr);
    EXPECT_EQ(shpimport_material_bitmap(result, index), nullptr);
    EXPECT_EQ(shpimport_material_bitmap_path(result, index), nullptr);
  }
  // Every corner names a vertex of its mesh, every material index a material.
  for (int mesh = 0; mesh < meshes; ++mesh) {
    const int vertices = shpimport_mesh_vertex_count(result, mesh);
    const std::uint16_t* corners = shpimport_mesh_triangles(result, mesh);
    for (int corner = 0; corner < 3 * shpimport_mesh_triangle_count(result, mesh); ++corner) {
      EXPECT_LT(corners[corner], vertices);
    }
    // Just the upper bound is checked, since -1 is a valid answer for a mesh without a material.
    EXPECT_LT(shpimport_mesh_material(result, mesh), materials);
  }
  shpimport_free(result);

  // A directory is no file.
  result = shpimport_open(kExamples.c_str(), 0);
  EXPECT_FALSE(shpimport_ok(result));
  EXPECT_TRUE(shpimport_message_count(result) > 0 || *shpimport_failure(result) != '\0');
  shpimport_free(result);
}

// Runs one thread for each input, four at once, over a mix of successes and refusals. State
// leaking between imports would show as a snapshot that differs from the one taken alone.
TEST_F(ShpImportC, TwoThreadsImportAtOnceAsEachWouldAlone) {
  const std::vector<std::pair<std::string, bool>> inputs = {
      {(kExamples / "cottage.shp").string(), true},
      {(kExamples / "cottage-packed.shp").string(), false},
      {Refused().string(), false},
      {(dir.path() / "missing.shp").string(), false}};
  std::vector<Snapshot> alone;
  // Taken one after another before a thread starts, so these are the undisturbed results.
  for (const auto& [path, drop] : inputs) alone.push_back(ThroughTheCInterface(path, drop));

  constexpr int kRounds = 25;
  // Sized before the threads start. Each thread appends to its own inner vector and the outer one
  // does not move, so no lock is needed.
  std::vector<std::vector<Snapshot>> together(inputs.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // The index is captured by value because the loop goes on changing it. The rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, i] {
      for (int round = 0; round < kRounds; ++round) {
        together[i].push_back(ThroughTheCInterface(inputs[i].first, inputs[i].second));
      }
    });
  }
  // All threads are joined before the first ASSERT: leaving the test with a running thread object
  // would end the whole process.
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(inputs[i].first);
    for (const Snapshot& snapshot : together[i]) ASSERT_EQ(snapshot, alone[i]);
  }
}

TEST_F(ShpImportC, LeavesTheCurrentAndTheTemporaryDirectoryAsTheyWere) {
  const fs::path scratch = dir.path() / "tmp";
  const fs::path cwd = dir.path() / "cwd";
  fs::create_directories(scratch);
  fs::create_directories(cwd);
  // A user's own "zztemp" where the plug-in would make its temporary file.
  testsupport::WriteFileText(cwd / "zztemp", "the user's own file");
  const std::string refused = Refused().string();
  fs::current_path(cwd);
  {
    ScopedTmpDir tmp(scratch);
    // Covers a compressed file, a refusal and a plain file, since cleaning up after a refusal can
    // take another path than after a success.
    for (const std::string& path : {(kExamples / "cottage-packed.shp").string(), refused,
                                    (kExamples / "cottage.shp").string()}) {
      shpimport_result* result = shpimport_open(path.c_str(), 0);
      EXPECT_EQ(fs::current_path(), cwd) << path;
      shpimport_free(result);
    }
  }
  EXPECT_EQ(fs::current_path(), cwd);
  // Directories are listed as well as files, so even an empty private directory left behind would
  // fail this.
  EXPECT_EQ(Entries(scratch), std::vector<fs::path>{});
  EXPECT_EQ(Entries(cwd), std::vector<fs::path>{cwd / "zztemp"});
  // Compares the length alone, which is enough to notice that the file was emptied or replaced by
  // temporary data of another size.
  EXPECT_EQ(testsupport::ReadFileBytes(cwd / "zztemp").size(), std::strlen("the user's own file"));
}

// A named pipe, a directory or a device: refused at once, never opened (a
// pipe would block until something writes to it), and nothing left behind.
TEST_F(ShpImportC, WhatIsNoRegularFileIsRefusedAtOnce) {
  const fs::path scratch = dir.path() / "tmp";
  fs::create_directories(scratch);
  const fs::path fifo = dir.path() / "pipe.shp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir.path() / "folder.shp");
  ScopedTmpDir tmp(scratch);
  for (const fs::path& path : {fifo, dir.path() / "folder.shp", fs::path("/dev/null")}) {
    SCOPED_TRACE(path.string());
    // Opened on another thread so that a blocking open shows up as a timeout here. The path is
    // captured by reference, which holds because get() below waits for the thread within the same
    // pass of the loop.
    auto opened =
        std::async(std::launch::async, [&path] { return shpimport_open(path.c_str(), 0); });
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Not fatal, because the code below must still run to release the blocked thread; leaving
      // here would wait for it in the future's destructor.
      ADD_FAILURE() << "still opening after 5 s";
      // A writer lets a blocked open of the pipe go on.
      const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      // With O_NONBLOCK the open fails at once when nothing is reading the pipe, instead of
      // blocking the test as well. If it succeeds, closing it again gives the reader an end of
      // file.
      if (writer >= 0) close(writer);
    }
    shpimport_result* result = opened.get();
    EXPECT_FALSE(shpimport_ok(result));
    // The reason comes as failure text with no message box, which shows that the refusal did not
    // come from the loader.
    EXPECT_EQ(std::string(shpimport_failure(result)), path.string() + " is not a regular file");
    EXPECT_EQ(shpimport_message_count(result), 0);
    shpimport_free(result);
    EXPECT_EQ(Entries(scratch), std::vector<fs::path>{});
  }
}

// No private directory can be made in /proc: the failure names the folder
// and the system's reason.
TEST_F(ShpImportC, APrivateDirectoryThatCannotBeMadeIsRefusedWithItsReason) {
  ScopedTmpDir tmp("/proc");
  const std::string input = (kExamples / "cottage.shp").string();
  shpimport_result* result = shpimport_open(input.c_str(), 0);
  EXPECT_FALSE(shpimport_ok(result));
  const std::string failure = shpimport_failure(result);
  const std::string lead = input + ": cannot create a temporary directory in /proc: ";
  // rfind with position 0 looks at the start of the text and nowhere else, so this tests for a
  // prefix.
  EXPECT_EQ(failure.rfind(lead, 0), 0u) << failure;
  // The system's own wording varies, so it is enough that something follows the prefix.
  EXPECT_GT(failure.size(), lead.size()) << "no reason given";
  EXPECT_EQ(shpimport_material_count(result), 0);
  shpimport_free(result);
}

TEST_F(ShpImportC, ATemporaryDirectoryTooLongForTheLoaderIsRefusedClearly) {
  // The loader holds 300 bytes of path; TMPDIR is used, and checked.
  fs::path scratch = dir.path();
  while (scratch.string().size() < 300) scratch /= std::string(60, 't');
  // Each round of the loop adds a separator and 60 characters, so a start of 100 grows to 161,
  // 222, 283 and 344. Single names of 60 stay within what file systems allow for one component, so
  // the directory itself can be made.
  fs::create_directories(scratch);
  ScopedTmpDir tmp(scratch);
  shpimport_result* result = shpimport_open((kExamples / "cottage.shp").c_str(), 0);
  EXPECT_FALSE(shpimport_ok(result));
  EXPECT_NE(std::string(shpimport_failure(result)).find("too long for the loader"),
            std::string::npos)
      << shpimport_failure(result);
  EXPECT_EQ(shpimport_mesh_count(result), 0);
  shpimport_free(result);
  EXPECT_EQ(Entries(scratch), std::vector<fs::path>{});
}

TEST_F(ShpImportC, MemoryRunningOutGivesNoResultOrAReasonAndLeavesNothingBehind) {
  const fs::path scratch = dir.path() / "tmp";
  fs::create_directories(scratch);
  const std::string input = (kExamples / "cottage-packed.shp").string();
  // The reference is taken while memory is plentiful.
  const Snapshot normal = ThroughTheCInterface(input, false);
  ScopedTmpDir tmp(scratch);
  int refused = 0;
  // Allocations of at least so many bytes fail, from the result itself to
  // the largest buffers of the import.
  for (std::size_t fromBytes : {0, 64, 128, 256, 512, 1024, 4096, 1 << 16, 1 << 22}) {
    SCOPED_TRACE(fromBytes);
    shpimport_result* result = nullptr;
    {
      testsupport::ScopedAllocationFailure failing(fromBytes);
      result = shpimport_open(input.c_str(), 0);
    }
    // When every allocation fails there is no memory for the result either, so null is the one
    // possible answer.
    if (fromBytes == 0) {
      EXPECT_EQ(result, nullptr);
    }
    // Larger limits may let the import through. It then has to be complete; a success with parts
    // missing would differ from `normal`.
    if (result && shpimport_ok(result)) {
      EXPECT_EQ(Read(result), normal);
    } else if (result) {
      // Counted so that the test can show that it reached this branch. The compressed file gives a
      // message even when all goes well, so a box counts as a reason only if there are more
      // messages than in the normal run.
      ++refused;
      // A box of the import's own may say why; otherwise the failure does.
      EXPECT_TRUE(*shpimport_failure(result) != '\0' ||
                  shpimport_message_count(result) > static_cast<int>(normal.messages.size()))
          << Read(result);
      EXPECT_EQ(shpimport_mesh_count(result), 0);
      EXPECT_EQ(shpimport_material_count(result), 0);
    }
    shpimport_free(result);
    EXPECT_EQ(Entries(scratch), std::vector<fs::path>{});
  }
  EXPECT_GT(refused, 0) << "no import ran out of memory halfway";
}

// Each allocation of an open in turn made to fail, and all after it:
// whatever was made so far, the result is whole or holds nothing but why.
TEST_F(ShpImportC, EachAllocationThatFailsGivesAWholeResultOrNone) {
  // Finer than the limits by size above: each round lets one more allocation through than the
  // last, so failure strikes at every step of the open in turn until one round has enough.
  const fs::path scratch = dir.path() / "tmp";
  fs::create_directories(scratch);
  const std::string input = (kExamples / "cottage.shp").string();
  const Snapshot normal = ThroughTheCInterface(input, false);
  ScopedTmpDir tmp(scratch);
  bool whole = false;
  // Ends with the first round that succeeds. The upper bound keeps the test from running on if
  // none does, and the check after the loop then reports it.
  for (std::size_t allowed = 0; !whole && allowed < 200000; ++allowed) {
    shpimport_result* result = nullptr;
    {
      const auto failing = testsupport::ScopedAllocationFailure::After(allowed);
      result = shpimport_open(input.c_str(), 0);
    }
    // Not even the result could be allocated, so there is nothing to inspect or free.
    if (!result) continue;
    whole = shpimport_ok(result) != 0;
    if (whole) {
      EXPECT_EQ(Read(result), normal);
    } else {
      // The reason has to be in the failure text here; a message box alone does not do.
      EXPECT_NE(*shpimport_failure(result), '\0') << allowed;
      EXPECT_EQ(shpimport_mesh_count(result), 0) << allowed;
      EXPECT_EQ(shpimport_material_count(result), 0) << allowed;
      EXPECT_EQ(shpimport_object_count(result), 0) << allowed;
    }
    shpimport_free(result);
    EXPECT_EQ(Entries(scratch), std::vector<fs::path>{}) << allowed;
  }
  EXPECT_TRUE(whole);
}

}  // namespace
