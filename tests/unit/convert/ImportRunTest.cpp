// The import run as the host sees it: the dialog request, the debris
// question, each result code and box, what stays after a failure, and runs
// that follow one another.
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ImportHarness.h"
#include "convert/ImportPrompts.h"
#include "testsupport/AllocationFailure.h"
#include "testsupport/FileBytes.h"
#include "testsupport/RefPackEncoder.h"

namespace {

using tests::BadFaceBlockSizeBox;
using tests::BadObjectDataBox;
using tests::Bytes;
using tests::DebrisQuestion;
using tests::OneFaceObject;
using tests::OutOfMemoryBox;
using tests::RecordedBox;
using tests::TooManyVerticesBox;
using testsupport::ChunkBuilder;
namespace expected = testsupport::expected;

// An object whose slot 0 faces need exactly `welded` distinct corners.
testsupport::shpwriter::Object ObjectNeedingVertices(int welded) {
  // Every vertex has its own x, so no two can be welded. Whole triangles use up the vertices in
  // threes, and one more face takes the remainder, filling up with early vertices already counted.
  // `welded` must be at least 3, so that those exist.
  testsupport::shpwriter::Object object;
  object.name = "tower";
  object.textures = {"stone"};
  for (int i = 0; i < welded; ++i) {
    object.vertices.push_back({static_cast<float>(i), 0, 0});
  }
  const int whole = welded / 3;
  for (int i = 0; i < whole; ++i) {
    object.faces.push_back(tests::MakeFace(0, 3 * i, 3 * i + 1, 3 * i + 2));
  }
  // For 8191, 2730 triangles cover 0 to 8189, and the extra face 0, 1, 8190 adds the last one.
  if (welded % 3 == 1) object.faces.push_back(tests::MakeFace(0, 0, 1, 3 * whole));
  // For 8192 two are left, so the extra face is 0, 8190, 8191.
  if (welded % 3 == 2) object.faces.push_back(tests::MakeFace(0, 0, 3 * whole, 3 * whole + 1));
  return object;
}

class ImportRun : public tests::ImportTest {};

TEST_F(ImportRun, NullModelShowsNeitherDialogNorBox) {
  // A file is ready to be chosen, so an empty dialog list means that the run never asked.
  prompts.chosenFiles.push_back(InputPath());
  EXPECT_EQ(convert::Run(nullptr), -1);
  EXPECT_TRUE(prompts.dialogs.empty());
  EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(ImportRun, AsksForTheFileWithTheFixedRequestAndCancelChangesNothing) {
  EXPECT_EQ(convert::Run(model::ToHandle(host)), 0);
  ASSERT_EQ(prompts.dialogs.size(), 1u);
  const testsupport::RecordedDialog& dialog = prompts.dialogs[0];
  // The original structure's size: 76 bytes with 32-bit pointers.
  EXPECT_EQ(dialog.structSize, sizeof(void*) == 4 ? 76u : 136u);
  EXPECT_FALSE(dialog.hasOwner);
  EXPECT_FALSE(dialog.hasInstance);
  EXPECT_FALSE(dialog.hasCustomFilter);
  EXPECT_FALSE(dialog.hasFileTitle);
  EXPECT_FALSE(dialog.hasInitialDir);
  EXPECT_FALSE(dialog.hasHook);
  EXPECT_FALSE(dialog.hasTemplate);
  EXPECT_EQ(dialog.filter,
            (std::vector<std::string>{"SHP Files (*.shp)", "*.shp", "All Files (*.*)", "*.*"}));
  EXPECT_EQ(dialog.filterIndex, 0u);
  EXPECT_EQ(dialog.maxFile, 256u);
  EXPECT_EQ(dialog.initialFile, "");
  EXPECT_EQ(dialog.title, "Import QM SHP");
  EXPECT_EQ(dialog.flags, 0x1804u);
  EXPECT_EQ(dialog.defaultExtension, "shp");

  EXPECT_TRUE(prompts.boxes.empty());
  EXPECT_TRUE(host.materials.empty());
  EXPECT_TRUE(host.meshes.empty());
}

// Whatever the caller's buffer held, the dialog opens with no file name.
TEST_F(ImportRun, TheDialogsFileBufferStartsEmpty) {
  char path[convert::kDialogPathCapacity];
  std::memset(path, 'x', sizeof path);
  std::strcpy(path, "stale.shp");
  EXPECT_FALSE(convert::AskForShpFile(path));  // cancelled: no file chosen
  ASSERT_EQ(prompts.dialogs.size(), 1u);
  EXPECT_EQ(prompts.dialogs[0].initialFile, "");
}

TEST_F(ImportRun, PathOfTheFullBufferIsLoaded) {
  // Fills the path to 255 characters, counting the separator; with the terminating null it takes
  // all 256 of the dialog's buffer.
  const std::string name = std::string(255 - dir.path().string().size() - 1, 'n');
  const std::string path = (dir.path() / name).string();
  ASSERT_EQ(path.size(), 255u);
  testsupport::WriteFileBytes(path, testsupport::shpwriter::WriteModel({OneFaceObject("box")}));
  prompts.chosenFiles.push_back(path);
  EXPECT_EQ(convert::Run(model::ToHandle(host)), 0);
  EXPECT_EQ(host.meshes.size(), 1u);
}

// What one run shows and returns for one file.
struct RunCase {
  const char* name;
  Bytes file;
  int result;
  std::vector<RecordedBox> boxes;
};

// A list that holds no object ends the run with -1 before the debris question, and without any
// box.
Bytes EndMarkerOnly() {
  return ChunkBuilder().EndMarker().bytes();
}

// The payload really is `size` bytes long and the rest of the file is well formed, which leaves
// the record size as the one thing to reject.
Bytes FaceRecordSize(std::uint32_t size) {
  ChunkBuilder file;
  file.ObjectTableOf({"box"}).ObjectStart().VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  file.Chunk(testsupport::chunk_kind::kFaceList, size, 1, Bytes(size, 0));
  return file.TextureList({"skin"}).EndMarker().bytes();
}

// The object's own chunks are complete, but nothing has announced the object. The debris question
// still comes first, then the error box.
Bytes WithoutObjectTable() {
  ChunkBuilder file;
  file.ObjectStart().VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  file.FaceList({tests::MakeFace(0, 0, 1, 2)}).TextureList({"skin"});
  return file.EndMarker().bytes();
}

// The file that needs 8192 vertices is one over what a mesh may hold.
std::vector<RunCase> RunCases() {
  return {
      {"ImportFinished",
       testsupport::shpwriter::WriteModel({OneFaceObject("box")}),
       0,
       {DebrisQuestion()}},
      {"EmptyChunkList", EndMarkerOnly(), -1, {}},
      {"BadFaceBlockSize", FaceRecordSize(76), -1, {DebrisQuestion(), BadFaceBlockSizeBox()}},
      {"TooManyVertices",
       testsupport::shpwriter::WriteModel({ObjectNeedingVertices(8192)}),
       -1,
       {DebrisQuestion(), TooManyVerticesBox()}},
      {"BadObjectData", WithoutObjectTable(), -1, {DebrisQuestion(), BadObjectDataBox()}},
  };
}

TEST_F(ImportRun, EachOutcomeShowsItsBoxesAndReturnsItsResult) {
  for (const RunCase& c : RunCases()) {
    SCOPED_TRACE(c.name);
    // The recorder lives through all cases, so each starts with an empty box list.
    prompts.boxes.clear();
    EXPECT_EQ(Import(c.file), c.result);
    EXPECT_EQ(prompts.boxes, c.boxes);
    // Import queues an answer even when the run ends before asking, as for the empty chunk list.
    // Left in place, it would be handed to the next case.
    prompts.answers.clear();
  }
}

TEST_F(ImportRun, FileThatCannotBeOpenedEndsAfterTheLoadersBoxAlone) {
  const std::string missing = (dir.path() / "missing.shp").string();
  prompts.chosenFiles.push_back(missing);
  EXPECT_EQ(convert::Run(model::ToHandle(host)), -1);
  // The loader reports the failure itself; the run must add neither a box of its own nor the
  // debris question.
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text, expected::OpenErrorText(missing));
  EXPECT_TRUE(host.materials.empty());
}

TEST_F(ImportRun, FailureInTheSecondObjectKeepsTheFirstObjectsMeshesAndAllMaterials) {
  // Slots 0 and 2 have faces and slot 1 has none, so this object gives three materials but two
  // meshes.
  testsupport::shpwriter::Object first = OneFaceObject("first", "paint");
  first.faces.push_back(tests::MakeFace(2, 0, 1, 2));
  first.textures = {"paint", "unused", "rust"};
  testsupport::shpwriter::Object second = ObjectNeedingVertices(8192);
  // Slot 0 of the second object fails; its slot 1 is never built.
  second.faces.push_back(tests::MakeFace(1, 0, 1, 2));
  second.textures = {"stone", "moss"};
  testsupport::shpwriter::Object third = OneFaceObject("third", "glass");

  EXPECT_EQ(Import({first, second, third}), -1);
  // The third object's "glass" is there although the run stopped at the second, since all
  // materials are added before the first mesh.
  EXPECT_EQ(MaterialNames(),
            (std::vector<std::string>{"paint", "unused", "rust", "stone", "moss", "glass"}));
  // Both meshes are the first object's. The failing mesh leaves nothing behind, not even an empty
  // entry.
  EXPECT_EQ(MeshNames(), (std::vector<std::string>{"Object 0", "Object 1"}));
  EXPECT_EQ(prompts.boxes, (std::vector<RecordedBox>{DebrisQuestion(), TooManyVerticesBox()}));
}

TEST_F(ImportRun, WeldLimitAdmitsMeshesOf8191Vertices) {
  ASSERT_EQ(Import({ObjectNeedingVertices(8191)}), 0);
  ASSERT_EQ(host.meshes.size(), 1u);
  EXPECT_EQ(host.meshes[0].vertices.size(), 8191u);
  // 2730 whole triangles and one for the leftover vertex.
  EXPECT_EQ(host.meshes[0].triangles.size(), 2731u);
  EXPECT_EQ(host.meshes[0].triangles[2730].index[2], 8190);
}

TEST_F(ImportRun, SecondRunStartsAfreshInTheSameModel) {
  testsupport::shpwriter::Object a = OneFaceObject("a", "shared");
  a.textures = {"shared", "only-first"};
  a.faces.push_back(tests::MakeFace(1, 0, 1, 2));
  ASSERT_EQ(Import({a}), 0);
  testsupport::shpwriter::Object b = OneFaceObject("b", "only-second");
  b.textures = {"only-second", "shared"};
  b.faces.push_back(tests::MakeFace(1, 0, 1, 2));
  ASSERT_EQ(Import({b}), 0);

  // "shared" appears twice: the second run does not reuse a material that an earlier run added.
  EXPECT_EQ(MaterialNames(),
            (std::vector<std::string>{"shared", "only-first", "only-second", "shared"}));
  // Mesh numbering restarts with each run, so names repeat within the model.
  EXPECT_EQ(MeshNames(),
            (std::vector<std::string>{"Object 0", "Object 1", "Object 0", "Object 1"}));
  // The index counts from the start of the model's list, not from this run's first material:
  // "only-second" is entry 2.
  EXPECT_EQ(host.meshes[2].materialIndex, 2);
  EXPECT_EQ(prompts.boxes, (std::vector<RecordedBox>{DebrisQuestion(), DebrisQuestion()}));
}

TEST_F(ImportRun, CompressedFileIsAnnouncedThenImportedAndLeavesNoTemporaryFile) {
  const Bytes plain = testsupport::shpwriter::WriteModel({OneFaceObject("box", "tin")});
  testsupport::WriteFileBytes(InputPath(), testsupport::refpack::Encode(plain));
  prompts.chosenFiles.push_back(InputPath());
  // Two boxes need two answers in this order, the notice about compression and then the debris
  // question. Import queues just one, so the steps are written out here.
  prompts.answers = {IDOK, IDNO};
  ASSERT_EQ(convert::Run(model::ToHandle(host)), 0);
  ASSERT_EQ(prompts.boxes.size(), 2u);
  EXPECT_EQ(prompts.boxes[0].caption, expected::kCompressedCaption);
  EXPECT_EQ(prompts.boxes[1], DebrisQuestion());
  EXPECT_EQ(MaterialNames(), std::vector<std::string>{"tin"});
  EXPECT_EQ(host.meshes.size(), 1u);
  // Unpacking goes through this file in the working directory, and the run has to remove it.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "zztemp"));
}

// Memory running out while loading (a chunk's records, the unpack's
// buffers) gets the out-of-memory box, as the passes' does, not the box that
// calls the file no SHP file.
TEST_F(ImportRun, MemoryRunningOutWhileLoadingGetsTheOutOfMemoryBox) {
  // A whole chunk first: the file is refused whole, not cut at the chunk
  // that did not fit.
  const Bytes plain = ChunkBuilder()
                          .Chunk(0x1234, 4, 1, Bytes(4, 1))
                          .Chunk(0x1234, 1000, 200, Bytes(200000, 7))
                          .EndMarker();
  const struct {
    const char* what;
    Bytes file;
    std::size_t fromBytes;
    std::size_t boxes;  // the compressed-file notice first
  } cases[] = {
      {"plain: the chunk's records", plain, 100000, 1},
      {"compressed: the unpack's buffers",
       testsupport::refpack::Encode(testsupport::shpwriter::WriteModel({OneFaceObject("box")})),
       1000000, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::WriteFileBytes(InputPath(), c.file);
    prompts.boxes.clear();
    prompts.chosenFiles.push_back(InputPath());
    int result = 0;
    {
      testsupport::ScopedAllocationFailure failing(c.fromBytes);
      result = convert::Run(model::ToHandle(host));
    }
    EXPECT_EQ(result, -1);
    ASSERT_EQ(prompts.boxes.size(), c.boxes);
    EXPECT_EQ(prompts.boxes.back(), OutOfMemoryBox());
    EXPECT_TRUE(host.materials.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "zztemp"));
  }
}

// Lets allocations fail from the debris question on (those of `fromBytes`
// to `toBytes` bytes), and records the boxes after it with allocations
// working again.
class FailMemoryAfterDebrisQuestion : public platform::PromptHandler {
 public:
  // The default range covers every size; a narrow one singles out one allocation.
  explicit FailMemoryAfterDebrisQuestion(std::string path, std::size_t fromBytes = 0,
                                         std::size_t toBytes = static_cast<std::size_t>(-1))
      : path_(std::move(path)), fromBytes_(fromBytes), toBytes_(toBytes) {
    // Takes over from the fixture's recorder, which the destructor puts back.
    previous_ = platform::SetPromptHandler(this);
  }
  ~FailMemoryAfterDebrisQuestion() override {
    // Memory has to work again before the test goes on, even if no second box was shown.
    testsupport::ScopedAllocationFailure::Stop();
    platform::SetPromptHandler(previous_);
  }
  // The first box is taken to be the debris question, so this handler suits uncompressed files
  // only; a compressed one would show its notice first.
  int MessageBox(const char* text, const char* caption, UINT style) override {
    if (!failure_) {
      failure_.emplace(fromBytes_, toBytes_);
      return IDNO;
    }
    // Must come before the recording, which allocates itself.
    testsupport::ScopedAllocationFailure::Stop();
    boxes.push_back({text, caption, style});
    return IDOK;
  }
  BOOL OpenFileName(OPENFILENAMEA* request) override {
    // `copy` writes no terminator, so it is added by hand. The request's buffer must have room for
    // the path and one byte more.
    path_.copy(request->lpstrFile, path_.size());
    request->lpstrFile[path_.size()] = '\0';
    return 1;
  }
  std::vector<RecordedBox> boxes;

 private:
  std::string path_;
  std::size_t fromBytes_, toBytes_;
  // Empty until the first box, which makes it the mark for whether the question has been asked. It
  // is held in place, so starting it needs no heap memory for the object itself.
  std::optional<testsupport::ScopedAllocationFailure> failure_;
  platform::PromptHandler* previous_ = nullptr;
};

TEST_F(ImportRun, MemoryThatCannotBeHadEndsTheRunAfterItsBox) {
  testsupport::WriteFileBytes(InputPath(),
                              testsupport::shpwriter::WriteModel({OneFaceObject("box")}));
  // Created after the file is written and with the full range, so the first allocation after the
  // question is the one that fails.
  FailMemoryAfterDebrisQuestion failing(InputPath());
  EXPECT_EQ(convert::Run(model::ToHandle(host)), -1);
  EXPECT_EQ(failing.boxes, std::vector<RecordedBox>{OutOfMemoryBox()});
  EXPECT_TRUE(host.meshes.empty());
}

// The host's vertex indices of a mesh are had before the host is given the
// mesh: a strip of 7 welded vertices needs 28 bytes for them, a size no
// other allocation of the run has. Failing it adds no mesh at all.
TEST_F(ImportRun, MemoryForTheHostIndicesRunningOutAddsNoHalfMesh) {
  // Five overlapping triangles over seven vertices: each face shares two corners with the one
  // before, so welding leaves seven.
  testsupport::shpwriter::Object strip;
  strip.name = "strip";
  strip.textures = {"stone"};
  // y alternates between 0 and 1, which keeps the triangles from being flat.
  for (int i = 0; i < 7; ++i) strip.vertices.push_back({static_cast<float>(i), i % 2 * 1.0f, 0});
  for (int i = 0; i < 5; ++i) strip.faces.push_back(tests::MakeFace(0, i, i + 1, i + 2));
  testsupport::WriteFileBytes(InputPath(), testsupport::shpwriter::WriteModel({strip}));
  const std::size_t hostIndices = 7 * sizeof(std::int32_t);
  // Equal bounds make allocations of exactly 28 bytes fail and let the others through, so the run
  // gets as far as building the mesh.
  FailMemoryAfterDebrisQuestion failing(InputPath(), hostIndices, hostIndices);
  EXPECT_EQ(convert::Run(model::ToHandle(host)), -1);
  EXPECT_EQ(failing.boxes,
            (std::vector<RecordedBox>{{"Not enough memory to import this file!", "Error", 0x10}}));
  EXPECT_TRUE(host.meshes.empty());
  // The material stays, since materials are added before the mesh whose memory fails.
  EXPECT_EQ(MaterialNames(), std::vector<std::string>{"stone"});
}

// A material's bitmap name is had before the host is given the material:
// a texture of 40 letters gives a name of 45 bytes with its NUL, a size no
// allocation of the run before it has. Failing it adds no material, so none
// is left without its texture.
TEST_F(ImportRun, MemoryForABitmapNameRunningOutAddsNoMaterial) {
  testsupport::shpwriter::Object object = OneFaceObject("box");
  object.textures = {std::string(40, 'n')};
  testsupport::WriteFileBytes(InputPath(), testsupport::shpwriter::WriteModel({object}));
  const std::size_t bitmapName = 40 + 4 + 1;
  FailMemoryAfterDebrisQuestion failing(InputPath(), bitmapName, bitmapName);
  EXPECT_EQ(convert::Run(model::ToHandle(host)), -1);
  EXPECT_EQ(failing.boxes, std::vector<RecordedBox>{OutOfMemoryBox()});
  EXPECT_TRUE(host.materials.empty());
  EXPECT_TRUE(host.meshes.empty());
}

}  // namespace
