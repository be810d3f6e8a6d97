/*
 * Runs the shpconv binary as a child process and builds the model files and expected texts for its
 * end-to-end tests. Each run gets TMPDIR pointed at one directory inside the test's working
 * directory, which is checked for leftovers as soon as the process ends. The crate exists twice,
 * as code in Crate() and as the OBJ and MTL texts after it, so a change to one needs a matching
 * change in the others. Failed EXPECT checks in these helpers mark the test as failed but let it
 * run on.
 */
#include "ShpconvFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "CottageModel.h"
#include "ExampleTextures.h"
#include "testsupport/FileBytes.h"
#include "testsupport/RefPackEncoder.h"

namespace tests {

namespace fs = std::filesystem;

// work_ is declared before tmp_, so its path is ready when tmp_ is built from it; the order of the
// two members matters.
ShpconvTest::ShpconvTest() : tmp_(work_.path() / ".tmp") {
  fs::create_directory(tmp_);
}

ProcessResult ShpconvTest::Shpconv(const std::vector<std::string>& args,
                                   std::map<std::string, std::string> environment,
                                   double timeoutSeconds) {
  std::vector<std::string> command = {SHPCONV_PATH};
  command.insert(command.end(), args.begin(), args.end());
  // Set after the caller's variables, so a TMPDIR passed in is overridden and the check below
  // looks where shpconv was told to work.
  environment["TMPDIR"] = tmp_.string();
  ProcessResult result = RunProgram(command, environment, timeoutSeconds);
  EXPECT_FALSE(result.timedOut) << "shpconv was still running after " << timeoutSeconds << " s";
  // is_empty throws when the directory itself is gone, so shpconv must clear its own files but
  // leave tmp_ standing.
  EXPECT_TRUE(fs::is_empty(tmp_)) << "shpconv left its temporary directory behind";
  return result;
}

ProcessResult ShpconvTest::ShpconvOnTerminal(const std::vector<std::string>& args,
                                             unsigned short columns) {
  std::vector<std::string> command = {SHPCONV_PATH};
  command.insert(command.end(), args.begin(), args.end());
  ProcessResult result = RunOnTerminal(command, {{"TMPDIR", tmp_.string()}}, columns);
  EXPECT_TRUE(fs::is_empty(tmp_)) << "shpconv left its temporary directory behind";
  return result;
}

std::map<std::string, std::string> WithFileSystemFaults(
    std::map<std::string, std::string> environment) {
  environment["LD_PRELOAD"] = FILE_SYSTEM_FAULTS_PATH;
  // A sanitized shpconv would refuse a library loaded before its runtime.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  // Options of the test process stay in front: "detect_leaks=0" becomes
  // "detect_leaks=0:verify_asan_link_order=0". Unset or empty, there is no leading colon.
  environment["ASAN_OPTIONS"] =
      std::string(sanitizer && *sanitizer ? std::string(sanitizer) + ":" : "") +
      "verify_asan_link_order=0";
  return environment;
}

std::string ReadText(const fs::path& path) {
  // Binary mode keeps line ends as written; a file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes)) << "cannot write " << path;
}

testsupport::shpwriter::Bytes Packed(const testsupport::shpwriter::Bytes& plain) {
  return testsupport::refpack::Encode(plain);
}

void WriteCottage(const fs::path& directory) {
  const testsupport::shpwriter::Bytes plain =
      testsupport::shpwriter::WriteModel(examples::CottageObjects());
  WriteBytes(directory / "cottage.shp", plain);
  WriteBytes(directory / "cottage-packed.shp", Packed(plain));
  for (const std::string& name : examples::CottageTextureNames()) {
    WriteBytes(directory / (name + ".bmp"), examples::ExampleTextureBmp(name));
  }
}

namespace {

testsupport::shpwriter::Object Crate() {
  testsupport::shpwriter::Object crate;
  crate.name = "crate";
  crate.origin[0] = 10;
  crate.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  using testsupport::shpwriter::MakeFace;
  // Corners 0 and 2 carry the same texture coordinates as in the first face, (0, 0) and (1, 0.25),
  // which is what lets them be welded.
  testsupport::shpwriter::Face second = MakeFace(0, 0, 2, 3, {0, 1, 0}, {0, 0.25f, 1});
  second.winding = 3;
  crate.faces = {MakeFace(0, 0, 1, 2, {0, 1, 1}, {0, 0, 0.25f}), second, MakeFace(1, 0, 1, 2)};
  crate.textures = {"wood", "metal"};
  return crate;
}

}  // namespace

testsupport::shpwriter::Bytes CrateShp() {
  return testsupport::shpwriter::WriteModel({Crate()});
}

// Origin added, v flipped, shared corners welded, the winding-3 face sent
// as 2, 1, 0; one mesh per used slot.
const char* const kCrateObj =
    "mtllib crate.mtl\n"
    "o crate\n"
    "usemtl wood\n"
    "v 10 0 0\n"
    "v 11 0 0\n"
    "v 11 1 0\n"
    "v 10 1 0\n"
    "vt 0 1\n"
    "vt 1 1\n"
    "vt 1 0.75\n"
    "vt 0 0\n"
    "f 1/1 2/2 3/3\n"
    "f 4/4 3/3 1/1\n"
    "usemtl metal\n"
    "v 10 0 0\n"
    "v 11 0 0\n"
    "v 11 1 0\n"
    "vt 0 1\n"
    "vt 0 1\n"
    "vt 0 1\n"
    "f 5/5 6/6 7/7\n";

// Same vertices and faces as kCrateObj, with an "o" line before each mesh. Indices run on through
// the whole file, so the second block starts at 5.
const char* const kCratePluginObj =
    "mtllib crate.mtl\n"
    "o Object_0\n"
    "usemtl wood\n"
    "v 10 0 0\n"
    "v 11 0 0\n"
    "v 11 1 0\n"
    "v 10 1 0\n"
    "vt 0 1\n"
    "vt 1 1\n"
    "vt 1 0.75\n"
    "vt 0 0\n"
    "f 1/1 2/2 3/3\n"
    "f 4/4 3/3 1/1\n"
    "o Object_1\n"
    "usemtl metal\n"
    "v 10 0 0\n"
    "v 11 0 0\n"
    "v 11 1 0\n"
    "vt 0 1\n"
    "vt 0 1\n"
    "vt 0 1\n"
    "f 5/5 6/6 7/7\n";

const char* const kCrateMtl =
    "newmtl wood\n"
    "Ka 1 1 1\n"
    "Kd 1 1 1\n"
    "Ks 1 1 1\n"
    "d 1\n"
    "map_Kd wood.bmp\n"
    "newmtl metal\n"
    "Ka 1 1 1\n"
    "Kd 1 1 1\n"
    "Ks 1 1 1\n"
    "d 1\n"
    "map_Kd metal.bmp\n";

testsupport::shpwriter::Bytes BadFaceSizeShp() {
  const testsupport::shpwriter::Object crate = Crate();
  testsupport::ChunkBuilder out;
  out.ObjectTable({crate}).ObjectStart().VertexList(crate.vertices);
  testsupport::shpwriter::Bytes faces = testsupport::shpwriter::FaceRecords(crate.faces, false);
  // Three records of 76 bytes make 228, so data, record size and count agree with each other. The
  // 3 is the number of faces in Crate().
  faces.resize(76 * 3);
  // Neither 80 nor 72 bytes a face.
  out.Chunk(testsupport::chunk_kind::kFaceList, 76, 3, faces);
  return out.TextureList(crate.textures).EndMarker().bytes();
}

testsupport::shpwriter::Bytes TruncatedShp() {
  testsupport::shpwriter::Bytes bytes = CrateShp();
  bytes.resize(bytes.size() / 2);
  testsupport::shpwriter::PutEndMarker(bytes);
  return bytes;
}

}  // namespace tests
