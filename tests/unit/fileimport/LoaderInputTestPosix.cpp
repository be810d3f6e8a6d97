// An input whose path the loader cannot take is read through a link in the
// private directory: a large file costs nothing, and the link goes with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fileimport/LoaderInput.h"
#include "testsupport/ScopedWorkDir.h"

namespace {

namespace fs = std::filesystem;

TEST(LoaderInput, ALongPathGetsALinkNotACopy) {
  testsupport::ScopedWorkDir dir;
  fs::create_directory("work");
  // 200 MB that take no disk: a copy would write them all.
  { std::ofstream("big.shp", std::ios::binary); }
  fs::resize_file("big.shp", 200u << 20);
  {
    fileimport::LoaderInput input;
    std::string failure;
    // A limit no path meets: the loader reads the short name.
    ASSERT_TRUE(input.Prepare((dir.path() / "big.shp").string(), dir.path() / "work", 0, failure))
        << failure;
    EXPECT_EQ(fs::path(input.path()), dir.path() / "work" / fileimport::kWorkInputCopyName);
    EXPECT_TRUE(fs::equivalent(input.path(), "big.shp"));
    EXPECT_EQ(fs::hard_link_count("big.shp"), 2u);
  }
  EXPECT_TRUE(fs::is_empty("work"));
  EXPECT_EQ(fs::file_size("big.shp"), 200u << 20);
  EXPECT_EQ(fs::hard_link_count("big.shp"), 1u);
}

// A path of exactly the limit (the dialog's buffer less its NUL) is given to
// the loader as it is; one byte more and the loader reads the link.
TEST(LoaderInput, APathOfExactlyTheLimitIsGivenAsItIs) {
  testsupport::ScopedWorkDir dir;
  fs::create_directory("work");
  const std::string path = (dir.path() / "exact.shp").string();
  { std::ofstream(path, std::ios::binary) << "x"; }
  const struct {
    std::size_t limit;
    bool asItIs;
  } cases[] = {{path.size(), true}, {path.size() + 1, true}, {path.size() - 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    fileimport::LoaderInput input;
    std::string failure;
    ASSERT_TRUE(input.Prepare(path, dir.path() / "work", c.limit, failure)) << failure;
    EXPECT_EQ(input.path() == path, c.asItIs) << input.path();
    EXPECT_EQ(fs::is_empty("work"), c.asItIs);
  }
}

}  // namespace
