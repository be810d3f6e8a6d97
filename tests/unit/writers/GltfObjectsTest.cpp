// glTF in the objects layout: a root node per object at its origin, one
// mesh per object with a primitive per host mesh, positions relative to the
// origin; and what the writer refuses there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "testsupport/ExternalChecks.h"
#include "testsupport/MeshBuilder.h"
#include "testsupport/ScopedWorkDir.h"
#include "writers/GltfGlb.h"
#include "writers/GltfWriter.h"

using testsupport::MakeMesh;

namespace {

using nlohmann::json;

// Three host meshes, as the import makes them: two of object 0 (absolute
// positions around its origin 10, 20, 30), one of object 2 at 0, 0, 0, and
// one of no vertices that object 2 also names.
struct Scene {
  model::Model model;
  // The objects name their meshes by position in model.meshes, so the order in which meshes are
  // pushed is part of the fixture.
  writers::FileObjects objects;
};

Scene ThreeMeshes() {
  Scene scene;
  model::Material wood, metal;
  wood.name = "wood";
  metal.name = "metal";
  scene.model.materials = {wood, metal};
  scene.model.meshes.push_back(
      MakeMesh("Object 0", 0, {{10, 20, 30, 0, 0}, {11, 20, 30, 1, 0}, {10.1f, 21, 30.5f, 0, 1}},
               {{{0, 1, 2}}}));
  scene.model.meshes.push_back(MakeMesh(
      "Object 1", 1, {{9, 19, 29, 0, 0}, {10, 19, 29, 1, 0}, {9, 20, 29, 0, 1}}, {{{2, 1, 0}}}));
  scene.model.meshes.push_back(
      MakeMesh("Object 2", 0, {{1, 2, 3, 0, 0}, {2, 2, 3, 0, 0}, {1, 3, 3, 0, 0}}, {{{0, 1, 2}}}));
  scene.model.meshes.push_back(MakeMesh("Object 3", 0, {}, {}));
  writers::FileObject door;
  door.number = 0;
  // 0xFC is ü in Latin-1, and the glTF has to carry it as the UTF-8 bytes C3 BC. The escape ends
  // before the r, which is not a hex digit.
  door.name = "t\xFCr links";
  // The origin equals the first vertex of mesh 0, which therefore comes out as 0, 0, 0, while the
  // first vertex of mesh 1, at 9, 19, 29, comes out as -1, -1, -1.
  door.origin[0] = 10;
  door.origin[1] = 20;
  door.origin[2] = 30;
  door.meshes = {0, 1};
  writers::FileObject chimney;
  // The number 2 differs from the object's place in the list, which is 1, so the test can tell
  // which of the two reaches the node's extras.
  chimney.number = 2;
  chimney.name = "chimney";
  chimney.meshes = {2, 3};
  scene.objects = {door, chimney};
  return scene;
}

// Follows an accessor to its buffer view and copies the whole view: the 36 bytes of three
// positions give 9 values. That works as long as a view holds the tightly packed data of one
// accessor. The keys must exist, since operator[] on a const json cannot add a missing one.
std::vector<float> Floats(const json& root, const std::vector<std::uint8_t>& buffer, int accessor) {
  const json& view = root["bufferViews"][root["accessors"][accessor]["bufferView"].get<int>()];
  std::vector<float> values(view["byteLength"].get<std::size_t>() / 4);
  std::memcpy(values.data(), buffer.data() + view["byteOffset"].get<std::size_t>(),
              values.size() * 4);
  return values;
}

TEST(GltfObjects, ARootNodePerObjectAtItsOriginWithAPrimitivePerMesh) {
  const Scene scene = ThreeMeshes();
  // Passing the objects selects this layout. The same call without them, at the end of the test,
  // gives a node per host mesh instead.
  const writers::GltfDocument document = writers::BuildGltf(
      scene.model, {}, writers::GltfLayout::Separate, "scene.bin", &scene.objects);
  // Must end the test on an error: the JSON would be empty then, and json::parse throws on empty
  // text.
  ASSERT_EQ(document.error, "");
  const json root = json::parse(document.json);

  EXPECT_EQ(root["scenes"][0]["nodes"], json({0, 1}));
  ASSERT_EQ(root["nodes"].size(), 2u);
  const json& door = root["nodes"][0];
  EXPECT_EQ(door["name"], "t\xC3\xBCr links");
  EXPECT_EQ(door["translation"], json({10.0, 20.0, 30.0}));
  EXPECT_EQ(door["extras"], json({{"shpObject", 0}}));
  const json& chimney = root["nodes"][1];
  EXPECT_EQ(chimney["name"], "chimney");
  // An origin of 0, 0, 0 is left out, which means the same to a reader because glTF's default
  // translation is zero.
  EXPECT_FALSE(chimney.contains("translation"));
  EXPECT_EQ(chimney["extras"], json({{"shpObject", 2}}));

  ASSERT_EQ(root["meshes"].size(), 2u);
  const json& doorMesh = root["meshes"][door["mesh"].get<int>()];
  EXPECT_EQ(doorMesh["name"], "t\xC3\xBCr links");
  ASSERT_EQ(doorMesh["primitives"].size(), 2u);
  EXPECT_EQ(doorMesh["primitives"][0]["material"], 0);
  EXPECT_EQ(doorMesh["primitives"][1]["material"], 1);
  // The mesh without vertices gives no primitive.
  EXPECT_EQ(root["meshes"][chimney["mesh"].get<int>()]["primitives"].size(), 1u);

  const int first = doorMesh["primitives"][0]["attributes"]["POSITION"];
  // The expected x is written as a float subtraction because 10.1f - 10 is not exactly 0.1f; it
  // has to carry the same rounding as the writer's result.
  EXPECT_EQ(Floats(root, document.buffer, first),
            (std::vector<float>{0, 0, 0, 1, 0, 0, 10.1f - 10, 1, 0.5f}));
  // The bounds belong to the relative positions, not the host's: the largest z is 30.5 - 30 = 0.5.
  EXPECT_EQ(root["accessors"][first]["min"], json({0.0, 0.0, 0.0}));
  EXPECT_EQ(root["accessors"][first]["max"], json({1.0, 1.0, 0.5}));
  const int second = doorMesh["primitives"][1]["attributes"]["POSITION"];
  EXPECT_EQ(Floats(root, document.buffer, second),
            (std::vector<float>{-1, -1, -1, 0, -1, -1, -1, 0, -1}));
  const int third =
      root["meshes"][chimney["mesh"].get<int>()]["primitives"][0]["attributes"]["POSITION"];
  EXPECT_EQ(Floats(root, document.buffer, third), (std::vector<float>{1, 2, 3, 2, 2, 3, 1, 3, 3}));

  // Only the node layout differs: UVs, indices and materials are the
  // plug-in layout's, view for view.
  const writers::GltfDocument plugin =
      writers::BuildGltf(scene.model, {}, writers::GltfLayout::Separate, "scene.bin");
  const json pluginRoot = json::parse(plugin.json);
  EXPECT_EQ(root["materials"], pluginRoot["materials"]);
  // Just the number of accessors is compared, because the bounds of object 0's positions differ
  // between the layouts. The views can match exactly, as moved positions take up the same number
  // of bytes.
  EXPECT_EQ(root["accessors"].size(), pluginRoot["accessors"].size());
  EXPECT_EQ(root["bufferViews"], pluginRoot["bufferViews"]);
  EXPECT_EQ(pluginRoot["nodes"].size(), 4u);
}

TEST(GltfObjects, BothWaysPassTheValidator) {
  testsupport::ScopedWorkDir work;
  Scene scene = ThreeMeshes();
  writers::FileObject empty;  // an object whose only mesh has no vertices: a node without a mesh
  empty.number = 5;
  empty.name = "empty";
  empty.origin[1] = -4;
  scene.model.meshes.push_back(MakeMesh("Object 4", 0, {}, {}));
  // ThreeMeshes fills places 0 to 3, so the mesh just pushed is number 4. The object itself
  // becomes the third node.
  empty.meshes = {4};
  scene.objects.push_back(empty);
  const writers::GltfDocument separate = writers::BuildGltf(
      scene.model, {}, writers::GltfLayout::Separate, "objects.bin", &scene.objects);
  ASSERT_EQ(separate.error, "");
  EXPECT_FALSE(json::parse(separate.json)["nodes"][2].contains("mesh"));
  testsupport::WriteFileBytes("objects.gltf", {separate.json.begin(), separate.json.end()});
  // The name has to be the one given to BuildGltf, since the JSON refers to its buffer by that
  // name.
  testsupport::WriteFileBytes("objects.bin", separate.buffer);
  EXPECT_TRUE(testsupport::PassesGltfValidator("objects.gltf"));
  const writers::GltfDocument binary =
      writers::BuildGltf(scene.model, {}, writers::GltfLayout::Binary, "", &scene.objects);
  testsupport::WriteFileBytes("objects.glb", writers::GlbBytes(binary));
  EXPECT_TRUE(testsupport::PassesGltfValidator("objects.glb"));
}

TEST(GltfObjects, RefusesOriginsAndMeshesGltfCannotHold) {
  const float huge = std::numeric_limits<float>::max();
  const struct {
    const char* what;
    float origin[3];
    std::size_t mesh;
    const char* error;
  } cases[] = {
      {"infinite origin",
       {0, std::numeric_limits<float>::infinity(), 0},
       0,
       "object 0 (\"t\xFCr links\") has an origin that is not a finite number"},
      {"NaN origin",
       {std::nanf(""), 0, 0},
       0,
       "object 0 (\"t\xFCr links\") has an origin that is not a finite number"},
      {"mesh out of range", {0, 0, 0}, 9, "object 0 (\"t\xFCr links\") names mesh 9 of 4"},
      {"positions too far off",
       {-huge, 0, 0},
       0,
       "mesh 0 (\"Object 0\") has a position too far from its object's origin"},
  };
  for (const auto& c : cases) {
    Scene scene = ThreeMeshes();
    // Both values are finite, but max - (-max) is twice the largest float, so the relative
    // position cannot be held. The label is compared as a std::string because two char pointers
    // would compare by address.
    if (c.what == std::string("positions too far off")) scene.model.meshes[0].vertices[0].x = huge;
    std::memcpy(scene.objects[0].origin, c.origin, sizeof c.origin);
    // Leaves the object with the one mesh under test. Index 9 lies past the model's four meshes,
    // the one without vertices counted.
    scene.objects[0].meshes = {c.mesh};
    const writers::GltfDocument document =
        writers::BuildGltf(scene.model, {}, writers::GltfLayout::Binary, "", &scene.objects);
    // The whole message is compared, and the object's name stands in it with its original byte
    // 0xFC, not as UTF-8.
    EXPECT_EQ(document.error, c.error) << c.what;
    EXPECT_EQ(document.json, "") << c.what;
  }
}

}  // namespace
