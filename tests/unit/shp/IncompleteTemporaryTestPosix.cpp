// A "zztemp" that the unpack could not write whole is deleted before the
// load is refused: under a file-size limit smaller than the decoded model,
// the write fails part way.
#include <gtest/gtest.h>

#include <filesystem>

#include "ShpTestSupport.h"
#include "shp/LoaderMessages.h"
#include "testsupport/FileBytes.h"
#include "testsupport/FileSizeLimitPosix.h"
#include "testsupport/PromptRecorder.h"
#include "testsupport/RefPackEncoder.h"
#include "testsupport/ScopedWorkDir.h"

namespace {

namespace fs = std::filesystem;

TEST(IncompleteTemporary, IsDeletedBeforeTheRefusal) {
  testsupport::ScopedWorkDir dir;
  const tests::Bytes plain = tests::SampleModel();
  ASSERT_GT(plain.size(), 200u);
  testsupport::WriteFileBytes("packed.shp", testsupport::refpack::Encode(plain));
  {
    testsupport::ScopedFileSizeLimit limit(100);
    EXPECT_EQ(shp::ShpFile::UnpackFile("packed.shp"), 0);
  }
  EXPECT_FALSE(fs::exists("zztemp"));

  testsupport::PromptRecorder prompts;
  {
    testsupport::ScopedFileSizeLimit limit(100);
    const shp::ShpFile file("packed.shp");
    EXPECT_EQ(file.next, nullptr);
  }
  EXPECT_FALSE(fs::exists("zztemp"));
  ASSERT_FALSE(prompts.boxes.empty());
  EXPECT_EQ(prompts.boxes.back().text, shp::kNotShpText);
}

}  // namespace
