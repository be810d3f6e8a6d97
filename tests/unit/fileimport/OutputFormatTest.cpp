// The table of output formats: how a format is named and told by its
// extension, the lists the user reads, and that the files an export writes
// are those its row announces before the import (shpconv refuses to
// replace them on that list).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fileimport/ModelExport.h"
#include "fileimport/OutputFormat.h"
#include "testsupport/MeshBuilder.h"
#include "testsupport/ScopedWorkDir.h"

namespace {

namespace fs = std::filesystem;
using fileimport::FormatNamed;
using fileimport::FormatOfPath;
using fileimport::OutputFormat;

// The name of `format`, or "none".
std::string NameOf(const OutputFormat* format) {
  // A miss becomes a word, so that it can stand in the tables below and shows up readably in a
  // failure.
  return format ? format->name : "none";
}

TEST(OutputFormat, IsFoundByNameAndByExtensionInAnyLetterCase) {
  // The whole text has to match: a leading dot or a trailing blank is not trimmed, and "mtl" is a
  // file beside an OBJ, not a format.
  const struct {
    const char* text;
    const char* format;
  } names[] = {{"glb", "glb"},  {"GLTF", "gltf"}, {"Obj", "obj"},  {"", "none"},
               {"mtl", "none"}, {".glb", "none"}, {"glb ", "none"}};
  for (const auto& c : names) EXPECT_EQ(NameOf(FormatNamed(c.text)), c.format) << c.text;
  // The last extension of the file name decides. A dot in a folder name does not count, and ".glb"
  // is a name without an extension, as std::filesystem sees it.
  const struct {
    const char* path;
    const char* format;
  } paths[] = {{"out.glb", "glb"},      {"dir.x/OUT.GLTF", "gltf"}, {"a.b.Obj", "obj"},
               {"out", "none"},         {"out.", "none"},           {".glb", "none"},
               {"out.glb.txt", "none"}, {"out.bin", "none"},        {"glb/out", "none"}};
  for (const auto& c : paths) EXPECT_EQ(NameOf(FormatOfPath(c.path)), c.format) << c.path;
}

TEST(OutputFormat, ListsAreTheTextsTheUserHasAlwaysRead) {
  EXPECT_STREQ(fileimport::DefaultOutputFormat().name, "glb");
  EXPECT_EQ(fileimport::FormatNameList(), "glb, gltf or obj");
  EXPECT_EQ(fileimport::FormatExtensionList(), ".glb, .gltf or .obj");
  // With true the same list comes in reverse order.
  EXPECT_EQ(fileimport::FormatExtensionList(true), ".obj, .gltf or .glb");
}

TEST(OutputFormat, ExportWritesTheFilesItsRowAnnounces) {
  testsupport::ScopedWorkDir dir;
  model::Model model;
  model.materials.push_back({});
  model.materials.back().name = "paint";  // no texture file: no image to add
  // One triangle over three corners, each given as x, y, z, u, v, using material 0 from above.
  model.meshes.push_back(testsupport::MakeMesh(
      "Object 0", 0, {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}}, {{{0, 1, 2}}}));
  // In the order of the table's rows, and within a row in the order of the files: the named output
  // first, then its companion.
  const std::vector<std::vector<std::string>> expected = {
      {"box.glb"}, {"box.gltf", "box.bin"}, {"box.obj", "box.mtl"}};
  // Stops the test before the loop indexes past the table, and makes a newly added format fail
  // here until its files are listed.
  ASSERT_EQ(fileimport::OutputFormats().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const OutputFormat& format = fileimport::OutputFormats()[i];
    const fs::path output = dir.path() / (std::string("box") + format.extension);
    std::vector<fs::path> announced;
    for (const std::string& name : expected[i]) announced.push_back(dir.path() / name);
    // Asked before the export runs, as a caller does that must know the paths in advance.
    EXPECT_EQ(fileimport::FixedOutputPaths(format, output), announced) << format.name;

    const fileimport::ExportResult exported = ExportModel(model, format, output, dir.path());
    ASSERT_TRUE(exported.error.empty()) << exported.error;
    std::vector<fs::path> written;
    for (const fileimport::OutputFile& file : exported.files) {
      EXPECT_FALSE(file.bytes.empty()) << file.path;
      written.push_back(file.path);
    }
    // Compares the paths in the returned result, order included; the folder itself is not read.
    EXPECT_EQ(written, announced) << format.name;
  }
}

}  // namespace
