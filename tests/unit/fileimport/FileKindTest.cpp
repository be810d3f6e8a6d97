// KindOfShpFile, the loader's own rule told from a file's edges: on each
// file of the table it gives what the loader does with the whole file
// (plain: read; compressed: the notice and the unpack; none: refused
// without a notice), so that a face may refuse from the edges alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fileimport/FileKind.h"
#include "fileimport/ImportShp.h"
#include "testsupport/ExpectedBoxes.h"
#include "testsupport/FileBytes.h"
#include "testsupport/RefPackEncoder.h"
#include "testsupport/SampleModel.h"
#include "testsupport/ScopedWorkDir.h"

namespace {

namespace fs = std::filesystem;
namespace expected = testsupport::expected;
using Bytes = std::vector<std::uint8_t>;
using fileimport::ShpFileKind;

const Bytes kEndMarker = {0xFF, 0xFF, 0, 0, 0, 0};

Bytes Joined(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// `plain` with its first chunk's kind made 0xFB10, which the loader keeps
// as any other kind: its bytes begin with 10 FB.
Bytes BeginningWithSignature(Bytes plain) {
  plain[0] = 0x10;
  plain[1] = 0xFB;
  return plain;
}

// What the loader made of `bytes`: which kind its boxes show.
ShpFileKind LoaderKind(const Bytes& bytes, const fs::path& work) {
  testsupport::WriteFileBytes("input.shp", bytes);
  fileimport::ImportRequest request;
  request.input = "input.shp";
  request.workDir = work;
  fileimport::ImportReport report;
  fileimport::LoadShp(
      request, [](const shp::ShpFile&) {}, report);
  const auto shows = [&](const char* text) {
    return std::any_of(report.messages.begin(), report.messages.end(),
                       [&](const fileimport::Message& message) { return message.text == text; });
  };
  if (shows(expected::kCompressedText)) return ShpFileKind::Compressed;
  if (shows(expected::kNotShpText)) return ShpFileKind::NotShp;
  return ShpFileKind::Plain;
}

TEST(KindOfShpFile, TellsFromTheEdgesWhatTheLoaderDoesWithTheWholeFile) {
  testsupport::ScopedWorkDir dir;
  const fs::path work = dir.path() / "work";
  fs::create_directory(work);
  const Bytes sample = testsupport::SampleModel();
  const struct {
    const char* label;
    Bytes bytes;
    ShpFileKind kind;
  } cases[] = {
      {"a plain model", sample, ShpFileKind::Plain},
      {"a compressed model", testsupport::refpack::Encode(sample), ShpFileKind::Compressed},
      // The end marker decides, whatever the start.
      {"a plain model beginning with 10 FB", BeginningWithSignature(sample), ShpFileKind::Plain},
      {"the end marker alone", kEndMarker, ShpFileKind::Plain},
      {"junk", Bytes(64, 0), ShpFileKind::NotShp},
      {"junk ending in half a marker", Joined(Bytes(40, 7), {0xFF, 0xFF, 0}), ShpFileKind::NotShp},
      {"FB 10", {0xFB, 0x10, 0, 0, 0, 0, 0, 0}, ShpFileKind::NotShp},
      {"one byte", {0x10}, ShpFileKind::NotShp},
      {"no byte", {}, ShpFileKind::NotShp},
  };
  for (const auto& c : cases) {
    // The page's cut: 16 bytes at each end, or the whole file twice.
    const std::size_t edge = std::min<std::size_t>(16, c.bytes.size());
    const Bytes head(c.bytes.begin(), c.bytes.begin() + edge);
    const Bytes tail(c.bytes.end() - edge, c.bytes.end());
    EXPECT_EQ(fileimport::KindOfShpFile(head.data(), head.size(), tail.data(), tail.size()), c.kind)
        << c.label;
    EXPECT_EQ(LoaderKind(c.bytes, work), c.kind) << c.label;
  }
}

}  // namespace
