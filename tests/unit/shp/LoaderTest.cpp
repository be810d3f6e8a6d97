// The loader as the import run meets it: which boxes each kind of file
// brings, in order, what the chunk list holds and what becomes of "zztemp".
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ShpTestSupport.h"
#include "platform/LoadSignals.h"
#include "platform/TemporaryFile.h"
#include "testsupport/FileBytes.h"
#include "testsupport/RefPackEncoder.h"
#include "testsupport/ScopedWorkDir.h"

namespace {

using tests::Bytes;
using tests::NoticeBox;
using tests::OpenErrorBox;
using tests::RecordedBox;
using tests::RefusalBox;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

const Bytes kSentinel = Text("a zztemp of the user's");

class Loader : public ::testing::Test {
 protected:
  testsupport::ScopedWorkDir dir;
  testsupport::PromptRecorder prompts;

  static std::optional<Bytes> FileOrNothing(const std::string& path) {
    if (!std::filesystem::exists(path)) return std::nullopt;
    return ReadFileBytes(path);
  }
  std::optional<Bytes> Zztemp() const { return FileOrNothing("zztemp"); }
};

// One row of the loader's outcomes: the file given (none: it does not
// exist), the boxes, whether the sample model's chunks are loaded, and
// "zztemp" afterwards (none: it is gone), starting from a sentinel.
struct OutcomeCase {
  const char* name;
  std::optional<Bytes> file;
  std::vector<RecordedBox> boxes;
  bool loadsSample;
  std::optional<Bytes> zztempAfter;
};

Bytes WithoutLastByte(Bytes bytes) {
  bytes.pop_back();
  return bytes;
}

// The sample model with one record byte of its first chunk missing: its
// trailer still passes, its chunks no longer add up.
Bytes BrokenSample() {
  Bytes bytes = tests::SampleModel();
  bytes.erase(bytes.begin() + 10);
  return bytes;
}

std::vector<OutcomeCase> OutcomeCases() {
  const Bytes sample = tests::SampleModel();
  const Bytes packed = testsupport::refpack::Encode(sample);
  const Bytes notShp = Text("not a model at all");
  const Bytes malformed = WithoutLastByte(testsupport::refpack::Encode(notShp));  // no stop command
  return {
      {"Plain", sample, {}, true, kSentinel},
      {"CompressedPlain", packed, {NoticeBox()}, true, std::nullopt},
      {"CannotOpen", std::nullopt, {OpenErrorBox("input.shp")}, false, kSentinel},
      {"Neither", notShp, {RefusalBox()}, false, kSentinel},
      {"UnpackFails", malformed, {NoticeBox(), RefusalBox()}, false, kSentinel},
      {"DecodesToNeither",
       testsupport::refpack::Encode(notShp),
       {NoticeBox(), RefusalBox()},
       false,
       notShp},
      {"DecodesToCompressed",
       testsupport::refpack::Encode(testsupport::refpack::Encode(notShp)),
       {NoticeBox(), NoticeBox(), RefusalBox()},
       false,
       notShp},
      {"DecodesToCompressedThatFails",
       testsupport::refpack::Encode(malformed),
       {NoticeBox(), NoticeBox(), RefusalBox()},
       false,
       malformed},
      {"DecodesToBrokenPlain",
       testsupport::refpack::Encode(BrokenSample()),
       {NoticeBox(), RefusalBox()},
       false,
       BrokenSample()},
  };
}

// Each outcome with the host's "zztemp" in the current directory, and with
// a temporary path of this thread's own, which then alone is written and
// deleted: the current directory's "zztemp" is never touched.
TEST_F(Loader, EachOutcomeShowsItsBoxesInOrderAndLeavesTheTemporaryFileAsExpected) {
  std::vector<tests::ChunkView> sampleChunks;
  {
    WriteFileBytes("sample.shp", tests::SampleModel());
    shp::ShpFile sample("sample.shp");
    sampleChunks = tests::ChunksOf(sample);
    ASSERT_FALSE(sampleChunks.empty());
  }
  std::filesystem::create_directory("own");
  for (const std::string temp : {"zztemp", "own/temporary file"}) {
    platform::ScopedTemporaryFilePath scopedTemp(temp.c_str());
    for (const OutcomeCase& row : OutcomeCases()) {
      SCOPED_TRACE(temp + ": " + row.name);
      prompts.boxes.clear();
      std::filesystem::remove("input.shp");
      if (row.file) WriteFileBytes("input.shp", *row.file);
      WriteFileBytes("zztemp", kSentinel);
      WriteFileBytes(temp, kSentinel);

      shp::ShpFile file("input.shp");
      EXPECT_EQ(prompts.boxes, row.boxes);
      if (row.loadsSample) {
        EXPECT_EQ(tests::ChunksOf(file), sampleChunks);
        EXPECT_EQ(file.objectTable, file.next);
      } else {
        EXPECT_EQ(file.next, nullptr);
        EXPECT_EQ(file.tail, &file);
        EXPECT_EQ(file.objectTable, nullptr);
      }
      EXPECT_EQ(FileOrNothing(temp), row.zztempAfter);
      if (temp != "zztemp") {
        EXPECT_EQ(Zztemp(), kSentinel);
      }
    }
  }
}

// Outside the host an interrupt tells loads to stop: the loader then reads
// no further chunk, keeps none and shows no box.
TEST_F(Loader, ACancelledLoadStopsAtTheNextChunkAndKeepsNothing) {
  WriteFileBytes("sample.shp", tests::SampleModel());
  WriteFileBytes("packed.shp", testsupport::refpack::Encode(tests::SampleModel()));
  platform::SetLoadsCancelled(true);
  for (const char* input : {"sample.shp", "packed.shp"}) {
    SCOPED_TRACE(input);
    prompts.boxes.clear();
    const shp::ShpFile file(input);
    EXPECT_EQ(file.next, nullptr);
    EXPECT_EQ(file.tail, &file);
    EXPECT_EQ(prompts.boxes, input == std::string("packed.shp")
                                 ? std::vector<RecordedBox>{NoticeBox()}
                                 : std::vector<RecordedBox>{});
  }
  platform::SetLoadsCancelled(false);
  EXPECT_FALSE(tests::ChunksOf(shp::ShpFile("sample.shp")).empty());
  EXPECT_FALSE(std::filesystem::exists("zztemp"));
}

TEST_F(Loader, TemporaryPathsAreKeptPerThread) {
  const Bytes sample = tests::SampleModel();
  WriteFileBytes("packed.shp", testsupport::refpack::Encode(sample));
  platform::ScopedTemporaryFilePath mainTemp("main-temp");
  std::vector<std::string> seen(2);
  std::vector<bool> loaded(2);
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] {
      testsupport::PromptRecorder threadPrompts;
      const std::string temp = "thread-" + std::to_string(i);
      platform::ScopedTemporaryFilePath scoped(temp.c_str());
      seen[i] = platform::TemporaryFilePath();
      shp::ShpFile file("packed.shp");
      loaded[i] = file.next != nullptr && threadPrompts.boxes.size() == 1;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(seen, (std::vector<std::string>{"thread-0", "thread-1"}));
  EXPECT_EQ(loaded, (std::vector<bool>{true, true}));
  EXPECT_STREQ(platform::TemporaryFilePath(), "main-temp");
  EXPECT_TRUE(prompts.boxes.empty());
  EXPECT_FALSE(std::filesystem::exists("thread-0"));
  EXPECT_FALSE(std::filesystem::exists("thread-1"));
}

// The path in use holds 299 characters; a temporary path that does not fit
// it cannot be loaded after the unpack, so nothing is unpacked.
TEST_F(Loader, ATemporaryPathBeyondThePathInUseRefusesCompressedFiles) {
  WriteFileBytes("packed.shp", testsupport::refpack::Encode(tests::SampleModel()));
  const std::string temp(shp::ShpFile::kPathCapacity, 't');
  platform::ScopedTemporaryFilePath scoped(temp.c_str());
  shp::ShpFile file("packed.shp");
  EXPECT_EQ(file.next, nullptr);
  EXPECT_EQ(prompts.boxes, (std::vector<RecordedBox>{NoticeBox(), RefusalBox()}));
}

TEST_F(Loader, SmallFilesAreClassifiedByTrailerThenSignature) {
  struct Case {
    const char* name;
    Bytes file;
    std::vector<RecordedBox> boxes;
    std::vector<tests::ChunkView> chunks;
  };
  const std::vector<Case> cases = {
      {"Empty", {}, {RefusalBox()}, {}},
      {"OneByte", {0x10}, {RefusalBox()}, {}},
      {"SignatureOnly", {0x10, 0xFB}, {NoticeBox(), RefusalBox()}, {}},
      {"FourBytesWithSignature", {0x10, 0xFB, 0x00, 0x00}, {NoticeBox(), RefusalBox()}, {}},
      {"EndMarkerAlone", {0xFF, 0xFF, 0, 0, 0, 0}, {}, {}},
      {"PlainStartingWithSignature",
       {0x10, 0xFB, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0, 0, 0, 0},
       {},
       {{0xFB10, 0, 1, {}}}},
      // A valid compressed stream whose ignored tail is an end marker reads
      // as plain chunks: kind 0xFB10, size 0, count 0xFC00, then the marker.
      {"CompressedEndingInEndMarker",
       {0x10, 0xFB, 0x00, 0x00, 0x00, 0xFC, 0xFF, 0xFF, 0, 0, 0, 0},
       {},
       {{0xFB10, 0, 0xFC00, {}}}},
      {"TrailerNotQuiteEndMarker", {0xFF, 0xFF, 0, 0, 0, 1}, {RefusalBox()}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.boxes.clear();
    WriteFileBytes("input.shp", c.file);
    shp::ShpFile file("input.shp");
    EXPECT_EQ(prompts.boxes, c.boxes);
    EXPECT_EQ(tests::ChunksOf(file), c.chunks);
    EXPECT_FALSE(std::filesystem::exists("zztemp"));
  }
}

// The path in use is compared with the temporary path, whatever it is: a
// file loaded by exactly that path is deleted, and one unpacked onto itself
// is refused.
TEST_F(Loader, PathThatIsExactlyTheTemporaryPathIsTreatedAsTheTemporaryFile) {
  const Bytes sample = tests::SampleModel();
  std::filesystem::create_directory("own");
  for (const std::string temp : {"zztemp", "own/temp"}) {
    SCOPED_TRACE(temp);
    platform::ScopedTemporaryFilePath scopedTemp(temp.c_str());
    prompts.boxes.clear();
    WriteFileBytes(temp, sample);
    {
      shp::ShpFile plain(temp.c_str());
      EXPECT_NE(plain.next, nullptr);
      EXPECT_TRUE(prompts.boxes.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(temp));

    // Unpacked in place, then refused: the decoded file stays.
    WriteFileBytes(temp, testsupport::refpack::Encode(sample));
    shp::ShpFile packed(temp.c_str());
    EXPECT_EQ(packed.next, nullptr);
    EXPECT_EQ(prompts.boxes, (std::vector<RecordedBox>{NoticeBox(), RefusalBox()}));
    EXPECT_EQ(FileOrNothing(temp), sample);
  }
  // With a temporary path of its own, "zztemp" is an ordinary file.
  platform::ScopedTemporaryFilePath scopedTemp("own/temp");
  WriteFileBytes("zztemp", sample);
  {
    shp::ShpFile plain("zztemp");
    EXPECT_NE(plain.next, nullptr);
  }
  EXPECT_EQ(Zztemp(), sample);
}

TEST_F(Loader, PathThatOnlyEndsInZztempIsAnOrdinaryFile) {
  const Bytes sample = tests::SampleModel();
  const std::string fullPath = (dir.path() / "zztemp").string();
  WriteFileBytes("zztemp", sample);
  std::filesystem::create_directory("sub");
  WriteFileBytes("sub/zztemp", sample);
  for (const std::string& path : {fullPath, std::string("sub/zztemp"), std::string("./zztemp")}) {
    SCOPED_TRACE(path);
    shp::ShpFile file(path.c_str());
    EXPECT_NE(file.next, nullptr);
  }
  EXPECT_TRUE(prompts.boxes.empty());
  EXPECT_EQ(Zztemp(), sample);
  EXPECT_EQ(ReadFileBytes("sub/zztemp"), sample);
}

// 299 characters fit the path in use; one more is an open error, and the
// cut-short path, which names a real model here, is never opened.
TEST_F(Loader, PathsBeyond299CharactersAreNeverOpenedCutShort) {
  const std::string folder = std::string(100, 'a') + "/" + std::string(100, 'b') + "/";
  const std::string longest = folder + std::string(299 - folder.size(), 'c');
  ASSERT_EQ(longest.size(), 299u);
  std::filesystem::create_directories(folder);
  WriteFileBytes(longest, tests::SampleModel());

  shp::ShpFile fits(longest.c_str());
  EXPECT_NE(fits.next, nullptr);
  EXPECT_TRUE(prompts.boxes.empty());

  const std::string tooLong = longest + "x";
  shp::ShpFile refused(tooLong.c_str());
  EXPECT_EQ(refused.next, nullptr);
  EXPECT_EQ(prompts.boxes, std::vector<RecordedBox>{OpenErrorBox(tooLong)});
}

TEST_F(Loader, AnOpenErrorForAPathBeyondTheMessageBufferShowsWhatFits) {
  const std::string path(2000, 'p');
  shp::ShpFile refused(path.c_str());
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0], OpenErrorBox(path.substr(0, 784)));
  EXPECT_EQ(prompts.boxes[0].text.size() + 1, shp::ShpFile::kMessageCapacity);
}

TEST_F(Loader, ANullPathIsAnOpenError) {
  shp::ShpFile refused(nullptr);
  EXPECT_EQ(refused.next, nullptr);
  EXPECT_EQ(prompts.boxes, std::vector<RecordedBox>{OpenErrorBox("")});
}

}  // namespace
