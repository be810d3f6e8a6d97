// UnpackFile: what it writes to "zztemp", the limits it holds to, and that a
// refused file leaves an existing "zztemp" as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ShpTestSupport.h"
#include "testsupport/FileBytes.h"
#include "testsupport/RefPackEncoder.h"
#include "testsupport/ScopedWorkDir.h"

namespace {

using tests::Bytes;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

const Bytes kSentinel = {'k', 'e', 'e', 'p'};

class Unpack : public ::testing::Test {
 protected:
  testsupport::ScopedWorkDir dir;

  // Unpacks `file` written as "packed"; "zztemp" starts as the sentinel.
  int UnpackBytes(const Bytes& file) {
    WriteFileBytes("packed", file);
    WriteFileBytes("zztemp", kSentinel);
    return shp::ShpFile::UnpackFile("packed");
  }
  Bytes Zztemp() const { return ReadFileBytes("zztemp"); }
};

TEST_F(Unpack, WritesExactlyTheDecodedBytes) {
  EXPECT_EQ(UnpackBytes({0x10, 0xFB, 0, 0, 0, 0xFC}), 1);
  EXPECT_TRUE(Zztemp().empty());

  const Bytes model = tests::SampleModel();
  EXPECT_EQ(UnpackBytes(testsupport::refpack::Encode(model)), 1);
  EXPECT_EQ(Zztemp(), model);
}

TEST_F(Unpack, ZztempItselfIsReplacedByItsDecoding) {
  const Bytes model = tests::SampleModel();
  WriteFileBytes("zztemp", testsupport::refpack::Encode(model));
  EXPECT_EQ(shp::ShpFile::UnpackFile("zztemp"), 1);
  EXPECT_EQ(Zztemp(), model);
}

TEST_F(Unpack, AFileThatCannotBeReadLeavesZztempAlone) {
  WriteFileBytes("zztemp", kSentinel);
  EXPECT_EQ(shp::ShpFile::UnpackFile("no such file"), 0);
  EXPECT_EQ(shp::ShpFile::UnpackFile(nullptr), 0);
  std::filesystem::create_directory("folder");
  EXPECT_EQ(shp::ShpFile::UnpackFile("folder"), 0);
  EXPECT_EQ(Zztemp(), kSentinel);
}

TEST_F(Unpack, AZztempThatCannotBeWrittenFails) {
  std::filesystem::create_directory("zztemp");
  WriteFileBytes("packed", testsupport::refpack::Encode(tests::SampleModel()));
  EXPECT_EQ(shp::ShpFile::UnpackFile("packed"), 0);
  EXPECT_TRUE(std::filesystem::is_directory("zztemp"));
}

// "zztemp" opens, but its data cannot all be stored: a device that is always
// full takes the bytes into the stream's buffer and refuses them on the
// final flush (small output) or at once (output larger than the buffer).
TEST_F(Unpack, AFinalWriteOfZztempThatFailsFails) {
#if defined(_WIN32)
  GTEST_SKIP() << "needs a device that is always full";
#else
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const Bytes small = {0x10, 0xFB, 0, 0, 0, 0xFE, 'o', 'k'};
  Bytes large(shp::ShpFile::kMaxDecodedBytes, 'x');
  for (const Bytes& file : {small, testsupport::refpack::Encode(large)}) {
    SCOPED_TRACE(file.size());
    std::filesystem::create_symlink("/dev/full", "zztemp");
    WriteFileBytes("packed", file);
    EXPECT_EQ(shp::ShpFile::UnpackFile("packed"), 0);
    // What was not written whole goes (the link; the device stays).
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("zztemp")));
  }
#endif
}

// 1,000,000 bytes in: a stream followed by ignored bytes up to the limit.
TEST_F(Unpack, CompressedFilesUpToOneMillionBytesAreAccepted) {
  Bytes file = {0x10, 0xFB, 0, 0, 0, 0xFE, 'o', 'k'};
  file.resize(shp::ShpFile::kMaxCompressedBytes, 0xEE);
  EXPECT_EQ(UnpackBytes(file), 1);
  EXPECT_EQ(Zztemp(), (Bytes{'o', 'k'}));

  file.push_back(0xEE);
  EXPECT_EQ(UnpackBytes(file), 0);
  EXPECT_EQ(Zztemp(), kSentinel);
}

TEST_F(Unpack, DecodedDataUpToThreeMillionBytesIsAccepted) {
  Bytes data(shp::ShpFile::kMaxDecodedBytes, 0);
  for (std::size_t i = 0; i < data.size(); i += 997) data[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(UnpackBytes(testsupport::refpack::Encode(data)), 1);
  EXPECT_EQ(Zztemp(), data);

  data.push_back(1);
  EXPECT_EQ(UnpackBytes(testsupport::refpack::Encode(data)), 0);
  EXPECT_EQ(Zztemp(), kSentinel);
}

// Cut anywhere before the end of its stop command, a file is refused and
// "zztemp" keeps its old contents.
TEST_F(Unpack, EveryTruncatedFileIsRefusedUntouched) {
  const Bytes stream = testsupport::refpack::Encode(tests::SampleModel());
  for (std::size_t cut = 0; cut < stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(UnpackBytes(Bytes(stream.begin(), stream.begin() + cut)), 0);
    EXPECT_EQ(Zztemp(), kSentinel);
  }
}

}  // namespace
