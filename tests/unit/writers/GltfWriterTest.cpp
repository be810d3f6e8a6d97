/*
 * Builds small models in memory, passes them to BuildGltf and checks what comes back: the JSON
 * parsed again, the raw buffer and the error text. Buffer data is reached as a glTF reader reaches
 * it, from a primitive to an accessor, its buffer view and then the bytes. GlbBytes is checked on
 * finished documents, by its byte layout and through a validator. Two tests make allocations fail
 * during the build and accept only the undisturbed JSON or std::bad_alloc. Expected values are
 * worked out from the numbers in the shared builders below, so a change there must be carried into
 * the tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <nlohmann/json.hpp>

#include "ShpVersion.h"
#include "testsupport/AllocationFailure.h"
#include "testsupport/BmpWriter.h"
#include "testsupport/ExternalChecks.h"
#include "testsupport/FileBytes.h"
#include "testsupport/MeshBuilder.h"
#include "testsupport/ScopedWorkDir.h"
#include "writers/GltfGlb.h"
#include "writers/GltfWriter.h"
#include "writers/TextureImage.h"

using testsupport::MakeMesh;

namespace {

using nlohmann::json;

// Callers vary only red. The other three channels differ from each other, so swapped channels or a
// lost alpha would show in baseColorFactor.
model::Material MakeMaterial(const std::string& name, float red) {
  model::Material material;
  material.name = name;
  const float diffuse[4] = {red, 0.5f, 0.25f, 0.75f};
  std::memcpy(material.diffuse, diffuse, sizeof diffuse);
  material.diffuseTexture = name + ".bmp";
  return material;
}

// Two meshes: a textured quad and a triangle whose material index names
// no material.
model::Model TwoMeshes() {
  model::Model model;
  model.materials.push_back(MakeMaterial("brick", 1.0f));
  model.materials.push_back(MakeMaterial("slate", 2.0f));  // out of glTF's range: clamped
  // The ranges differ per axis (x -1 to 3, y 0 to 5, z -4 to 2) and one v is 0.25, so mixed-up
  // axes or an unflipped v cannot pass by symmetry.
  model.meshes.push_back(MakeMesh(
      "Object 0", 0, {{-1, 0, 2, 0, 0}, {3, 0, 2, 1, 0}, {3, 5, -4, 1, 0.25f}, {-1, 5, -4, 0, 1}},
      {{{0, 1, 2}}, {{0, 2, 3}}}));
  // The indices run backwards, so a writer that sorted them or changed the winding would be
  // noticed.
  model.meshes.push_back(
      MakeMesh("Object 1", -1, {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}}, {{{2, 1, 0}}}));
  return model;
}

// Goes through the project's own BMP to PNG conversion. The tests compare these bytes only with
// what the writer embeds or references, so the picture itself does not matter.
std::vector<std::uint8_t> SmallPng() {
  std::vector<testsupport::bmpwriter::Rgb> pixels(3 * 2, testsupport::bmpwriter::Rgb{200, 100, 50});
  return writers::ConvertToPng(testsupport::bmpwriter::WriteBmp24(3, 2, pixels)).png;
}

// Returns the contents of an accessor's buffer view as values of T. The length comes from the
// view, not from the accessor's count, and an offset inside the view is not looked at, so this
// fits only accessors that have a tightly packed view to themselves. T must match the
// componentType, which the caller checks.
template <typename T>
std::vector<T> AccessorValues(const json& root, const std::vector<std::uint8_t>& buffer,
                              int accessor) {
  const json& a = root["accessors"][accessor];
  const json& view = root["bufferViews"][a["bufferView"].get<int>()];
  const std::size_t offset = view["byteOffset"].get<std::size_t>();
  const std::size_t length = view["byteLength"].get<std::size_t>();
  EXPECT_LE(offset + length, buffer.size());
  EXPECT_EQ(offset % 4, 0u);
  std::vector<T> values(length / sizeof(T));
  // Copying the bytes avoids reading the byte buffer through a pointer of another type.
  std::memcpy(values.data(), buffer.data() + offset, values.size() * sizeof(T));
  return values;
}

TEST(GltfWriter, OneMeshNodeAndPrimitivePerHostMeshWithItsData) {
  const model::Model model = TwoMeshes();
  const writers::GltfDocument document =
      writers::BuildGltf(model, {}, writers::GltfLayout::Separate, "two.bin");
  // A refused model leaves the JSON empty, and json::parse throws on empty text. Stopping here
  // reports the writer's own message instead.
  ASSERT_EQ(document.error, "");
  const json root = json::parse(document.json);

  EXPECT_EQ(root["asset"]["version"], "2.0");
  EXPECT_EQ(root["scene"], 0);
  // The list starts with a number, not a string, so nlohmann::json makes it the array [0,1] and
  // not an object.
  EXPECT_EQ(root["scenes"][0]["nodes"], json({0, 1}));
  ASSERT_EQ(root["nodes"].size(), 2u);
  ASSERT_EQ(root["meshes"].size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(root["nodes"][i]["mesh"], i);
    EXPECT_EQ(root["nodes"][i]["name"], "Object " + std::to_string(i));
    EXPECT_EQ(root["meshes"][i]["name"], "Object " + std::to_string(i));
    EXPECT_EQ(root["meshes"][i]["primitives"].size(), 1u);
  }
  EXPECT_EQ(root["buffers"][0]["uri"], "two.bin");
  // The declared length must count the padding too, since it is compared with the whole buffer.
  EXPECT_EQ(root["buffers"][0]["byteLength"], document.buffer.size());

  const json& quad = root["meshes"][0]["primitives"][0];
  EXPECT_EQ(quad["material"], 0);
  // Material index -1 must leave the key out: glTF has no negative index to stand for "none".
  EXPECT_FALSE(root["meshes"][1]["primitives"][0].contains("material"));

  const int position = quad["attributes"]["POSITION"];
  EXPECT_EQ(root["accessors"][position]["type"], "VEC3");
  // 5126 is glTF's code for 32-bit float, which is why the values are read as float below.
  EXPECT_EQ(root["accessors"][position]["componentType"], 5126);
  EXPECT_EQ(root["accessors"][position]["count"], 4);
  // glTF requires these bounds on POSITION. They are taken per axis over the four vertices: z is
  // 2, 2, -4, -4, so its minimum is -4 and its maximum 2.
  EXPECT_EQ(root["accessors"][position]["min"], json({-1.0, 0.0, -4.0}));
  EXPECT_EQ(root["accessors"][position]["max"], json({3.0, 5.0, 2.0}));
  EXPECT_EQ(AccessorValues<float>(root, document.buffer, position),
            (std::vector<float>{-1, 0, 2, 3, 0, 2, 3, 5, -4, -1, 5, -4}));

  // glTF's v runs down from the top of the image: 1 - the host's v.
  const int texCoord = quad["attributes"]["TEXCOORD_0"];
  // The quad's v values 0, 0, 0.25, 1 come out as 1, 1, 0.75, 0, while u stays as it was.
  EXPECT_EQ(root["accessors"][texCoord]["type"], "VEC2");
  EXPECT_EQ(AccessorValues<float>(root, document.buffer, texCoord),
            (std::vector<float>{0, 1, 1, 1, 1, 0.75f, 0, 0}));

  const int indices = quad["indices"];
  // 5123 is the code for unsigned 16-bit. The count is of indices, not triangles: two triangles
  // give 6.
  EXPECT_EQ(root["accessors"][indices]["componentType"], 5123);
  EXPECT_EQ(root["accessors"][indices]["count"], 6);
  EXPECT_EQ(AccessorValues<std::uint16_t>(root, document.buffer, indices),
            (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
  // The second mesh's indices count from its own first vertex. They are not shifted by the four
  // vertices of the quad.
  const int otherIndices = root["meshes"][1]["primitives"][0]["indices"];
  EXPECT_EQ(AccessorValues<std::uint16_t>(root, document.buffer, otherIndices),
            (std::vector<std::uint16_t>{2, 1, 0}));
}

TEST(GltfWriter, MaterialsTakeNameAndDiffuseColourAndTheirTexture) {
  const model::Model model = TwoMeshes();
  // Textures run parallel to the materials by position. Entry 0 stays without PNG bytes, which
  // means that material 0 has no image.
  std::vector<writers::GltfTexture> textures(2);
  textures[1].png = SmallPng();
  textures[1].uri = "two_slate.png";

  const writers::GltfDocument separate =
      writers::BuildGltf(model, textures, writers::GltfLayout::Separate, "two.bin");
  const json root = json::parse(separate.json);
  ASSERT_EQ(root["materials"].size(), 2u);
  EXPECT_EQ(root["materials"][0]["name"], "brick");
  EXPECT_EQ(root["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"],
            json({1.0, 0.5, 0.25, 0.75}));
  EXPECT_FALSE(root["materials"][0]["pbrMetallicRoughness"].contains("baseColorTexture"));
  // The red of 2.0 arrives as 1.0, the top of glTF's range for a colour factor.
  EXPECT_EQ(root["materials"][1]["pbrMetallicRoughness"]["baseColorFactor"][0], 1.0);
  // Texture indices count the textures written, not the materials: material 1 has the first image,
  // so its index is 0.
  EXPECT_EQ(root["materials"][1]["pbrMetallicRoughness"]["baseColorTexture"]["index"], 0);
  EXPECT_EQ(root["textures"][0]["source"], 0);
  // The image is named after its texture, as the material names it.
  EXPECT_EQ(root["images"], json::parse(R"([{"name":"slate","uri":"two_slate.png"}])"));

  const writers::GltfDocument binary =
      writers::BuildGltf(model, textures, writers::GltfLayout::Binary, "unused.bin");
  const json glbRoot = json::parse(binary.json);
  // A buffer without a uri is how glTF refers to the binary chunk of the same GLB file, so the
  // name passed in must not appear.
  EXPECT_FALSE(glbRoot["buffers"][0].contains("uri"));
  const json& image = glbRoot["images"][0];
  EXPECT_EQ(image["mimeType"], "image/png");
  EXPECT_EQ(image["name"], "slate");
  const json& view = glbRoot["bufferViews"][image["bufferView"].get<int>()];
  // In this layout the PNG lies in the buffer behind a view of its own, and must be there byte for
  // byte.
  const auto begin = binary.buffer.begin() + view["byteOffset"].get<long>();
  EXPECT_EQ(std::vector<std::uint8_t>(begin, begin + view["byteLength"].get<long>()),
            textures[1].png);
}

// Materials whose textures come from one bitmap file share its one image
// and texture; a share that names no earlier image is no texture.
TEST(GltfWriter, MaterialsOfOneBitmapShareOneImageAndTexture) {
  // Adds materials 2 and 3, whose names differ from "slate" only in case. The sharing comes from
  // sameImageAs, so the one image keeps the name from material 1, which owns the bytes.
  model::Model model = TwoMeshes();
  model.materials.push_back(MakeMaterial("SLATE", 1.0f));
  model.materials.push_back(MakeMaterial("Slate", 1.0f));
  std::vector<writers::GltfTexture> textures(4);
  textures[1].png = SmallPng();
  textures[1].uri = "two_slate.png";
  textures[2].sameImageAs = 1;
  textures[3].sameImageAs = 0;  // material 0 has no image
  textures[0].sameImageAs = 2;  // not an earlier material

  for (const writers::GltfLayout layout :
       {writers::GltfLayout::Separate, writers::GltfLayout::Binary}) {
    const writers::GltfDocument document = writers::BuildGltf(model, textures, layout, "two.bin");
    ASSERT_EQ(document.error, "");
    const json root = json::parse(document.json);
    EXPECT_EQ(root["images"].size(), 1u);
    EXPECT_EQ(root["textures"].size(), 1u);
    EXPECT_EQ(root["images"][0]["name"], "slate");
    const json& materials = root["materials"];
    EXPECT_FALSE(materials[0]["pbrMetallicRoughness"].contains("baseColorTexture"));
    EXPECT_EQ(materials[1]["pbrMetallicRoughness"]["baseColorTexture"]["index"], 0);
    EXPECT_EQ(materials[2]["pbrMetallicRoughness"]["baseColorTexture"]["index"], 0);
    EXPECT_FALSE(materials[3]["pbrMetallicRoughness"].contains("baseColorTexture"));
    if (layout == writers::GltfLayout::Binary) {
      // Each accessor accounts for one view, so a second copy of the PNG would make the difference
      // 2.
      EXPECT_EQ(root["bufferViews"].size(), root["accessors"].size() + 1);  // one image view
    }
  }
}

// Memory running out anywhere in the JSON's building or writing ends in
// std::bad_alloc for the caller, never in the end of the process: a large
// tree let go while that unwinds needs no memory to go.
TEST(GltfWriter, MemoryRunningOutThrowsAndNeverEndsTheProcess) {
  // 1,500 meshes make the JSON tree and its text large, so that the larger limits below still have
  // allocations to hit.
  model::Model model;
  model.materials.push_back(MakeMaterial("brick", 1.0f));
  for (int m = 0; m < 1500; ++m) {
    model.meshes.push_back(MakeMesh("Object " + std::to_string(m), 0,
                                    {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}},
                                    {{{0, 1, 2}}}));
  }
  // The reference text is built before any allocation is made to fail.
  const std::string whole =
      writers::BuildGltf(model, {}, writers::GltfLayout::Binary, "unused.bin").json;
  int failed = 0;
  for (std::size_t fromBytes : {std::size_t{1} << 10, std::size_t{1} << 13, std::size_t{1} << 15,
                                std::size_t{1} << 17, std::size_t{1} << 19, whole.size()}) {
    SCOPED_TRACE(fromBytes);
    try {
      testsupport::ScopedAllocationFailure failing(fromBytes);
      const writers::GltfDocument document =
          writers::BuildGltf(model, {}, writers::GltfLayout::Binary, "unused.bin");
      // Failures are switched off before the comparison, as the assertion may itself need memory.
      testsupport::ScopedAllocationFailure::Stop();
      EXPECT_EQ(document.json, whole);
    } catch (const std::bad_alloc&) {
      // Unwinding has destroyed `failing` by the time this runs, so the test goes on with normal
      // allocation.
      ++failed;
    }
  }
  // Without this, limits too high to stop any build would let the test pass without testing a
  // failure.
  EXPECT_GT(failed, 0);
}

// Every allocation of the writer in turn made to fail, and all after it:
// whatever is alive at that moment goes without memory, and the caller
// gets std::bad_alloc, in either layout and with or without objects.
TEST(GltfWriter, EachAllocationThatFailsEndsInBadAlloc) {
  model::Model model = TwoMeshes();
  // One texture for two materials: the list may be shorter than the materials, and slate then goes
  // without an image.
  const std::vector<writers::GltfTexture> textures = {{SmallPng(), "brick.png", -1}};
  writers::FileObjects objects(1);
  objects[0].number = 3;
  objects[0].name = "hull";
  objects[0].origin[0] = 1;
  objects[0].meshes = {0, 1};
  // The cast gives both list entries the same pointer type. A bare nullptr would not compile in
  // this loop.
  for (const writers::FileObjects* byObject :
       {&objects, static_cast<writers::FileObjects*>(nullptr)}) {
    for (writers::GltfLayout layout :
         {writers::GltfLayout::Binary, writers::GltfLayout::Separate}) {
      // The reference is rebuilt for each pairing, since the layout and the objects may change the
      // JSON.
      const std::string whole = writers::BuildGltf(model, textures, layout, "a.bin", byObject).json;
      bool finished = false;
      // The allowance grows by one per round, so the failure moves one allocation further each
      // time, until a build needs no more than it is given. The bound of 20000 ends the loop if
      // that never happens.
      for (std::size_t allowed = 0; !finished && allowed < 20000; ++allowed) {
        try {
          const auto failing = testsupport::ScopedAllocationFailure::After(allowed);
          const writers::GltfDocument document =
              writers::BuildGltf(model, textures, layout, "a.bin", byObject);
          testsupport::ScopedAllocationFailure::Stop();
          EXPECT_EQ(document.json, whole);
          finished = true;
        } catch (const std::bad_alloc&) {
        }
      }
      EXPECT_TRUE(finished);
    }
  }
}

// A refusal must name both the mesh and the problem, and leave no JSON that a caller could write
// out by mistake. One thing is wrong in each row, so the message can have only that cause.
TEST(GltfWriter, RefusesWhatGltfCannotHold) {
  struct Case {
    const char* what;
    model::Vertex vertex;
    std::uint16_t index;
    const char* error;
  };
  const Case cases[] = {
      {"NaN position", {std::nanf(""), 0, 0, 0, 0}, 0, "not a finite number"},
      {"infinite u", {0, 0, 0, HUGE_VALF, 0}, 0, "not a finite number"},
      {"index past the vertices", {0, 0, 0, 0, 0}, 1, "names vertex 1 of 1"},
  };
  for (const Case& c : cases) {
    model::Model model;
    // The mesh has a single vertex, so index 0 is the only valid one; index 1 gives "names vertex
    // 1 of 1".
    model.meshes.push_back(MakeMesh("Object 0", -1, {c.vertex}, {{{0, 0, c.index}}}));
    const writers::GltfDocument document =
        writers::BuildGltf(model, {}, writers::GltfLayout::Binary, "x.bin");
    EXPECT_NE(document.error.find(c.error), std::string::npos) << c.what << ": " << document.error;
    EXPECT_NE(document.error.find("Object 0"), std::string::npos) << c.what;
    EXPECT_EQ(document.json, "") << c.what;
  }
}

TEST(GltfWriter, GlbHoldsAlignedJsonAndBinaryChunks) {
  const writers::GltfDocument document =
      writers::BuildGltf(TwoMeshes(), {}, writers::GltfLayout::Binary, "x.bin");
  const std::vector<std::uint8_t> glb = writers::GlbBytes(document);
  // Copies in the machine's own byte order, while GLB fields are little-endian, so the expected
  // values hold on little-endian machines.
  const auto u32 = [&glb](std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, glb.data() + at, 4);
    return value;
  };
  // 28 bytes are the least a file with both chunks can have: a 12-byte header and two chunk
  // headers of 8 bytes. This also keeps the fixed offsets below inside the data.
  ASSERT_GE(glb.size(), 28u);
  EXPECT_EQ(std::string(glb.begin(), glb.begin() + 4), "glTF");
  EXPECT_EQ(u32(4), 2u);
  // The header gives the length of the whole file, itself included.
  EXPECT_EQ(u32(8), glb.size());
  const std::uint32_t jsonLength = u32(12);
  EXPECT_EQ(jsonLength % 4, 0u);
  EXPECT_EQ(u32(16), 0x4E4F534Au);
  const std::string jsonChunk(glb.begin() + 20, glb.begin() + 20 + jsonLength);
  EXPECT_EQ(jsonChunk.substr(0, document.json.size()), document.json);
  // Only spaces may follow the JSON, as glTF asks for its padding. If the text already ends on a
  // multiple of 4, nothing follows and the search finds nothing either.
  EXPECT_EQ(jsonChunk.find_first_not_of(' ', document.json.size()), std::string::npos);
  const std::size_t bin = 20 + jsonLength;
  // The buffer is already padded by BuildGltf, so the chunk length equals its size and no bytes
  // are added here.
  EXPECT_EQ(u32(bin), document.buffer.size());
  EXPECT_EQ(u32(bin + 4), 0x004E4942u);
  EXPECT_EQ(std::vector<std::uint8_t>(glb.begin() + bin + 8, glb.end()), document.buffer);
}

// Models at the edges of what the writer meets, each written both ways,
// given to the validator and searched for empty arrays.
TEST(GltfWriter, EdgeModelsPassTheValidator) {
  // The files below have relative names, so this must exist before the first is written.
  testsupport::ScopedWorkDir work;
  std::vector<std::pair<std::string, model::Model>> models;
  models.emplace_back("empty", model::Model());
  {
    model::Model points;  // vertices without triangles are kept as points
    points.meshes.push_back(MakeMesh("Object 0", -1, {{0, 0, 0, 0, 0}, {1, 2, 3, 0, 0}}, {}));
    models.emplace_back("points", points);
  }
  {
    model::Model latin1 = TwoMeshes();  // 8-bit names that are not UTF-8
    // json::parse rejects text that is not UTF-8, so these names pass only if the writer converts
    // them. A hex escape takes in all hex digits after it, so the next letter must not be one of a
    // to f.
    latin1.materials[0].name = "m\xE9tal";
    latin1.meshes[0].name = "Objekt \xFC";
    models.emplace_back("latin1", latin1);
  }
  {
    model::Model noVertices;  // a mesh with nothing: a node of its own, no glTF mesh
    noVertices.meshes.push_back(MakeMesh("Object 0", -1, {}, {}));
    models.emplace_back("novertices", noVertices);
  }
  models.emplace_back("textured", TwoMeshes());
  {
    model::Model texturesOnly = TwoMeshes();  // every mesh left out as debris
    texturesOnly.meshes.clear();
    models.emplace_back("texturesonly", texturesOnly);
  }
  std::vector<writers::GltfTexture> textures(2);
  textures[0] = {SmallPng(), "textured_brick.png"};

  for (const auto& [name, model] : models) {
    // The conditional yields a temporary copy, which the reference keeps alive until the end of
    // the round.
    const auto& used = name == "textured" || name == "texturesonly"
                           ? textures
                           : std::vector<writers::GltfTexture>{};
    const writers::GltfDocument separate =
        writers::BuildGltf(model, used, writers::GltfLayout::Separate, name + ".bin");
    ASSERT_EQ(separate.error, "") << name;
    testsupport::WriteFileBytes(name + ".gltf", {separate.json.begin(), separate.json.end()});
    // An empty buffer gets no .bin file, and the JSON must then not refer to one.
    if (!separate.buffer.empty()) testsupport::WriteFileBytes(name + ".bin", separate.buffer);
    for (const auto& texture : used) {
      if (!texture.png.empty()) testsupport::WriteFileBytes(texture.uri, texture.png);
    }
    EXPECT_TRUE(testsupport::PassesGltfValidator(name + ".gltf"));
    EXPECT_EQ(testsupport::EmptyArrayIn(json::parse(separate.json)), "") << name << ".gltf";

    const writers::GltfDocument binary =
        writers::BuildGltf(model, used, writers::GltfLayout::Binary, "");
    testsupport::WriteFileBytes(name + ".glb", writers::GlbBytes(binary));
    EXPECT_TRUE(testsupport::PassesGltfValidator(name + ".glb"));
    EXPECT_EQ(testsupport::EmptyArrayIn(json::parse(binary.json)), "") << name << ".glb";
  }
  // With nothing to hold, the scene has no "nodes" key and the root has no buffers or meshes at
  // all. SHP_VERSION is a string literal, joined between two raw strings to complete the generator
  // name.
  EXPECT_EQ(
      json::parse(writers::BuildGltf(model::Model(), {}, writers::GltfLayout::Binary, "").json),
      json::parse(R"({"asset":{"version":"2.0","generator":"shpconv )" SHP_VERSION
                  R"("},"scene":0,"scenes":[{}]})"));
}

// A mesh of vertices without triangles is drawn as points, with no index
// accessor; with triangles, it takes the default mode and its indices.
TEST(GltfWriter, VerticesWithoutTrianglesArePoints) {
  model::Model model;
  model.meshes.push_back(MakeMesh("Object 0", -1, {{0, 0, 0, 0, 0}, {1, 2, 3, 0, 0}}, {}));
  model.meshes.push_back(
      MakeMesh("Object 1", -1, {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}}, {{{0, 1, 2}}}));
  const writers::GltfDocument document =
      writers::BuildGltf(model, {}, writers::GltfLayout::Binary, "");
  ASSERT_EQ(document.error, "");
  const json root = json::parse(document.json);
  const json& points = root["meshes"][0]["primitives"][0];
  // Mode 0 is glTF's code for points. Left out, the mode means triangles, so points must state it.
  EXPECT_EQ(points["mode"], 0);
  EXPECT_FALSE(points.contains("indices"));
  const json& triangles = root["meshes"][1]["primitives"][0];
  EXPECT_FALSE(triangles.contains("mode"));
  EXPECT_TRUE(triangles.contains("indices"));
}

// Each view starts at the next multiple of 4 after the one before, and the
// buffer ends at the next multiple of 4 after the last: no padding when the
// data already ends on one.
TEST(GltfWriter, ViewsAndTheBufferArePaddedToFourBytesOnlyWhenNeeded) {
  const std::vector<model::Vertex> quad = {
      {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {0, 1, 0, 0, 0}};
  // One triangle gives 6 index bytes, two give 12.
  for (const std::vector<model::Triangle>& triangles :
       std::vector<std::vector<model::Triangle>>{{{{0, 1, 2}}}, {{{0, 1, 2}}, {{0, 2, 3}}}}) {
    SCOPED_TRACE(triangles.size());
    model::Model model;
    // Two equal meshes put index data both between views and at the end, so padding is tested in
    // both places.
    model.meshes.push_back(MakeMesh("Object 0", -1, quad, triangles));
    model.meshes.push_back(MakeMesh("Object 1", -1, quad, triangles));
    const writers::GltfDocument document =
        writers::BuildGltf(model, {}, writers::GltfLayout::Binary, "");
    ASSERT_EQ(document.error, "");
    const json root = json::parse(document.json);
    std::size_t end = 0;
    for (const json& view : root["bufferViews"]) {
      // Rounds up in whole numbers: 6 gives 9 / 4 * 4 = 8, and 12 gives 15 / 4 * 4 = 12. From 0 it
      // stays 0, so the first view must start the buffer.
      EXPECT_EQ(view["byteOffset"].get<std::size_t>(), (end + 3) / 4 * 4);
      end = view["byteOffset"].get<std::size_t>() + view["byteLength"].get<std::size_t>();
    }
    // Confirms that the data covers both cases: one triangle leaves the last view off a multiple
    // of 4, two end on it.
    EXPECT_EQ(end % 4 == 0, triangles.size() == 2);
    EXPECT_EQ(document.buffer.size(), (end + 3) / 4 * 4);
    EXPECT_EQ(root["buffers"][0]["byteLength"].get<std::size_t>(), document.buffer.size());
  }
}

}  // namespace
