// shpconv convert --layout objects (the default) against --layout plugin on
// a model of several named parts: one root node per object at its origin,
// named as the file names it, with a primitive per slot mesh, and world
// positions, UVs, triangles and materials those of the plug-in's meshes;
// OBJ with one "o" per object; shpconv info listing the objects.
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "ShpconvFixture.h"
#include "testsupport/ExternalChecks.h"
#include "testsupport/PartsModel.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The name in UTF-8, as the JSON names and the info output carry it. The OBJ test expects the same
// letter as the single byte 0xFC instead.
const char* const kDoorUtf8 = "t\xC3\xBCr_links";

// The two chunks of a binary glTF file: the parsed JSON and the raw payload that its buffer views
// index. `bin` stays empty if the file has no second chunk.
struct Glb {
  json root;
  std::string bin;
};

// Follows the GLB layout: a 12-byte file header, then chunks of a 4-byte length, a 4-byte type and
// the data. The JSON therefore starts at byte 20; with 100 bytes of JSON the second chunk's header
// is at 120 and its data at 128.
Glb ReadGlb(const fs::path& path) {
  const std::string bytes = ReadText(path);
  Glb glb;
  // Too short for the file header and the first chunk header, so the root stays a null JSON value.
  if (bytes.size() < 20) return glb;
  std::uint32_t jsonLength = 0, binLength = 0;
  // Copied rather than read through a cast pointer, since the string's bytes carry no alignment
  // promise for a 32-bit read.
  std::memcpy(&jsonLength, bytes.data() + 12, 4);
  glb.root = json::parse(bytes.substr(20, jsonLength));
  const std::size_t bin = 20 + jsonLength;
  if (bytes.size() >= bin + 8) {
    std::memcpy(&binLength, bytes.data() + bin, 4);
    glb.bin = bytes.substr(bin + 8, binLength);
  }
  return glb;
}

// Reads the accessor's whole buffer view, not its count or its own offset. It therefore expects
// one tightly packed accessor per view, a `byteOffset` that is present, and a T matching the
// component type. Four positions of 12 bytes come back as 12 floats in a flat list.
template <typename T>
std::vector<T> Values(const Glb& glb, int accessor) {
  const json& view =
      glb.root["bufferViews"][glb.root["accessors"][accessor]["bufferView"].get<int>()];
  std::vector<T> values(view["byteLength"].get<std::size_t>() / sizeof(T));
  std::memcpy(values.data(), glb.bin.data() + view["byteOffset"].get<std::size_t>(),
              values.size() * sizeof(T));
  return values;
}

// Every primitive of the scene in node order, with its node's translation.
struct Primitive {
  json node;
  json primitive;
};
// A mesh with several primitives gives one entry for each, all with the same node. The door's two
// slots thus become entries 0 and 1, which lets this list be matched by index with the plug-in's
// one-node-per-mesh list.
std::vector<Primitive> Primitives(const Glb& glb) {
  std::vector<Primitive> primitives;
  for (const json& node : glb.root["nodes"]) {
    if (!node.contains("mesh")) continue;
    for (const json& primitive : glb.root["meshes"][node["mesh"].get<int>()]["primitives"]) {
      primitives.push_back({node, primitive});
    }
  }
  return primitives;
}

// Searching backwards from position 0 can match only at the line's start. The space that callers
// put at the end of `start` matters: "v " leaves out the "vt " lines.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(text)) {
    if (line.rfind(start, 0) == 0) found.push_back(line);
  }
  return found;
}

class ShpconvObjects : public ShpconvTest {
 protected:
  void SetUp() override {
    WriteBytes("parts.shp", testsupport::shpwriter::WriteModel(testsupport::PartsModel()));
  }

  // An empty `layout` leaves the option out, so the default is what gets tested. The output is
  // forced because the tests convert to the same names twice, with and without debris.
  ProcessResult Convert(const std::string& output, const std::string& layout, bool dropDebris) {
    std::vector<std::string> args = {"convert", "parts.shp", "-o", output, "-q", "--force"};
    if (!layout.empty()) args.insert(args.end(), {"--layout", layout});
    if (dropDebris) args.push_back("--drop-debris");
    return Shpconv(args);
  }
};

TEST_F(ShpconvObjects, GlbHasARootNodePerObjectAtItsOriginWithThePluginsWorldPositions) {
  for (const bool dropDebris : {false, true}) {
    SCOPED_TRACE(dropDebris ? "debris dropped" : "debris kept");
    // All four outputs go through the validator; the detailed comparison below reads just the two
    // .glb files.
    for (const char* output : {"objects.glb", "objects.gltf", "plugin.glb", "plugin.gltf"}) {
      const std::string layout = std::string(output).rfind("plugin", 0) == 0 ? "plugin" : "";
      const ProcessResult result = Convert(output, layout, dropDebris);
      ASSERT_EQ(result.exitCode, 0) << result.err;
      EXPECT_TRUE(testsupport::PassesGltfValidator(output));
    }
    const Glb objects = ReadGlb("objects.glb"), plugin = ReadGlb("plugin.glb");

    struct Expected {
      std::string name;
      json translation;  // null: none
      // The object's place in the source file, which does not close up when debris is dropped: the
      // chimney keeps number 3 although it is then node 2.
      int number;
      std::vector<std::string> materials;
      std::vector<int> triangles;
    };
    // The door has two slots and the others one, which makes five slot meshes, or four once the
    // wheel is gone.
    std::vector<Expected> expected = {
        {kDoorUtf8, {2.5, -1.0, 4.0}, 0, {"wood", "metal"}, {2, 1}},
        {"wheel_DEST", {0.0, 0.5, -3.0}, 1, {"rubber"}, {1}},
        {"door r", {-1.25, 0.0, 0.75}, 2, {"wood"}, {1}},
        {"chimney", nullptr, 3, {"stone"}, {1}},
    };
    if (dropDebris) expected.erase(expected.begin() + 1);
    const json& nodes = objects.root["nodes"];
    ASSERT_EQ(nodes.size(), expected.size());
    // Collects 0, 1, 2 and so on, so the scene must name every node as a root, in file order.
    json sceneNodes = json::array();
    for (std::size_t i = 0; i < expected.size(); ++i) {
      sceneNodes.push_back(i);
      const json& node = nodes[i];
      EXPECT_EQ(node["name"], expected[i].name);
      // A missing translation is turned into null to compare with the table, so an object at the
      // origin must leave the key out rather than write zeros.
      EXPECT_EQ(node.contains("translation") ? node["translation"] : json(nullptr),
                expected[i].translation)
          << expected[i].name;
      EXPECT_EQ(node["extras"], json({{"shpObject", expected[i].number}}));
      const json& mesh = objects.root["meshes"][node["mesh"].get<int>()];
      EXPECT_EQ(mesh["name"], expected[i].name);
      ASSERT_EQ(mesh["primitives"].size(), expected[i].materials.size()) << expected[i].name;
      for (std::size_t p = 0; p < expected[i].materials.size(); ++p) {
        const json& primitive = mesh["primitives"][p];
        EXPECT_EQ(objects.root["materials"][primitive["material"].get<int>()]["name"],
                  expected[i].materials[p]);
        // An index accessor counts corners, three per triangle: the door's two wood triangles need
        // a count of 6.
        EXPECT_EQ(objects.root["accessors"][primitive["indices"].get<int>()]["count"],
                  3 * expected[i].triangles[p]);
      }
    }
    EXPECT_EQ(objects.root["scenes"][0]["nodes"], sceneNodes);

    // The plug-in's layout: a node per host mesh, absolute positions.
    const std::size_t meshCount = dropDebris ? 4 : 5;
    ASSERT_EQ(plugin.root["nodes"].size(), meshCount);
    for (std::size_t i = 0; i < meshCount; ++i) {
      // The running number has no gaps even when debris is dropped, unlike `shpObject` above.
      EXPECT_EQ(plugin.root["nodes"][i]["name"], "Object " + std::to_string(i));
      EXPECT_FALSE(plugin.root["nodes"][i].contains("translation"));
      EXPECT_FALSE(plugin.root["nodes"][i].contains("extras"));
    }

    // Slot mesh for slot mesh, in the plug-in's order: the same UVs,
    // triangles and materials, and world positions within float rounding.
    const std::vector<Primitive> ours = Primitives(objects), theirs = Primitives(plugin);
    ASSERT_EQ(ours.size(), meshCount);
    ASSERT_EQ(theirs.size(), meshCount);
    // With the material lists equal as a whole, comparing material indices per primitive below is
    // enough to show that the materials match.
    EXPECT_EQ(objects.root["materials"], plugin.root["materials"]);
    for (std::size_t m = 0; m < meshCount; ++m) {
      SCOPED_TRACE("mesh " + std::to_string(m));
      const json& a = ours[m].primitive;
      const json& b = theirs[m].primitive;
      EXPECT_EQ(a["material"], b["material"]);
      // Compared exactly, like the UVs, because moving positions relative to an origin changes
      // neither of them.
      EXPECT_EQ(Values<std::uint16_t>(objects, a["indices"]),
                Values<std::uint16_t>(plugin, b["indices"]));
      EXPECT_EQ(Values<float>(objects, a["attributes"]["TEXCOORD_0"]),
                Values<float>(plugin, b["attributes"]["TEXCOORD_0"]));
      const std::vector<float> relative = Values<float>(objects, a["attributes"]["POSITION"]);
      const std::vector<float> world = Values<float>(plugin, b["attributes"]["POSITION"]);
      ASSERT_EQ(relative.size(), world.size());
      // The chimney's node has no translation, which counts as zero on each axis.
      const json translation = ours[m].node.value("translation", json({0.0, 0.0, 0.0}));
      for (std::size_t k = 0; k < world.size(); ++k) {
        // Positions are a flat x, y, z list, so `k % 3` picks the axis: value 4 is the second
        // vertex's y and takes translation[1].
        const float placed = relative[k] + translation[k % 3].get<float>();
        // The allowance grows with the coordinate, as float rounding does: at 4 it is 0.000005.
        EXPECT_NEAR(placed, world[k], 1e-6 * (1 + std::fabs(world[k]))) << "value " << k;
      }
    }
  }
}

TEST_F(ShpconvObjects, ObjHasOneBlockPerObjectAndThePluginsVertices) {
  for (const bool dropDebris : {false, true}) {
    SCOPED_TRACE(dropDebris ? "debris dropped" : "debris kept");
    ASSERT_EQ(Convert("objects.obj", "", dropDebris).exitCode, 0);
    ASSERT_EQ(Convert("plugin.obj", "plugin", dropDebris).exitCode, 0);
    const std::string objects = ReadText("objects.obj"), plugin = ReadText("plugin.obj");
    // In OBJ the name is written in single bytes and its space becomes an underscore, so "door r"
    // is expected as "door_r".
    std::vector<std::string> blocks = {"o t\xFCr_links", "o wheel_DEST", "o door_r", "o chimney"};
    // One line per slot mesh, not per object or per distinct material: wood appears for the door
    // and again for "door r".
    std::vector<std::string> materials = {"usemtl wood", "usemtl metal", "usemtl rubber",
                                          "usemtl wood", "usemtl stone"};
    std::vector<std::string> pluginBlocks = {"o Object_0", "o Object_1", "o Object_2",
                                             "o Object_3"};
    if (dropDebris) {
      blocks.erase(blocks.begin() + 1);
      materials.erase(materials.begin() + 2);
    } else {
      pluginBlocks.push_back("o Object_4");
    }
    EXPECT_EQ(LinesStartingWith(objects, "o "), blocks);
    EXPECT_EQ(LinesStartingWith(objects, "usemtl "), materials);
    EXPECT_EQ(LinesStartingWith(plugin, "o "), pluginBlocks);
    EXPECT_EQ(LinesStartingWith(plugin, "usemtl "), materials);
    // Compared as text, without the allowance the GLB test needs: OBJ positions are absolute in
    // both layouts. Equal face lines also mean that vertex numbering runs on across the blocks in
    // the same way.
    for (const char* start : {"v ", "vt ", "f "}) {
      EXPECT_EQ(LinesStartingWith(objects, start), LinesStartingWith(plugin, start)) << start;
    }
    EXPECT_EQ(ReadText("objects.mtl"), ReadText("plugin.mtl"));
  }
}

TEST_F(ShpconvObjects, InfoListsTheObjectsWithTheirOriginsAndDebris) {
  const ProcessResult text = Shpconv({"info", "parts.shp"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  // Debris is listed and marked here, not left out, and the chimney shows a zero origin although
  // its glTF node has no translation.
  EXPECT_NE(text.out.find("4 objects\n"
                          "number  debris  origin                            name\n"
                          "     0  no      2.5 -1 4                          t\xC3\xBCr_links\n"
                          "     1  yes     0 0.5 -3                          wheel_DEST\n"
                          "     2  no      -1.25 0 0.75                      door r\n"
                          "     3  no      0 0 0                             chimney\n"),
            std::string::npos)
      << text.out;

  const ProcessResult result = Shpconv({"info", "--json", "parts.shp"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Both sides are parsed first, so key order and spacing do not count. The raw string is split to
  // put the UTF-8 name in.
  EXPECT_EQ(json::parse(result.out)["objects"],
            json::parse(std::string(R"([{"name":")") + kDoorUtf8 +
                        R"(","origin":[2.5,-1.0,4.0],"debris":false},
                {"name":"wheel_DEST","origin":[0.0,0.5,-3.0],"debris":true},
                {"name":"door r","origin":[-1.25,0.0,0.75],"debris":false},
                {"name":"chimney","origin":[0.0,0.0,0.0],"debris":false}])"));
}

TEST_F(ShpconvObjects, AnUnknownLayoutIsAUsageError) {
  const ProcessResult result = Shpconv({"convert", "parts.shp", "--layout", "host"});
  // Usage errors exit with 2, unlike the 1 of a refused input, and the run must end before any
  // output is made.
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("--layout takes objects or plugin, not \"host\""), std::string::npos)
      << result.err;
  EXPECT_FALSE(fs::exists("parts.glb"));
}

}  // namespace
}  // namespace tests
