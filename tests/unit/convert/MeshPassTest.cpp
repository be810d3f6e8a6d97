// The mesh pass: meshes per object and slot and their numbering, corner
// values, welding, winding, debris, and data that does not fit the layouts.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ImportHarness.h"
#include "convert/Corner.h"
#include "testsupport/FullScanWelder.h"

namespace {

using tests::BadFaceBlockSizeBox;
using tests::BadObjectDataBox;
using tests::Bytes;
using tests::DebrisQuestion;
using tests::MakeFace;
using tests::OneFaceObject;
using tests::RecordedBox;
using testsupport::ChunkBuilder;
namespace chunk_kind = testsupport::chunk_kind;

const std::vector<std::vector<float>> kThreeVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// The chunks of one object of three vertices and full-form faces.
ChunkBuilder& PutObject(ChunkBuilder& file, const std::vector<testsupport::shpwriter::Face>& faces,
                        const std::vector<std::string>& textures) {
  return file.ObjectStart().VertexList(kThreeVertices).FaceList(faces).TextureList(textures);
}

class MeshPass : public tests::ImportTest {
 protected:
  const model::Vertex& CornerOf(std::size_t mesh, std::size_t triangle, int corner) const {
    const model::Mesh& m = host.meshes.at(mesh);
    return m.vertices.at(m.triangles.at(triangle).index[corner]);
  }
  std::vector<int> TriangleIndices(std::size_t mesh) const {
    std::vector<int> indices;
    for (const model::Triangle& t : host.meshes.at(mesh).triangles) {
      indices.insert(indices.end(), {t.index[0], t.index[1], t.index[2]});
    }
    return indices;
  }
};

TEST_F(MeshPass, NonEmptySlotsInAscendingOrderGiveConsecutivelyNumberedMeshes) {
  testsupport::shpwriter::Object first;
  first.name = "first";
  first.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
  first.faces = {MakeFace(2, 0, 1, 2), MakeFace(0, 0, 1, 2), MakeFace(20, 0, 1, 2),
                 MakeFace(2, 3, 1, 2), MakeFace(-1, 0, 1, 2)};
  first.textures = {"zero", "one", "two"};
  testsupport::shpwriter::Object second = OneFaceObject("second", "other");
  second.faces[0].slot = 1;
  second.textures = {"unused", "other"};
  ASSERT_EQ(Import({first, second}), 0);

  EXPECT_EQ(MeshNames(), (std::vector<std::string>{"Object 0", "Object 1", "Object 2"}));
  EXPECT_EQ(MaterialNames(), (std::vector<std::string>{"zero", "one", "two", "unused", "other"}));
  EXPECT_EQ(host.meshes[0].materialIndex, 0);
  EXPECT_EQ(host.meshes[1].materialIndex, 2);
  EXPECT_EQ(host.meshes[2].materialIndex, 4);
  // Slots 20 and -1 are in no mesh; slot 2 keeps its faces in file order.
  EXPECT_EQ(host.meshes[0].triangles.size(), 1u);
  ASSERT_EQ(host.meshes[1].triangles.size(), 2u);
  EXPECT_EQ(CornerOf(1, 0, 0).x, 0.0f);
  EXPECT_EQ(CornerOf(1, 1, 0).x, 5.0f);
}

TEST_F(MeshPass, SlotsZeroToNineteenAreConvertedAndNoOthers) {
  struct SlotCase {
    std::int32_t slot;
    bool converted;
  };
  std::vector<std::string> textures;
  for (int i = 0; i < 21; ++i) textures.push_back("t" + std::to_string(i));
  for (const SlotCase& c :
       std::vector<SlotCase>{{0, true},
                             {19, true},
                             {20, false},
                             {-1, false},
                             {std::numeric_limits<std::int32_t>::min(), false}}) {
    SCOPED_TRACE(c.slot);
    host = model::Model();
    testsupport::shpwriter::Object object = OneFaceObject("slotted");
    object.faces[0].slot = c.slot;
    object.textures = textures;
    ASSERT_EQ(Import({object}), 0);
    ASSERT_EQ(host.meshes.size(), c.converted ? 1u : 0u);
    if (!c.converted) continue;
    EXPECT_EQ(host.meshes[0].materialIndex, c.slot);
    EXPECT_EQ(host.meshes[0].triangles.size(), 1u);
  }
}

// Vertex indices are 32-bit numbers of vertex records: indices past one
// byte pick their own record, in their own corner, also after a face of
// records 0 to 2 whose corners a shorter reading would take instead.
TEST_F(MeshPass, EachCornerTakesTheVertexRecordItsIndexNames) {
  struct IndexCase {
    std::int32_t a, b, c;
  };
  testsupport::shpwriter::Object object;
  object.name = "many";
  object.textures = {"t"};
  // The most records a vertex list can state; record i lies at x = i.
  for (int i = 0; i < 0xFFFF; ++i) object.vertices.push_back({static_cast<float>(i), 1, 2});
  for (const IndexCase& c : std::vector<IndexCase>{
           {0, 1, 2}, {256, 513, 1027}, {1027, 256, 65534}, {65534, 65533, 255}}) {
    SCOPED_TRACE(c.a);
    host = model::Model();
    object.faces = {MakeFace(0, 0, 1, 2), MakeFace(0, c.a, c.b, c.c)};
    ASSERT_EQ(Import({object}), 0);
    ASSERT_EQ(host.meshes.size(), 1u);
    EXPECT_EQ(CornerOf(0, 1, 0).x, static_cast<float>(c.a));
    EXPECT_EQ(CornerOf(0, 1, 1).x, static_cast<float>(c.b));
    EXPECT_EQ(CornerOf(0, 1, 2).x, static_cast<float>(c.c));
  }
}

TEST_F(MeshPass, CornersTakeTheOriginInSinglePrecisionAndAFlippedV) {
  testsupport::shpwriter::Object object;
  object.name = "moved";
  object.origin[0] = 10;
  object.origin[1] = 0.1f;
  object.origin[2] = -1e8f;
  object.vertices = {{1, 0.2f, 3}, {0, 0, 0}, {0, 0, 1}};
  testsupport::shpwriter::Face face = MakeFace(0, 0, 1, 2);
  face.u[0] = 0.3f;
  face.v[0] = 0.25f;
  face.v[1] = 0.1f;
  face.v[2] = -2;
  object.faces = {face};
  object.textures = {"t"};
  ASSERT_EQ(Import({object}), 0);

  const model::Vertex& a = CornerOf(0, 0, 0);
  EXPECT_EQ(a.x, 11.0f);
  EXPECT_EQ(a.y, 0.1f + 0.2f);
  // In single precision 3 vanishes against -1e8; in double it would not.
  EXPECT_EQ(a.z, -1e8f);
  EXPECT_EQ(a.u, 0.3f);
  EXPECT_EQ(a.v, 0.75f);
  EXPECT_EQ(CornerOf(0, 0, 1).v, 1.0f - 0.1f);
  EXPECT_EQ(CornerOf(0, 0, 2).v, 3.0f);
}

// One welding case: the faces of one slot and the host vertices and
// triangle corners they must give.
struct WeldCase {
  const char* name;
  std::vector<std::vector<float>> vertices;
  std::vector<testsupport::shpwriter::Face> faces;
  std::size_t hostVertices;
  std::vector<int> corners;
};

testsupport::shpwriter::Face FaceWithU(int a, int b, int c, float u0, float u1, float u2) {
  return MakeFace(0, a, b, c, {u0, u1, u2});
}

std::vector<WeldCase> WeldCases() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  // The NaN nearest infinity, bits 0x7F800001.
  const std::uint32_t lowNanBits = 0x7F800001u;
  float lowNan;
  std::memcpy(&lowNan, &lowNanBits, sizeof lowNan);
  const std::vector<std::vector<float>> quad = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  return {
      {"SharedCorners", quad, {MakeFace(0, 0, 1, 2), MakeFace(0, 2, 1, 3)}, 4, {0, 1, 2, 2, 1, 3}},
      {"EqualPositionDifferentUv",
       quad,
       {MakeFace(0, 0, 1, 2), FaceWithU(2, 1, 3, 0.5f, 0, 0)},
       5,
       {0, 1, 2, 3, 1, 4}},
      {"EqualRecordsAtTwoIndices",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}},
       {MakeFace(0, 0, 1, 2), MakeFace(0, 3, 2, 0)},
       3,
       {0, 1, 2, 1, 2, 0}},
      // The new corners of one face are not compared with each other; a
      // later face takes the last of the equal entries.
      {"EqualCornersWithinOneFace",
       quad,
       {MakeFace(0, 0, 0, 0), MakeFace(0, 1, 0, 2), MakeFace(0, 0, 3, 0)},
       6,
       {0, 1, 2, 3, 2, 4, 2, 5, 2}},
      // Two records of one position: the later new corner of the face is
      // the last equal entry, also for the record of the earlier one.
      {"EqualNewCornersOfTwoRecordsWithinOneFace",
       {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
       {MakeFace(0, 0, 2, 1), MakeFace(0, 0, 3, 2)},
       4,
       {0, 1, 2, 2, 3, 1}},
      {"NaNPositionEqualsNothing",
       {{nan, 0, 0}, {1, 0, 0}, {0, 1, 0}},
       {MakeFace(0, 0, 1, 2), MakeFace(0, 0, 1, 2)},
       4,
       {0, 1, 2, 3, 1, 2}},
      // As u, read as it is (a sum would make it another NaN).
      {"TheNaNNextToInfinityEqualsNothing",
       quad,
       {FaceWithU(0, 1, 2, lowNan, 0, 0), FaceWithU(0, 1, 2, lowNan, 0, 0)},
       4,
       {0, 1, 2, 3, 1, 2}},
      {"InfinityEqualsInfinity",
       {{infinity, 0, 0}, {1, 0, 0}, {0, 1, 0}},
       {MakeFace(0, 0, 1, 2), MakeFace(0, 0, 1, 2)},
       3,
       {0, 1, 2, 0, 1, 2}},
      {"NegativeZeroEqualsPositiveZero",
       quad,
       {FaceWithU(0, 1, 2, -0.0f, 0, 0), FaceWithU(0, 1, 2, 0.0f, -0.0f, 0.0f)},
       3,
       {0, 1, 2, 0, 1, 2}},
      {"NaNEqualsNothing",
       quad,
       {FaceWithU(0, 1, 2, nan, 0, 0), FaceWithU(0, 1, 2, nan, 0, 0),
        FaceWithU(0, 0, 0, nan, nan, nan)},
       7,
       {0, 1, 2, 3, 1, 2, 4, 5, 6}},
  };
}

TEST_F(MeshPass, WeldsEqualCornersAsTheFullScanWould) {
  for (const WeldCase& c : WeldCases()) {
    SCOPED_TRACE(c.name);
    host = model::Model();
    testsupport::shpwriter::Object object;
    object.name = "welded";
    object.vertices = c.vertices;
    object.faces = c.faces;
    object.textures = {"t"};
    ASSERT_EQ(Import({object}), 0);
    ASSERT_EQ(host.meshes.size(), 1u);
    EXPECT_EQ(host.meshes[0].vertices.size(), c.hostVertices);
    EXPECT_EQ(TriangleIndices(0), c.corners);
  }
}

// What the full scan that defines welding makes of one object's faces.
struct ScanResult {
  std::vector<convert::Corner> vertices;
  std::vector<int> corners;
};

ScanResult ScanWeld(const testsupport::shpwriter::Object& object) {
  testsupport::FullScanWelder welder;
  welder.Reset(object.faces.size() * 3);
  ScanResult result;
  for (const testsupport::shpwriter::Face& face : object.faces) {
    convert::Corner corners[3];
    for (int c = 0; c < 3; ++c) {
      const std::vector<float>& p = object.vertices[face.vertex[c]];
      corners[c] = {object.origin[0] + p[0], object.origin[1] + p[1], object.origin[2] + p[2],
                    face.u[c], 1.0f - face.v[c]};
    }
    std::uint32_t entries[3];
    EXPECT_TRUE(welder.AddFace(corners, entries));
    result.corners.insert(
        result.corners.end(),
        {static_cast<int>(entries[0]), static_cast<int>(entries[1]), static_cast<int>(entries[2])});
  }
  for (std::size_t i = 0; i < welder.size(); ++i) result.vertices.push_back(welder.corner(i));
  return result;
}

std::uint32_t Bits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST_F(MeshPass, WeldingMatchesTheFullScanOnRandomObjects) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Records 0 to 3 share one position, 4 and 5 another; one holds a NaN.
  const std::vector<std::vector<float>> records = {
      {1, 2, 3},     {1, 2, 3},   {1, 2, 3}, {1, 2, 3}, {-0.0f, 0, 5},
      {0, -0.0f, 5}, {nan, 0, 0}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6}};
  // 1e-9 and 0 give the same flipped v; -0.0 and 0.0 the same u.
  const float us[] = {0.0f, -0.0f, 0.5f, nan};
  const float vs[] = {0.0f, 1e-9f, 0.25f, nan};
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> record(0, static_cast<int>(records.size()) - 1);
  std::uniform_int_distribution<int> value(0, 3);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    testsupport::shpwriter::Object object;
    object.name = "random";
    object.origin[0] = round % 2 ? -0.0f : 0.0f;
    object.vertices = records;
    object.textures = {"t"};
    const int faces = 1 + round * 20;
    for (int f = 0; f < faces; ++f) {
      testsupport::shpwriter::Face face =
          MakeFace(0, record(random), record(random), record(random));
      for (int c = 0; c < 3; ++c) {
        // Mostly plain values, so that most corners meet earlier ones.
        face.u[c] = us[value(random) == 3 ? value(random) : value(random) % 3];
        face.v[c] = vs[value(random) == 3 ? value(random) : value(random) % 3];
      }
      object.faces.push_back(face);
    }
    host = model::Model();
    ASSERT_EQ(Import({object}), 0);
    const ScanResult expected = ScanWeld(object);
    ASSERT_EQ(host.meshes.size(), 1u);
    EXPECT_EQ(TriangleIndices(0), expected.corners);
    ASSERT_EQ(host.meshes[0].vertices.size(), expected.vertices.size());
    for (std::size_t i = 0; i < expected.vertices.size(); ++i) {
      const model::Vertex& a = host.meshes[0].vertices[i];
      const convert::Corner& b = expected.vertices[i];
      EXPECT_EQ(Bits(a.x), Bits(b.x));
      EXPECT_EQ(Bits(a.y), Bits(b.y));
      EXPECT_EQ(Bits(a.z), Bits(b.z));
      EXPECT_EQ(Bits(a.u), Bits(b.u));
      EXPECT_EQ(Bits(a.v), Bits(b.v));
    }
  }
}

TEST_F(MeshPass, WeldedVertexKeepsTheValuesOfItsFirstCorner) {
  testsupport::shpwriter::Object object = OneFaceObject("signed");
  object.faces = {FaceWithU(0, 1, 2, -0.0f, 0, 0), FaceWithU(0, 2, 1, 0.0f, 0, 0)};
  ASSERT_EQ(Import({object}), 0);
  ASSERT_EQ(host.meshes[0].vertices.size(), 3u);
  EXPECT_TRUE(std::signbit(host.meshes[0].vertices[0].u));
}

TEST_F(MeshPass, SlotsNeverShareVertices) {
  testsupport::shpwriter::Object object = OneFaceObject("split");
  object.faces = {MakeFace(0, 0, 1, 2), MakeFace(1, 0, 1, 2)};
  object.textures = {"a", "b"};
  ASSERT_EQ(Import({object}), 0);
  ASSERT_EQ(host.meshes.size(), 2u);
  EXPECT_EQ(host.meshes[0].vertices.size(), 3u);
  EXPECT_EQ(host.meshes[1].vertices.size(), 3u);
}

TEST_F(MeshPass, FullFormFacesOfWinding3AreReversedAndShortFormFacesNever) {
  struct WindingCase {
    std::int32_t winding;
    bool reversed;
  };
  for (const WindingCase& c : std::vector<WindingCase>{{3, true},
                                                       {0, false},
                                                       {1, false},
                                                       {2, false},
                                                       {4, false},
                                                       {-3, false},
                                                       {0x103, false}}) {
    SCOPED_TRACE(c.winding);
    host = model::Model();
    testsupport::shpwriter::Object object = OneFaceObject("wound");
    object.faces[0].winding = c.winding;
    ASSERT_EQ(Import({object}), 0);
    const std::vector<int> expected =
        c.reversed ? std::vector<int>{2, 1, 0} : std::vector<int>{0, 1, 2};
    EXPECT_EQ(TriangleIndices(0), expected);
  }

  // In the short form, byte 72 of a face is the next face's slot: a slot of 3
  // there must not read as a winding.
  host = model::Model();
  testsupport::shpwriter::Object object = OneFaceObject("short");
  object.shortFaces = true;
  object.faces = {MakeFace(0, 0, 1, 2), MakeFace(3, 0, 1, 2)};
  object.faces[0].winding = 3;
  object.textures = {"a", "b", "c", "d"};
  ASSERT_EQ(Import({object}), 0);
  ASSERT_EQ(host.meshes.size(), 2u);
  EXPECT_EQ(TriangleIndices(0), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(TriangleIndices(1), (std::vector<int>{0, 1, 2}));
}

TEST_F(MeshPass, DebrisNamesEndInDestWhateverTheirCase) {
  struct DebrisCase {
    std::string name;
    bool debris;
  };
  const std::vector<DebrisCase> cases = {
      {"wheel_dest", true},
      {"WHEEL_DEST", true},
      {"Dest", true},
      {"xdEsT", true},
      {"dest", true},
      {"est", false},
      {"", false},
      {"dst", false},
      {"destroyed", false},
      {"dest ", false},
      {"wheel_des", false},
      {std::string(64, 'a') + "DEST", true},
      {std::string(68, 'a'), false},
  };
  for (const DebrisCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::shpwriter::Object candidate = OneFaceObject(c.name);
    // The next object's origin tells which record it took.
    testsupport::shpwriter::Object witness = OneFaceObject("witness");
    witness.origin[0] = 100;
    for (int answer : {IDYES, IDNO}) {
      host = model::Model();
      ASSERT_EQ(Import({candidate, witness}, answer), 0);
      const bool dropped = c.debris && answer == IDYES;
      ASSERT_EQ(host.meshes.size(), dropped ? 1u : 2u);
      EXPECT_EQ(host.meshes.back().vertices[0].x, 100.0f);
      EXPECT_EQ(host.meshes.back().name, dropped ? "Object 0" : "Object 1");
    }
  }
}

TEST_F(MeshPass, NameWithoutNulEndsAtItsRecordEnd) {
  // 68 bytes with no NUL, ending in "dest"; the origin follows at once.
  testsupport::shpwriter::Object object = OneFaceObject(std::string(64, 'n') + "dest");
  object.origin[0] = 1;
  ASSERT_EQ(Import({object, OneFaceObject("kept")}, IDYES), 0);
  EXPECT_EQ(host.meshes.size(), 1u);
}

TEST_F(MeshPass, ObjectsTakeTheNextRecordOnlyForTheirFirstVertexList) {
  ChunkBuilder file;
  testsupport::shpwriter::Object table[3];
  table[0].origin[0] = 10;
  table[1].origin[0] = 20;
  table[2].origin[0] = 30;
  // Stride 100: origin x of object 1 lies at bytes 168 to 171.
  file.ObjectTable({table[0], table[1], table[2]}, 100);
  // A vertex list before any ObjectStart starts an object of its own.
  file.VertexList(kThreeVertices).FaceList({MakeFace(0, 0, 1, 2)}).TextureList({"t"});
  // An object without a vertex list takes no record.
  file.ObjectStart().TextureList({"t"});
  // An object whose face list is empty gives no mesh but takes a record.
  PutObject(file, {}, {"t"});
  // A second vertex list of the same object gives no mesh and takes nothing.
  PutObject(file, {MakeFace(0, 0, 1, 2)}, {"t"});
  file.VertexList(kThreeVertices).Chunk(chunk_kind::kFaceList, 76, 1, Bytes(76, 0));
  file.EndMarker();
  ASSERT_EQ(Import(file), 0);

  ASSERT_EQ(host.meshes.size(), 2u);
  EXPECT_EQ(host.meshes[0].vertices[0].x, 10.0f);
  EXPECT_EQ(host.meshes[1].vertices[0].x, 30.0f);
}

TEST_F(MeshPass, UnusedSlotsNeedNoTextureRecord) {
  testsupport::shpwriter::Object object = OneFaceObject("sparse");
  object.faces.push_back(MakeFace(25, 0, 1, 2));
  object.faces.push_back(MakeFace(-7, 0, 1, 2));
  ASSERT_EQ(Import({object}), 0);
  EXPECT_EQ(host.meshes.size(), 1u);
}

// One file that the mesh pass must refuse, with the box it brings and how
// many meshes were already in the host.
struct RefusalCase {
  const char* name;
  Bytes file;
  RecordedBox box;
  std::size_t meshesBefore;
};

ChunkBuilder Table(const std::vector<std::string>& names) {
  ChunkBuilder file;
  file.ObjectTableOf(names);
  return file;
}

Bytes Ended(ChunkBuilder file) {
  return file.EndMarker().bytes();
}

Bytes FaceSize(std::uint32_t size, const std::string& name) {
  ChunkBuilder file = Table({name});
  file.ObjectStart().VertexList(kThreeVertices);
  file.Chunk(chunk_kind::kFaceList, size, 1, Bytes(size, 0)).TextureList({"t"});
  return Ended(file);
}

Bytes VertexListLast() {
  ChunkBuilder file = Table({"box"});
  file.ObjectStart().VertexList(kThreeVertices);
  return Ended(file);
}

Bytes OneObject(ChunkBuilder file, const std::vector<testsupport::shpwriter::Face>& faces,
                const std::vector<std::string>& textures = {"t"}) {
  return Ended(PutObject(file, faces, textures));
}

Bytes ShortTableRecord() {
  ChunkBuilder file;
  Bytes records =
      testsupport::shpwriter::ObjectRecords(testsupport::shpwriter::ObjectsNamed({"box"}));
  records.resize(79);
  file.Chunk(chunk_kind::kObjectTable, 79, 1, records);
  return OneObject(file, {MakeFace(0, 0, 1, 2)});
}

Bytes NarrowVertexList() {
  // Stated as 12-byte records, vertex 1 would begin at byte 32 of 36.
  ChunkBuilder file = Table({"box"});
  Bytes vertices = testsupport::shpwriter::VertexRecords(kThreeVertices);
  vertices.resize(36);
  file.ObjectStart().Chunk(chunk_kind::kVertexList, 12, 3, vertices);
  file.FaceList({MakeFace(0, 0, 1, 2)}).TextureList({"t"});
  return Ended(file);
}

Bytes FacesLast() {
  ChunkBuilder file = Table({"box"});
  file.ObjectStart().VertexList(kThreeVertices).FaceList({MakeFace(0, 0, 1, 2)});
  return Ended(file);
}

Bytes PartTextureRecord() {
  ChunkBuilder file = Table({"box"});
  file.ObjectStart().VertexList(kThreeVertices).FaceList({MakeFace(0, 0, 1, 2)});
  file.Chunk(chunk_kind::kTextureList, 32, 1, Bytes(32, 'a'));
  return Ended(file);
}

Bytes SecondObjectBeyondTable() {
  ChunkBuilder file = Table({"only"});
  PutObject(file, {MakeFace(0, 0, 1, 2)}, {"t"});
  return OneObject(file, {MakeFace(0, 0, 1, 2)});
}

std::vector<RefusalCase> RefusalCases() {
  const RecordedBox badSize = BadFaceBlockSizeBox();
  const RecordedBox badData = BadObjectDataBox();
  const ChunkBuilder noTable;
  return {
      {"FaceRecordsOf76", FaceSize(76, "box"), badSize, 0},
      {"FaceRecordsOf0", FaceSize(0, "box"), badSize, 0},
      {"FaceRecordsOf84", FaceSize(84, "box"), badSize, 0},
      {"FaceRecordsOf76InDroppedDebris", FaceSize(76, "wreck_dest"), badSize, 0},
      {"VertexListIsTheLastChunk", VertexListLast(), badSize, 0},
      {"NoObjectTable", OneObject(noTable, {MakeFace(0, 0, 1, 2)}), badData, 0},
      {"ObjectRecordShorterThan80", ShortTableRecord(), badData, 0},
      {"OrdinalBeyondTheTable", SecondObjectBeyondTable(), badData, 1},
      {"NegativeVertexIndex", OneObject(Table({"box"}), {MakeFace(0, 0, -1, 2)}), badData, 0},
      {"VertexIndexBeyondTheList", OneObject(Table({"box"}), {MakeFace(0, 0, 1, 3)}), badData, 0},
      // Read as 16 bits, 65,538 would name vertex 2, whose corner the first
      // face left known.
      {"VertexIndexBeyondSixteenBits",
       OneObject(Table({"box"}), {MakeFace(0, 0, 1, 2), MakeFace(0, 0, 1, 0x10002)}), badData, 0},
      {"VertexIndexBeyondANarrowList", NarrowVertexList(), badData, 0},
      {"UsedSlotBeyondTheTextureRecords",
       OneObject(Table({"box"}), {MakeFace(0, 0, 1, 2), MakeFace(1, 0, 1, 2)}), badData, 1},
      {"NoChunkAfterTheFaces", FacesLast(), badData, 0},
      {"TextureRecordNotWhole", PartTextureRecord(), badData, 0},
  };
}

TEST_F(MeshPass, DataThatDoesNotFitStopsThePassBeforeItsMeshReachesTheHost) {
  for (const RefusalCase& c : RefusalCases()) {
    SCOPED_TRACE(c.name);
    host = model::Model();
    prompts.boxes.clear();
    EXPECT_EQ(Import(c.file, IDYES), -1);
    EXPECT_EQ(prompts.boxes, (std::vector<RecordedBox>{DebrisQuestion(), c.box}));
    EXPECT_EQ(host.meshes.size(), c.meshesBefore);
  }
}

}  // namespace
