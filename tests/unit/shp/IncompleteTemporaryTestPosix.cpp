// A "zztemp" that the unpack could not write whole is deleted before the
// load is refused: under a file-size limit smaller than the decoded model,
// the write fails part way.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "ShpTestSupport.h"
#include "shp/LoaderMessages.h"
#include "testsupport/FileBytes.h"
#include "testsupport/PromptRecorder.h"
#include "testsupport/RefPackEncoder.h"
#include "testsupport/ScopedWorkDir.h"

namespace {

namespace fs = std::filesystem;

// Files of more than `bytes` cannot be written while it lives (the signal
// for it is ignored, so the write fails instead).
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

TEST(IncompleteTemporary, IsDeletedBeforeTheRefusal) {
  testsupport::ScopedWorkDir dir;
  const tests::Bytes plain = tests::SampleModel();
  ASSERT_GT(plain.size(), 200u);
  testsupport::WriteFileBytes("packed.shp", testsupport::refpack::Encode(plain));
  {
    ScopedFileSizeLimit limit(100);
    EXPECT_EQ(ShpFile::UnpackFile("packed.shp"), 0);
  }
  EXPECT_FALSE(fs::exists("zztemp"));

  testsupport::PromptRecorder prompts;
  {
    ScopedFileSizeLimit limit(100);
    const ShpFile file("packed.shp");
    EXPECT_EQ(file.next, nullptr);
  }
  EXPECT_FALSE(fs::exists("zztemp"));
  ASSERT_FALSE(prompts.boxes.empty());
  EXPECT_EQ(prompts.boxes.back().text, shp::kNotShpText);
}

}  // namespace
