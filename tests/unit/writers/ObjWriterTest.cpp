/*
 * Small models are built in memory, passed to ObjText or MtlText, and the returned text is
 * compared whole or line by line. The expected strings therefore fix the order of the lines, the
 * number format and the spelling of names, so a change to any of these in the writers shows up
 * here. Both texts clean material names alike, since a usemtl finds its material only when the
 * newmtl line has the same spelling.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <sstream>

#include "testsupport/MeshBuilder.h"
#include "writers/ObjWriter.h"

using testsupport::MakeMesh;

namespace {

// Every material gets the same colours, so the expected MTL blocks differ only in name and map_Kd.
// The steps are exact in binary and print short: diffuse runs 1, 0.875, 0.75, 0.625. Its fourth
// value is the one expected on the "d" line; the fourth ambient and specular values are written
// nowhere.
model::Material MakeMaterial(const std::string& name, const std::string& texture) {
  model::Material material;
  material.name = name;
  for (int i = 0; i < 4; ++i) {
    material.ambient[i] = 0.25f * static_cast<float>(i);
    material.diffuse[i] = 1.0f - 0.125f * static_cast<float>(i);
    material.specular[i] = 0.5f;
  }
  material.diffuseTexture = texture;
  return material;
}

// Face indices start at 1 and run on from mesh to mesh: Object 1 follows three vertices, so its
// corners 2, 1, 3 become 6, 5, 7. Each vertex writes one v and one vt, which is why both halves of
// a corner are equal.
TEST(ObjWriter, WritesMeshesInHostOrderWithIndicesCountedOverTheFile) {
  model::Model model;
  model.materials.push_back(MakeMaterial("brick", "brick.bmp"));
  model.meshes.push_back(
      MakeMesh("Object 0", 0, {{0, 0, 0, 0, 1}, {1, 0, 0, 1, 1}, {0, 1, 0, 0, 0}}, {{{0, 1, 2}}}));
  // Material index -1 (no material of that name) and one past the end
  // name no material: no usemtl.
  model.meshes.push_back(
      MakeMesh("Object 1", -1, {{2, 0, 0, 0, 0}, {3, 0, 0, 1, 0}, {2, 1, 0, 0, 1}, {3, 1, 0, 1, 1}},
               {{{0, 1, 2}}, {{2, 1, 3}}}));
  // These values pin the number format: up to nine significant digits, the sign of negative zero
  // kept, and an exponent for very small values.
  model.meshes.push_back(
      MakeMesh("Object 2", 1, {{0.1f, -0.0f, 1e-20f, 0.5f, 0.25f}}, {{{0, 0, 0}}}));

  EXPECT_EQ(writers::ObjText(model, "scene.mtl"),
            "mtllib scene.mtl\n"
            "o Object_0\n"
            "usemtl brick\n"
            "v 0 0 0\n"
            "v 1 0 0\n"
            "v 0 1 0\n"
            "vt 0 1\n"
            "vt 1 1\n"
            "vt 0 0\n"
            "f 1/1 2/2 3/3\n"
            "o Object_1\n"
            "v 2 0 0\n"
            "v 3 0 0\n"
            "v 2 1 0\n"
            "v 3 1 0\n"
            "vt 0 0\n"
            "vt 1 0\n"
            "vt 0 1\n"
            "vt 1 1\n"
            "f 4/4 5/5 6/6\n"
            "f 6/6 5/5 7/7\n"
            "o Object_2\n"
            "v 0.100000001 -0 9.99999968e-21\n"
            "vt 0.5 0.25\n"
            "f 8/8 8/8 8/8\n");
}

TEST(ObjWriter, FloatsReadBackToTheSameSinglePrecisionValue) {
  model::Model model;
  // Nine significant digits are enough to restore any float. The values include a repeating
  // fraction, 2^24 + 1 (which the literal already rounds to 16777216), the smallest normal float
  // and one near the largest.
  const float values[] = {0.1f, 1.0f / 3.0f, 16777217.0f, -123.456f, 1.17549435e-38f, 3.4e38f};
  for (float value : values) {
    model::Mesh mesh;
    mesh.name = "m";
    mesh.vertices.push_back({value, value, value, value, value});
    model.meshes.push_back(mesh);
  }
  std::istringstream text(writers::ObjText(model, "m.mtl"));
  std::size_t next = 0;
  for (std::string line; std::getline(text, line);) {
    // The blank after "v" keeps vt lines out.
    if (line.rfind("v ", 0) != 0) continue;
    // Must stop the test, not just report: a surplus v line would read past the end of values.
    ASSERT_LT(next, std::size(values));
    // strtof stops at the blank after x, so one coordinate per vertex is compared.
    EXPECT_EQ(std::strtof(line.c_str() + 2, nullptr), values[next]) << line;
    ++next;
  }
  EXPECT_EQ(next, std::size(values));
}

TEST(ObjWriter, MtlListsEveryMaterialWithItsColoursAlphaAndTexture) {
  model::Model model;
  model.materials.push_back(MakeMaterial("brick", "brick.bmp"));
  model.materials.push_back(MakeMaterial("no texture", ""));
  EXPECT_EQ(writers::MtlText(model),
            "newmtl brick\n"
            "Ka 0 0.25 0.5\n"
            "Kd 1 0.875 0.75\n"
            "Ks 0.5 0.5 0.5\n"
            "d 0.625\n"
            "map_Kd brick.bmp\n"
            "newmtl no_texture\n"
            "Ka 0 0.25 0.5\n"
            "Kd 1 0.875 0.75\n"
            "Ks 0.5 0.5 0.5\n"
            "d 0.625\n");
}

// The second argument runs parallel to the materials. An empty entry falls back to the material's
// own texture name, and an entry for a material without texture is dropped.
TEST(ObjWriter, MapKdNamesTheTexturePathGivenOrTheMaterialsOwnFile) {
  model::Model model;
  model.materials.push_back(MakeMaterial("brick", "brick.bmp"));
  model.materials.push_back(MakeMaterial("slate", "slate.bmp"));
  model.materials.push_back(MakeMaterial("plain", ""));
  const std::string mtl = writers::MtlText(model, {"../textures/BRICK.bmp", "", "ignored.bmp"});
  EXPECT_NE(mtl.find("map_Kd ../textures/BRICK.bmp\n"), std::string::npos) << mtl;
  EXPECT_NE(mtl.find("map_Kd slate.bmp\n"), std::string::npos) << mtl;
  EXPECT_EQ(mtl.find("ignored"), std::string::npos) << "a material without texture has none";
}

// For a name not found, what follows the last slash, backslash or colon is kept, then control
// characters become underscores: the first case is cut to "passwd\nnewmtl b.bmp" and ends as
// "passwd_newmtl b.bmp". A second leading dot also becomes an underscore, and an empty rest
// becomes "_". Blanks stay, unlike in material names.
TEST(ObjWriter, MapKdNeverStartsALineOrLeadsOutOfTheMtlsFolder) {
  // Texture names not found are named as bare files beside the MTL; a path
  // found keeps its folders, never its control characters.
  const struct {
    std::string texture;
    std::string found;
    std::string mapKd;
  } cases[] = {
      {"a\nmap_Kd /etc/passwd\nnewmtl b.bmp", "", "passwd_newmtl b.bmp"},
      {"../../../../etc/passwd.bmp", "", "passwd.bmp"},
      {"/etc/passwd.bmp", "", "passwd.bmp"},
      {"\\\\server\\share\\x.bmp", "", "x.bmp"},
      {"C:\\Windows\\win.bmp", "", "win.bmp"},
      {"c:drive.bmp", "", "drive.bmp"},
      {"..", "", "._"},
      {"...bmp", "", "._.bmp"},
      {"dir/", "", "_"},
      {"tab\there\r.bmp", "", "tab_here_.bmp"},
      {"old stone.bmp", "", "old stone.bmp"},
      {"x.bmp", "../models/a\nb.BMP", "../models/a_b.BMP"},
      {"x.bmp", "../models/old stone.bmp", "../models/old stone.bmp"},
  };
  model::Model model;
  std::vector<std::string> found;
  for (const auto& c : cases) {
    model.materials.push_back(MakeMaterial("m", c.texture));
    found.push_back(c.found);
  }
  std::vector<std::string> mapKd;
  std::istringstream text(writers::MtlText(model, found));
  for (std::string line; std::getline(text, line);) {
    if (line.rfind("map_Kd ", 0) == 0) mapKd.push_back(line.substr(7));
  }
  // A line break let through could add a map_Kd line and shift the later pairs; the count is
  // checked first, which also bounds cases[i].
  ASSERT_EQ(mapKd.size(), std::size(cases));
  for (std::size_t i = 0; i < mapKd.size(); ++i) {
    EXPECT_EQ(mapKd[i], cases[i].mapKd) << ::testing::PrintToString(cases[i].texture);
  }
}

TEST(ObjWriter, BlanksAndControlCharactersInNamesBecomeUnderscores) {
  // OBJ readers end a name at its first blank, and some then merge the
  // objects whose names start alike.
  model::Model model;
  model.materials.push_back(MakeMaterial("roof tiles", ""));
  model.meshes.push_back(MakeMesh("Object 0", 0, {{0, 0, 0, 0, 0}}, {}));
  // Each byte gives its own underscore, runs are not merged: the two blanks, \r and \n at the end
  // become four.
  model.meshes.push_back(MakeMesh(" two\tblanks  \r\n", 0, {{0, 0, 0, 0, 0}}, {}));
  model.meshes.push_back(MakeMesh("ctrl\x01\x1f\x7f\xE9", 0, {{0, 0, 0, 0, 0}}, {}));
  EXPECT_EQ(writers::ObjText(model, "m.mtl"),
            "mtllib m.mtl\n"
            "o Object_0\n"
            "usemtl roof_tiles\n"
            "v 0 0 0\n"
            "vt 0 0\n"
            "o _two_blanks____\n"
            "usemtl roof_tiles\n"
            "v 0 0 0\n"
            "vt 0 0\n"
            "o ctrl___\xE9\n"
            "usemtl roof_tiles\n"
            "v 0 0 0\n"
            "vt 0 0\n");
  EXPECT_EQ(writers::MtlText(model).substr(0, 18), "newmtl roof_tiles\n");
  // Cleaning applies to the text only; the model keeps its names.
  EXPECT_EQ(model.meshes[0].name, "Object 0");
}

TEST(ObjWriter, ObjectsLayoutNamesEachObjectOnceWithAUsemtlPerMeshAndAbsolutePositions) {
  model::Model model;
  model.materials.push_back(MakeMaterial("wood", "wood.bmp"));
  model.materials.push_back(MakeMaterial("metal", "metal.bmp"));
  model.meshes.push_back(
      MakeMesh("Object 0", 0, {{5, 0, 0, 0, 1}, {6, 0, 0, 1, 1}}, {{{0, 1, 1}}}));
  model.meshes.push_back(MakeMesh("Object 1", 1, {{5, 1, 0, 0, 0}}, {{{0, 0, 0}}}));
  model.meshes.push_back(MakeMesh("Object 2", 0, {{0, 0, 2, 0.5f, 0}}, {{{0, 0, 0}}}));
  writers::FileObject door, chimney;
  door.name = "door left";
  // The origin must not reach the text: the vertices already hold absolute positions, so x stays 5
  // and does not become 10.
  door.origin[0] = 5;
  door.meshes = {0, 1};
  chimney.number = 3;
  chimney.name = "chimney";
  // Indices into model.meshes. The meshes' own names are not written in this layout, and vertex
  // counting still runs on across objects.
  chimney.meshes = {2};
  const writers::FileObjects objects = {door, chimney};
  EXPECT_EQ(writers::ObjText(model, "m.mtl", &objects),
            "mtllib m.mtl\n"
            "o door_left\n"
            "usemtl wood\n"
            "v 5 0 0\n"
            "v 6 0 0\n"
            "vt 0 1\n"
            "vt 1 1\n"
            "f 1/1 2/2 2/2\n"
            "usemtl metal\n"
            "v 5 1 0\n"
            "vt 0 0\n"
            "f 3/3 3/3 3/3\n"
            "o chimney\n"
            "usemtl wood\n"
            "v 0 0 2\n"
            "vt 0.5 0\n"
            "f 4/4 4/4 4/4\n");
}

TEST(ObjWriter, EmptyModelIsTheMtllibLineAlone) {
  model::Model model;
  EXPECT_EQ(writers::ObjText(model, "empty.mtl"), "mtllib empty.mtl\n");
  EXPECT_EQ(writers::MtlText(model), "");
}

}  // namespace
