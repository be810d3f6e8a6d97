// What the end-to-end tests of shpconv share: a fresh working directory per
// test, the real binary run in it with its own temporary directory (which
// must be empty again after every run), and SHP fixtures made in code.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testsupport/ChunkBuilder.h"
#include "testsupport/ExpectedBoxes.h"
#include "testsupport/ProcessRunner.h"
#include "testsupport/ScopedWorkDir.h"

namespace tests {

namespace expected = testsupport::expected;
using testsupport::Lines;
using testsupport::ProcessResult;
using testsupport::RunOnTerminal;
using testsupport::RunProgram;

class ShpconvTest : public ::testing::Test {
 protected:
  ShpconvTest();

  // Runs shpconv with `args` (and `environment` added to the usual one);
  // afterwards its private temporary directories must all be gone. A run
  // still going after `timeoutSeconds` (0: no limit) is killed and fails the
  // test.
  ProcessResult Shpconv(const std::vector<std::string>& args,
                        std::map<std::string, std::string> environment = {},
                        double timeoutSeconds = 0);
  ProcessResult Shpconv(const std::vector<std::string>& args, double timeoutSeconds) {
    return Shpconv(args, {}, timeoutSeconds);
  }
  // The same with stdout and stderr on a terminal (both land in `out`),
  // `columns` wide (0: no width set).
  ProcessResult ShpconvOnTerminal(const std::vector<std::string>& args, unsigned short columns = 0);

  const std::filesystem::path& dir() const { return work_.path(); }

 private:
  testsupport::ScopedWorkDir work_;
  std::filesystem::path tmp_;
};

// `environment` with what preloads testsupport/FileSystemFaults.cpp into
// shpconv, whose SHP_FAULT_... variables `environment` sets.
std::map<std::string, std::string> WithFileSystemFaults(
    std::map<std::string, std::string> environment);

std::string ReadText(const std::filesystem::path& path);
// Writes `bytes` to `path`, failing the test when it cannot.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The bundled example's files (cottage.shp, cottage-packed.shp and the
// three .bmp textures), made afresh in `directory`.
void WriteCottage(const std::filesystem::path& directory);

// One object "crate" at origin (10, 0, 0): a quad of two faces in slot 0
// ("wood", the second face with winding 3) and one face in slot 1 ("metal").
testsupport::shpwriter::Bytes CrateShp();
// The OBJ that the import of CrateShp() must give, for "crate.mtl": by
// default, the file's object with its two meshes; with --layout plugin, a
// block per host mesh.
extern const char* const kCrateObj;
extern const char* const kCratePluginObj;
extern const char* const kCrateMtl;

// A file whose face chunk has records of 76 bytes.
testsupport::shpwriter::Bytes BadFaceSizeShp();
// A plain file cut short inside its chunks, the end marker put back after.
testsupport::shpwriter::Bytes TruncatedShp();

// `plain` compressed.
testsupport::shpwriter::Bytes Packed(const testsupport::shpwriter::Bytes& plain);

}  // namespace tests
