// A named pipe or a directory where the input should be, as when one is
// put in the file's place after the caller's check: the loader, the import,
// the unpack and the pack refuse it at once, never waiting for a writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "fileimport/BitmapLookup.h"
#include "fileimport/ImportShp.h"
#include "fileimport/PackShp.h"
#include "shp/CompressedFile.h"
#include "testsupport/ExpectedBoxes.h"
#include "testsupport/FileBytes.h"
#include "testsupport/FileSizeLimitPosix.h"
#include "testsupport/RefPackEncoder.h"
#include "testsupport/ScopedWorkDir.h"
#include "unit/shp/ShpTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs `step`; true when it ended within a few seconds. One that waits on
// the pipe is let go by a writer that opens it and closes it again.
bool EndsWithoutWaiting(const fs::path& input, const std::function<void()>& step) {
  std::future<void> done = std::async(std::launch::async, step);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  const int writer = open(input.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) close(writer);
  done.wait();
  return false;
}

TEST(NonRegularInput, IsRefusedWithoutWaiting) {
  testsupport::ScopedWorkDir dir;
  fs::create_directory("work");
  ASSERT_EQ(mkfifo("pipe.shp", 0600), 0);
  fs::create_directory("folder.shp");
  for (const char* input : {"pipe.shp", "folder.shp"}) {
    SCOPED_TRACE(input);
    const fs::path path = dir.path() / input;
    fileimport::ImportRequest request;
    request.input = path.string();
    request.workDir = dir.path() / "work";
    fileimport::ImportReport imported, loaded;
    bool importDone = true, loadDone = true;
    EXPECT_TRUE(EndsWithoutWaiting(path, [&] {
      model::Model model;
      importDone = fileimport::ImportShp(request, model, imported);
    }));
    EXPECT_FALSE(importDone);
    ASSERT_EQ(imported.messages.size(), 1u);
    EXPECT_EQ(imported.messages[0].text, testsupport::expected::OpenErrorText(path.string()));
    EXPECT_TRUE(EndsWithoutWaiting(path, [&] {
      loadDone = fileimport::LoadShp(
          request, [](const shp::ShpFile&) {}, loaded);
    }));
    EXPECT_FALSE(loadDone);
    shp::UnpackStatus status = shp::UnpackStatus::Decoded;
    EXPECT_TRUE(
        EndsWithoutWaiting(path, [&] { status = shp::DecodeCompressedFile(path.c_str()).status; }));
    EXPECT_EQ(status, shp::UnpackStatus::CannotOpen);
    fileimport::PackStatus packed = fileimport::PackStatus::Packed;
    EXPECT_TRUE(EndsWithoutWaiting(
        path, [&] { packed = fileimport::PackShpFile(path, fileimport::PackMode::Fast).status; }));
    EXPECT_EQ(packed, fileimport::PackStatus::CannotOpen);
    EXPECT_TRUE(fs::is_empty("work"));
  }
}

// A bitmap that turned into a pipe or a folder after the look-up saw a
// regular file there: its read fails at once, and a regular one still reads.
TEST(NonRegularInput, BitmapIsRefusedWithoutWaiting) {
  testsupport::ScopedWorkDir dir;
  ASSERT_EQ(mkfifo("pipe.bmp", 0600), 0);
  fs::create_directory("folder.bmp");
  for (const char* name : {"pipe.bmp", "folder.bmp"}) {
    SCOPED_TRACE(name);
    const fs::path path = dir.path() / name;
    std::vector<std::uint8_t> bytes;
    bool read = true;
    EXPECT_TRUE(EndsWithoutWaiting(path, [&] { read = fileimport::ReadBitmapFile(path, bytes); }));
    EXPECT_FALSE(read);
  }
  const std::vector<std::uint8_t> content(200000, 0x42);
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.path() / "plain.bmp", content));
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(fileimport::ReadBitmapFile(dir.path() / "plain.bmp", bytes));
  EXPECT_EQ(bytes, content);
}

// The unpacked file that cannot be written whole (a full disk; here a
// file-size limit) is named as the reason, not called "no SHP file".
TEST(TemporaryFile, ThatCannotBeWrittenIsNamedAsTheReason) {
  testsupport::ScopedWorkDir dir;
  fs::create_directory("work");
  testsupport::WriteFileBytes("packed.shp", testsupport::refpack::Encode(tests::SampleModel()));
  fileimport::ImportRequest request;
  request.input = "packed.shp";
  request.workDir = dir.path() / "work";
  model::Model model;
  fileimport::ImportReport report;
  {
    testsupport::ScopedFileSizeLimit limit(100);
    EXPECT_FALSE(fileimport::ImportShp(request, model, report));
  }
  EXPECT_EQ(report.failure, "packed.shp: cannot write the unpacked file into " +
                                request.workDir.string() + ": File too large");
  ASSERT_EQ(report.messages.size(), 1u);  // the compressed-file notice alone
  EXPECT_EQ(report.messages[0].text, testsupport::expected::kCompressedText);
  EXPECT_TRUE(fs::is_empty("work"));
  // The next import is not told of it.
  fileimport::ImportReport next;
  EXPECT_TRUE(fileimport::ImportShp(request, model, next));
}

}  // namespace
