/*
 * Runs outside programs on written files and turns their printed output into values a test can
 * compare. The OBJ text is parsed here by simple line prefixes, which gives the expected meshes
 * without using the writer's code. ExpectGltfMatchesObj joins the two: it derives from the OBJ's
 * sections what assimp should list for each file, then reads both files and compares.
 */
#include "testsupport/ExternalChecks.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "testsupport/ProcessRunner.h"

namespace testsupport {

std::ostream& operator<<(std::ostream& out, const MeshCounts& counts) {
  return out << "{\"" << counts.name << "\", " << counts.vertices << " vertices, " << counts.faces
             << " faces}";
}

::testing::AssertionResult PassesGltfValidator(const std::filesystem::path& file) {
  const std::string node = NODE_PATH;
  // A missing node fails the check instead of skipping it, so an incomplete setup cannot pass
  // unnoticed.
  if (node.empty() || !std::filesystem::exists(node)) {
    return ::testing::AssertionFailure() << "node was not found when the build was configured";
  }
  const ProcessResult result = RunProgram({node, VALIDATOR_SCRIPT, file.string()});
  // Warnings are held to as well: none of what we write should earn one.
  if (result.exitCode == 0 && result.out.find(": 0 errors, 0 warnings\n") != std::string::npos) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "glTF validator on " << file << " exited " << result.exitCode << ":\n"
         << result.out << result.err
         << "(is it installed? tools/run-all-tests.sh runs npm ci in tools/validator)";
}

// Searches depth first and returns the first empty array found. Array items have their index as
// key, so a path looks like /meshes/0/primitives. An empty root gives "/", because "" already
// means that nothing was found.
std::string EmptyArrayIn(const nlohmann::json& value, const std::string& where) {
  if (value.is_array() && value.empty()) return where.empty() ? "/" : where;
  if (value.is_structured()) {
    for (const auto& item : value.items()) {
      const std::string found = EmptyArrayIn(item.value(), where + "/" + item.key());
      if (!found.empty()) return found;
    }
  }
  return "";
}

AssimpReport ReadWithAssimp(const std::filesystem::path& file) {
  AssimpReport report;
  const std::string assimp = ASSIMP_PATH;
  // Returns with imported false and the totals still -1, so callers must test imported before they
  // use the counts.
  if (assimp.empty()) {
    report.output = "assimp was not found when the build was configured";
    return report;
  }
  const ProcessResult result = RunProgram({assimp, "info", file.string(), "--raw"});
  report.output = result.out + result.err;
  report.imported = result.exitCode == 0 &&
                    result.out.find("Importing file ...                   OK") != std::string::npos;
  const std::regex total(R"(^(Meshes|Vertices|Faces):\s+(\d+)\s*$)");
  // Captures the name, the first number and the third: " 0 (door): [4 / 1 / 2 | x]" gives door
  // with 4 vertices and 2 faces.
  const std::regex mesh(R"(^\s+\d+ \((.*)\): \[(\d+) / \d+ / (\d+) \|.*\]\s*$)");
  for (const std::string& line : Lines(result.out)) {
    std::smatch match;
    if (std::regex_match(line, match, total)) {
      const long value = std::stol(match[2]);
      if (match[1] == "Meshes") report.meshes = value;
      if (match[1] == "Vertices") report.vertices = value;
      if (match[1] == "Faces") report.faces = value;
    } else if (std::regex_match(line, match, mesh)) {
      report.meshList.push_back({match[1], std::stol(match[2]), std::stol(match[3])});
    }
  }
  return report;
}

std::vector<MeshCounts> ObjMeshes(const std::string& objText) {
  std::vector<MeshCounts> meshes;
  for (const std::string& line : Lines(objText)) {
    // The blank in each prefix matters: "v " leaves out "vt" and "vn" lines. Lines before the
    // first "o" belong to no mesh and are skipped.
    if (line.rfind("o ", 0) == 0) meshes.push_back({line.substr(2), 0, 0});
    if (meshes.empty()) continue;
    if (line.rfind("v ", 0) == 0) ++meshes.back().vertices;
    if (line.rfind("f ", 0) == 0) ++meshes.back().faces;
  }
  return meshes;
}

std::vector<ObjSection> ObjSections(const std::string& objText) {
  std::vector<ObjSection> sections;
  std::size_t blockStart = 0;
  // Numbers the sections of a block once it has ended, as their count is not known earlier. With
  // blockStart 2 and five sections held, the last three get indexes 0, 1 and 2 and a count of 3.
  const auto closeBlock = [&sections, &blockStart] {
    for (std::size_t i = blockStart; i < sections.size(); ++i) {
      sections[i].indexInObject = static_cast<int>(i - blockStart);
      sections[i].sectionsInObject = static_cast<int>(sections.size() - blockStart);
    }
    blockStart = sections.size();
  };
  for (const std::string& line : Lines(objText)) {
    if (line.rfind("o ", 0) == 0) {
      closeBlock();
      ObjSection block;
      block.object = line.substr(2);
      sections.push_back(std::move(block));
    }
    if (sections.empty()) continue;
    if (line.rfind("usemtl ", 0) == 0) {
      ObjSection& last = sections.back();
      // The first "usemtl" names the section its "o" line opened. A later one, or one that comes
      // after vertices, starts a new section of the same object.
      if (!last.material.empty() || last.vertices > 0) {
        ObjSection next;
        next.object = last.object;
        sections.push_back(std::move(next));
      }
      sections.back().material = line.substr(7);
    }
    if (line.rfind("v ", 0) == 0) ++sections.back().vertices;
    if (line.rfind("f ", 0) == 0) ++sections.back().faces;
  }
  // No "o" line follows the last block, so it is closed here.
  closeBlock();
  return sections;
}

namespace {

std::string WithBlanksAsUnderscores(std::string name) {
  for (char& c : name) {
    if (c == ' ' || c == '\t') c = '_';
  }
  return name;
}

}  // namespace

void ExpectGltfMatchesObj(const std::filesystem::path& gltf, const std::filesystem::path& obj) {
  std::ifstream in(obj, std::ios::binary);
  const std::string objText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<MeshCounts> expected, unwelded;
  long vertices = 0, faces = 0;
  for (const ObjSection& section : ObjSections(objText)) {
    const bool several = section.sectionsInObject > 1;
    // An object with two sections is expected from the glTF as door-0 and door-1, one with a
    // single section as plain door.
    expected.push_back(
        {several ? section.object + "-" + std::to_string(section.indexInObject) : section.object,
         section.vertices, section.faces});
    // The OBJ read back has three vertices a face, so a section of 2 faces is expected with 6,
    // however many "v" lines it has.
    unwelded.push_back({section.indexInObject == 0 ? section.object : section.material,
                        3 * section.faces, section.faces});
    vertices += section.vertices;
    faces += section.faces;
  }

  const AssimpReport fromGltf = ReadWithAssimp(gltf);
  // A failed ASSERT leaves this function at once, so the OBJ is then not read at all.
  ASSERT_TRUE(fromGltf.imported) << fromGltf.output;
  std::vector<MeshCounts> gltfMeshes = fromGltf.meshList;
  // The OBJ names already have underscores, so the glTF names are brought to the same form before
  // comparing.
  for (MeshCounts& mesh : gltfMeshes) mesh.name = WithBlanksAsUnderscores(mesh.name);
  EXPECT_EQ(gltfMeshes, expected) << fromGltf.output;
  EXPECT_EQ(fromGltf.meshes, static_cast<long>(expected.size()));
  EXPECT_EQ(fromGltf.vertices, vertices);
  EXPECT_EQ(fromGltf.faces, faces);

  const AssimpReport fromObj = ReadWithAssimp(obj);
  ASSERT_TRUE(fromObj.imported) << fromObj.output;
  EXPECT_EQ(fromObj.meshList, unwelded) << fromObj.output;
  EXPECT_EQ(fromObj.meshes, static_cast<long>(expected.size())) << fromObj.output;
  EXPECT_EQ(fromObj.faces, faces) << fromObj.output;
  EXPECT_EQ(fromObj.vertices, 3 * faces) << fromObj.output;
}

}  // namespace testsupport
