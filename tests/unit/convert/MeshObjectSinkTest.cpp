// The mesh pass tells a sink, outside the host, which object each host mesh
// came from: its record's number, name and origin. The host's calls are the
// same with a sink as without.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ImportHarness.h"
#include "convert/MeshObjectSink.h"
#include "testsupport/FileBytes.h"
#include "testsupport/PartsModel.h"

namespace {

using tests::Bytes;
using tests::MakeFace;
using testsupport::ChunkBuilder;

struct Told {
  std::int32_t number;
  std::string name;
  std::array<float, 3> origin;
  std::vector<std::int32_t> records;  // each triangle corner's vertex record
  bool operator==(const Told& other) const {
    return number == other.number && name == other.name && origin == other.origin &&
           records == other.records;
  }
};

std::ostream& operator<<(std::ostream& out, const Told& told) {
  out << told.number << " \"" << told.name << "\" (" << told.origin[0] << ", " << told.origin[1]
      << ", " << told.origin[2] << ") records";
  for (std::int32_t record : told.records) out << ' ' << record;
  return out;
}

class RecordingSink : public convert::MeshObjectSink {
 public:
  explicit RecordingSink(const model::Model& host) : host_(host) {}
  void MeshCreated(std::int32_t number, std::string_view name, const float (&origin)[3],
                   const std::int32_t* records, std::size_t recordCount) override {
    // Told right after the mesh is made: it is the host's last one.
    meshCountWhenTold.push_back(host_.meshes.size());
    lastMeshTriangles.push_back(host_.meshes.back().triangles.size());
    told.push_back({number,
                    std::string(name),
                    {origin[0], origin[1], origin[2]},
                    std::vector<std::int32_t>(records, records + recordCount)});
  }
  std::vector<std::size_t> lastMeshTriangles;
  std::vector<Told> told;
  std::vector<std::size_t> meshCountWhenTold;

 private:
  const model::Model& host_;
};

class MeshObjects : public tests::ImportTest {
 protected:
  // Imports `file` into `host` with `sink` told, and answers the debris
  // question with `debrisAnswer`.
  int ImportWithSink(const Bytes& file, RecordingSink& sink, int debrisAnswer = IDNO) {
    testsupport::WriteFileBytes(InputPath(), file);
    prompts.chosenFiles.push_back(InputPath());
    prompts.answers.push_back(debrisAnswer);
    return convert::Run(model::ToHandle(host), &sink);
  }
};

TEST_F(MeshObjects, EveryMeshIsToldItsObjectAndTheHostCallsStayTheSame) {
  const Bytes file = testsupport::shpwriter::WriteModel(testsupport::PartsModel());
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "debris dropped" : "debris kept");
    model::Model plain;
    std::vector<std::string> plainLog;
    plain.callLog = &plainLog;
    testsupport::WriteFileBytes(InputPath(), file);
    prompts.chosenFiles.push_back(InputPath());
    prompts.answers.push_back(answer);
    ASSERT_EQ(convert::Run(model::ToHandle(plain)), 0);

    host = model::Model();
    std::vector<std::string> log;
    host.callLog = &log;
    RecordingSink sink(host);
    ASSERT_EQ(ImportWithSink(file, sink, answer), 0);
    EXPECT_EQ(log, plainLog);

    // The door's second face of slot 0 is reversed: its corners come in
    // the host's order.
    std::vector<Told> expected = {{0, "t\xfcr_links", {2.5f, -1.0f, 4.0f}, {0, 1, 2, 3, 2, 0}},
                                  {0, "t\xfcr_links", {2.5f, -1.0f, 4.0f}, {0, 2, 3}},
                                  {1, "wheel_DEST", {0.0f, 0.5f, -3.0f}, {0, 1, 2}},
                                  {2, "door r", {-1.25f, 0.0f, 0.75f}, {0, 1, 2}},
                                  {3, "chimney", {0.0f, 0.0f, 0.0f}, {0, 1, 2}}};
    // The debris keeps its number: it takes its record, but makes no mesh.
    if (answer == IDYES) expected.erase(expected.begin() + 2);
    EXPECT_EQ(sink.told, expected);
    std::vector<std::size_t> counts;
    for (std::size_t i = 1; i <= expected.size(); ++i) counts.push_back(i);
    EXPECT_EQ(sink.meshCountWhenTold, counts);
  }
}

TEST_F(MeshObjects, NumbersCountTheObjectsThatTakeARecordAsThePassDoes) {
  testsupport::shpwriter::Object first, second, third;
  first.name = "first";
  second.name = "second";
  second.origin[1] = 7;
  third.name = "third";
  third.origin[2] = -2;
  ChunkBuilder file;
  file.ObjectTable({first, second, third});
  // No vertex list: no record taken.
  file.ObjectStart().TextureList({"skin"});
  // Faces of no slot 0 to 19 only: a record taken, but no mesh.
  file.ObjectStart()
      .VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
      .FaceList({MakeFace(25, 0, 1, 2)})
      .TextureList({"skin"});
  // A second vertex list of one object is not another object.
  file.ObjectStart()
      .VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
      .FaceList({MakeFace(0, 0, 1, 2), MakeFace(1, 0, 1, 2)})
      .TextureList({"skin", "bark"})
      .VertexList({{5, 5, 5}})
      .FaceList({MakeFace(0, 0, 0, 0)});
  file.EndMarker();

  RecordingSink sink(host);
  ASSERT_EQ(ImportWithSink(file, sink), 0);
  EXPECT_EQ(sink.told, (std::vector<Told>{{1, "second", {0, 7, 0}, {0, 1, 2}},
                                          {1, "second", {0, 7, 0}, {0, 1, 2}}}));
  EXPECT_EQ(MeshNames(), (std::vector<std::string>{"Object 0", "Object 1"}));
}

TEST_F(MeshObjects, AFailingPassTellsOnlyTheMeshesItMade) {
  testsupport::shpwriter::Object good = tests::OneFaceObject("good");
  testsupport::shpwriter::Object bad = tests::OneFaceObject("bad");
  bad.faces[0].vertex[2] = 40;  // outside its vertex list
  RecordingSink sink(host);
  ASSERT_EQ(ImportWithSink(testsupport::shpwriter::WriteModel({good, bad}), sink), -1);
  EXPECT_EQ(sink.told, (std::vector<Told>{{0, "good", {0, 0, 0}, {0, 1, 2}}}));
  EXPECT_EQ(host.meshes.size(), 1u);
}

// The host welds corners of equal position and texture coordinates into
// one vertex; the records still tell the file's own vertices apart, and a
// face that names one record twice is told as it is.
TEST_F(MeshObjects, CornerRecordsKeepTheFilesVerticesWhereTheHostWelds) {
  testsupport::shpwriter::Object object = tests::OneFaceObject("twins");
  object.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  object.faces = {MakeFace(0, 0, 1, 2), MakeFace(0, 2, 3, 0), MakeFace(0, 1, 1, 2)};
  object.faces[1].winding = 3;
  RecordingSink sink(host);
  ASSERT_EQ(ImportWithSink(testsupport::shpwriter::WriteModel({object}), sink), 0);
  ASSERT_EQ(host.meshes.size(), 1u);
  // Records 1 and 3 became one host vertex.
  EXPECT_EQ(host.meshes[0].vertices.size(), 3u);
  EXPECT_EQ(sink.told, (std::vector<Told>{{0, "twins", {0, 0, 0}, {0, 1, 2, 0, 3, 2, 1, 1, 2}}}));
  EXPECT_EQ(sink.lastMeshTriangles, (std::vector<std::size_t>{3}));
}

}  // namespace
