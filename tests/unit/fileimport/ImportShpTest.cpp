// The import outside the host: its temporary file only in the caller's
// directory, the dialog answered whatever the input's path, the boxes
// recorded as messages, and imports on two threads at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fileimport/ImportShp.h"
#include "testsupport/AllocationFailure.h"
#include "testsupport/ChunkBuilder.h"
#include "testsupport/ExpectedBoxes.h"
#include "testsupport/FileBytes.h"
#include "testsupport/RefPackEncoder.h"
#include "testsupport/SampleModel.h"
#include "testsupport/ScopedWorkDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

struct Outcome {
  bool imported = false;
  std::vector<std::string> messages;  // "Caption: text"
  std::string failure;
  std::size_t meshes = 0;
  std::size_t vertices = 0;

  bool operator==(const Outcome& other) const {
    return imported == other.imported && messages == other.messages && failure == other.failure &&
           meshes == other.meshes && vertices == other.vertices;
  }
};

Outcome Import(const std::string& input, const fs::path& workDir, bool dropDebris = false,
               const std::string& shownName = "") {
  fileimport::ImportRequest request;
  request.input = input;
  request.shownName = shownName;
  request.dropDebris = dropDebris;
  request.workDir = workDir;
  model::Model model;
  fileimport::ImportReport report;
  Outcome outcome;
  outcome.imported = fileimport::ImportShp(request, model, report);
  for (const fileimport::Message& message : report.messages) {
    outcome.messages.push_back(message.caption + ": " + message.text);
  }
  outcome.failure = report.failure;
  outcome.meshes = model.meshes.size();
  for (const model::Mesh& mesh : model.meshes) outcome.vertices += mesh.vertices.size();
  return outcome;
}

const std::string kNotice = testsupport::expected::Line(testsupport::expected::kCompressedCaption,
                                                        testsupport::expected::kCompressedText);

class StandaloneImport : public ::testing::Test {
 protected:
  testsupport::ScopedWorkDir dir;
  fs::path work = dir.path() / "work";
  void SetUp() override { fs::create_directory(work); }
};

TEST_F(StandaloneImport, KeepsItsTemporaryFileInTheWorkDirectoryAndRemovesIt) {
  const testsupport::shpwriter::Bytes sentinel = {'m', 'i', 'n', 'e'};
  WriteFileBytes("zztemp", sentinel);
  WriteFileBytes("packed.shp", testsupport::refpack::Encode(testsupport::SampleModel()));
  const fs::path before = fs::current_path();

  const Outcome packed = Import("packed.shp", work);
  EXPECT_TRUE(packed.imported) << packed.failure;
  EXPECT_EQ(packed.messages, std::vector<std::string>{kNotice});
  EXPECT_EQ(packed.meshes, 3u);
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_EQ(ReadFileBytes("zztemp"), sentinel);
  EXPECT_TRUE(fs::is_empty(work));

  // A compressed stream that decodes to no model: the loader keeps its
  // temporary file for inspection, which here would only be litter.
  WriteFileBytes("neither.shp", testsupport::refpack::Encode({'n', 'o'}));
  const Outcome neither = Import("neither.shp", work);
  EXPECT_FALSE(neither.imported);
  EXPECT_EQ(neither.messages.size(), 2u);
  EXPECT_EQ(neither.failure, "");
  EXPECT_TRUE(fs::is_empty(work));
  EXPECT_EQ(ReadFileBytes("zztemp"), sentinel);
}

TEST_F(StandaloneImport, AnswersTheDialogWhateverTheLengthOfThePath) {
  const std::string folder = std::string(150, 'a') + "/" + std::string(150, 'b');
  fs::create_directories(folder);
  const std::string input = folder + "/model.shp";
  WriteFileBytes(input, testsupport::SampleModel());

  const Outcome imported = Import(input, work, true);
  EXPECT_TRUE(imported.imported) << imported.failure;
  EXPECT_EQ(imported.meshes, 1u);  // the debris object left out
  EXPECT_TRUE(fs::is_empty(work));

  // Missing: the loader's own message, naming the file as the user knows
  // it, never by the name it was given in the work directory.
  const std::string missingPath = folder + "/missing.shp";
  const auto openError = [](const std::string& path) {
    return testsupport::expected::Line(testsupport::expected::kLoadFailedCaption,
                                       testsupport::expected::OpenErrorText(path));
  };
  EXPECT_EQ(Import(missingPath, work).messages, std::vector<std::string>{openError(missingPath)});
  EXPECT_EQ(Import(missingPath, work, false, "the user's missing.shp").messages,
            std::vector<std::string>{openError("the user's missing.shp")});
  EXPECT_EQ(Import("short/missing.shp", work, false, "the user's missing.shp").messages,
            std::vector<std::string>{openError("the user's missing.shp")});
}

TEST_F(StandaloneImport, FilesWithoutChunksAndWorkDirectoriesTooLongForTheLoader) {
  WriteFileBytes("empty.shp", {0xFF, 0xFF, 0, 0, 0, 0});
  EXPECT_EQ(Import("empty.shp", work).failure, "empty.shp: no chunks to import");

  const fs::path deep = work / std::string(200, 'd') / std::string(100, 'e');
  fs::create_directories(deep);
  WriteFileBytes("model.shp", testsupport::SampleModel());
  const Outcome refused = Import("model.shp", deep);
  EXPECT_FALSE(refused.imported);
  EXPECT_NE(refused.failure.find("too long for the loader"), std::string::npos) << refused.failure;
  EXPECT_TRUE(refused.messages.empty());
}

TEST_F(StandaloneImport, TwoThreadsImportAtOnceAsEachWouldAlone) {
  WriteFileBytes("plain.shp", testsupport::SampleModel());
  WriteFileBytes("packed.shp", testsupport::refpack::Encode(testsupport::SampleModel()));
  const std::vector<std::string> inputs = {"plain.shp", "packed.shp"};
  std::vector<Outcome> alone;
  for (const std::string& input : inputs) alone.push_back(Import(input, work));

  for (int round = 0; round < 20; ++round) {
    std::vector<Outcome> together(inputs.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const fs::path own = work / std::to_string(i);
      fs::create_directories(own);
      threads.emplace_back([&, i, own] { together[i] = Import(inputs[i], own); });
    }
    for (std::thread& thread : threads) thread.join();
    ASSERT_EQ(together, alone) << "round " << round;
  }
}

// Memory running out is told as such: in the loader (whose box inside the
// host calls the file no SHP file) and in a host call, which the run itself
// does not notice.
TEST_F(StandaloneImport, MemoryRunningOutIsToldAsSuch) {
  WriteFileBytes("big-chunk.shp",
                 testsupport::ChunkBuilder()
                     .Chunk(0x1234, 1000, 200, testsupport::shpwriter::Bytes(200000, 7))
                     .EndMarker());
  WriteFileBytes("packed.shp", testsupport::refpack::Encode(testsupport::SampleModel()));
  testsupport::shpwriter::Object object;
  object.name = "tower";
  object.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  object.faces.resize(1);
  object.textures = {std::string(40, 'n')};
  WriteFileBytes("long-name.shp", testsupport::shpwriter::WriteModel({object}));
  const struct {
    const char* input;
    std::size_t fromBytes, toBytes;
    std::vector<std::string> messages;
    std::string failure;
  } cases[] = {
      // The chunk's records.
      {"big-chunk.shp", 100000, ~std::size_t{0}, {}, "big-chunk.shp: not enough memory to load it"},
      // The unpack's buffers.
      {"packed.shp",
       1000000,
       ~std::size_t{0},
       {kNotice},
       "packed.shp: not enough memory to load it"},
      // The bitmap name (40 letters and ".bmp"), which the run has before
      // the host gets the material (and the host's copy of it): the run's
      // own box.
      {"long-name.shp",
       45,
       45,
       {testsupport::expected::Line(testsupport::expected::kErrorCaption,
                                    testsupport::expected::kOutOfMemoryText)},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Outcome outcome;
    {
      testsupport::ScopedAllocationFailure failing(c.fromBytes, c.toBytes);
      outcome = Import(c.input, work);
    }
    EXPECT_FALSE(outcome.imported);
    EXPECT_EQ(outcome.messages, c.messages);
    EXPECT_EQ(outcome.failure, c.failure);
    // Once memory is there again, so is the import.
    EXPECT_EQ(Import(c.input, work).failure, "");
  }
}

// Each allocation of an import in turn made to fail, and all after it: the
// import returns (it ends no process) with a failure that says why, and
// leaves nothing in its work directory.
TEST_F(StandaloneImport, EachAllocationThatFailsEndsInAFailureThatSaysSo) {
  WriteFileBytes("plain.shp", testsupport::SampleModel());
  WriteFileBytes("packed.shp", testsupport::refpack::Encode(testsupport::SampleModel()));
  for (const char* input : {"plain.shp", "packed.shp"}) {
    SCOPED_TRACE(input);
    bool finished = false;
    for (std::size_t allowed = 0; !finished && allowed < 100000; ++allowed) {
      fileimport::ImportRequest request;
      request.input = input;
      request.workDir = work;
      model::Model model;
      fileimport::ImportReport report;
      {
        const auto failing = testsupport::ScopedAllocationFailure::After(allowed);
        finished = fileimport::ImportShp(request, model, report);
      }
      if (!finished) {
        // Without even room for its text, the flag alone says it.
        EXPECT_TRUE(report.outOfMemory) << allowed << ": " << report.failure;
        if (!report.failure.empty()) {
          EXPECT_NE(report.failure.find("not enough memory"), std::string::npos)
              << allowed << ": " << report.failure;
        }
      } else {
        EXPECT_GT(model.meshes.size(), 0u);
      }
      EXPECT_TRUE(fs::is_empty(work)) << allowed;
    }
    EXPECT_TRUE(finished);
  }
}

}  // namespace
