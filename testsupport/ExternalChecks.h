// The independent checks of what shpconv writes: the glTF validator (under
// node) and assimp reading the files back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testsupport {

// Passes when the glTF validator reports 0 errors and 0 warnings for `file`
// (.gltf or .glb).
::testing::AssertionResult PassesGltfValidator(const std::filesystem::path& file);

// Where `value` holds an empty array, as a JSON pointer ("" when nowhere):
// glTF forbids them, and the validator reports each as an error.
std::string EmptyArrayIn(const nlohmann::json& value, const std::string& where = "");

struct MeshCounts {
  std::string name;
  long vertices = 0;
  long faces = 0;
  bool operator==(const MeshCounts& other) const {
    return name == other.name && vertices == other.vertices && faces == other.faces;
  }
};
std::ostream& operator<<(std::ostream& out, const MeshCounts& counts);

struct AssimpReport {
  bool imported = false;
  long meshes = -1, vertices = -1, faces = -1;  // the totals it prints
  std::vector<MeshCounts> meshList;             // its list of meshes, in order
  std::string output;                           // everything it printed
};

// `assimp info --raw FILE`: what assimp reads from the file, untouched by
// its post-processing.
AssimpReport ReadWithAssimp(const std::filesystem::path& file);

// Per "o" block of an OBJ text: its name, its "v" lines and its "f" lines.
std::vector<MeshCounts> ObjMeshes(const std::string& objText);

// One host mesh of an OBJ text: an "o" block, or in the objects layout, where
// an "o" block holds each of its object's meshes after its own "usemtl", a
// part of one.
struct ObjSection {
  std::string object;    // the "o" name
  std::string material;  // its "usemtl" name; empty without one
  long vertices = 0, faces = 0;
  int indexInObject = 0, sectionsInObject = 1;
};
std::vector<ObjSection> ObjSections(const std::string& objText);

// The checks of one import written both ways, in either layout: the glTF
// read back by assimp has the meshes, vertices and faces of the OBJ's
// sections (its names as the host has them, the OBJ's with blanks as "_";
// assimp names the primitives of a glTF mesh "name-k"), and the OBJ reads
// back by assimp section by section with its names (assimp names a section
// after the first of a block by its material) and faces (each face with
// corners of its own, as assimp reads OBJ).
void ExpectGltfMatchesObj(const std::filesystem::path& gltf, const std::filesystem::path& obj);

}  // namespace testsupport
