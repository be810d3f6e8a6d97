// shpconv convert to .gltf and .glb: every file goes through the glTF
// validator and is read back by assimp with the counts of the OBJ of the
// same import; textures found, found in another letter case, missing or
// unreadable.
#include <stb/stb_image.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "ExampleTextures.h"
#include "ShpconvFixture.h"
#include "testsupport/ExternalChecks.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The JSON part of a .glb. The file starts with a 12-byte header, then the first chunk's length at
// byte 12, its type at 16 and its data at 20. A missing or shorter file gives a null value instead
// of a read past the end. The length is stored little-endian and copied as it is, so this relies
// on a little-endian host.
json GlbJson(const fs::path& glb) {
  const std::string bytes = ReadText(glb);
  if (bytes.size() < 20) return json();
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + 12, 4);
  return json::parse(bytes.substr(20, length));
}

// Pixels of an image file, as RGB.
std::vector<std::uint8_t> Pixels(const std::string& bytes, int& width, int& height) {
  // Asking stb for 3 channels drops any alpha, so a BMP and a PNG of the same picture give equal
  // bytes whatever their own channel count. The deleter frees stb's buffer on each way out; the
  // caller gets a copy, or an empty vector when the data cannot be decoded.
  int channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels(
      stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()), &width, &height, &channels, 3),
      stbi_image_free);
  if (!pixels) return {};
  return std::vector<std::uint8_t>(pixels.get(), pixels.get() + width * height * 3);
}

using ShpconvGltf = ShpconvTest;

// Two inputs, two layouts and debris kept or dropped make 8 combinations, each written in 3
// formats. The OBJ of a combination is the reference for its .gltf and .glb, so all three must
// exist before the checks after the inner loop. A stem reads like
// "cottage-packed-plugin-nodebris", which keeps the runs from writing over each other.
TEST_F(ShpconvGltf, BundledExampleInEveryFormatPassesTheIndependentChecks) {
  WriteCottage(dir());
  for (const char* input : {"cottage.shp", "cottage-packed.shp"}) {
    for (const char* layout : {"objects", "plugin"}) {
      for (const bool dropDebris : {false, true}) {
        const std::string stem =
            fs::path(input).stem().string() + "-" + layout + (dropDebris ? "-nodebris" : "");
        std::vector<std::string> common = {"convert", input, "-q", "--layout", layout};
        if (dropDebris) common.push_back("--drop-debris");
        for (const char* extension : {".obj", ".gltf", ".glb"}) {
          std::vector<std::string> args = common;
          args.insert(args.end(), {"-o", stem + extension});
          const ProcessResult result = Shpconv(args);
          ASSERT_EQ(result.exitCode, 0) << stem << extension << ": " << result.err;
          // -q silences the results but not the warnings, so a texture that was not found would
          // show up here.
          EXPECT_EQ(result.err, "") << stem << extension;
        }
        EXPECT_TRUE(testsupport::PassesGltfValidator(stem + ".gltf"));
        EXPECT_TRUE(testsupport::PassesGltfValidator(stem + ".glb"));
        testsupport::ExpectGltfMatchesObj(stem + ".gltf", stem + ".obj");
        testsupport::ExpectGltfMatchesObj(stem + ".glb", stem + ".obj");
      }
    }
  }
  // Packing must not change the model. The comparison starts at the first line break because the
  // line before it names the .mtl, which differs with the output name. A text without a line break
  // makes substr throw, so two empty files cannot pass as equal.
  EXPECT_EQ(ReadText("cottage-objects.obj").substr(ReadText("cottage-objects.obj").find('\n')),
            ReadText("cottage-packed-objects.obj")
                .substr(ReadText("cottage-packed-objects.obj").find('\n')));
}

TEST_F(ShpconvGltf, TexturesBecomePngsEmbeddedInGlbOrBesideGltf) {
  WriteCottage(dir());
  // The output goes to another folder than the input and its bitmaps, so the textures have to be
  // looked up beside the .shp file and the PNGs written beside the output.
  fs::create_directory("out");
  ASSERT_EQ(Shpconv({"convert", "cottage.shp", "-o", "out/house.gltf", "-q"}).exitCode, 0);
  ASSERT_EQ(Shpconv({"convert", "cottage.shp", "-o", "out/house.glb", "-q"}).exitCode, 0);

  const json gltf = json::parse(ReadText("out/house.gltf"));
  const json glb = GlbJson("out/house.glb");
  ASSERT_EQ(gltf["materials"].size(), 3u);
  ASSERT_EQ(gltf["images"].size(), 3u);
  ASSERT_EQ(glb["images"].size(), 3u);
  const std::string glbBytes = ReadText("out/house.glb");
  std::uint32_t jsonLength = 0;
  std::memcpy(&jsonLength, glbBytes.data() + 12, 4);
  // The binary chunk's data begins after the 20 bytes before the JSON, the JSON itself and the
  // 8-byte header of the second chunk. The byteOffset of a buffer view counts from there.
  const std::string glbBuffer = glbBytes.substr(20 + jsonLength + 8);

  const std::vector<std::string> names = {"stone", "planks", "roof_tiles"};
  for (std::size_t m = 0; m < names.size(); ++m) {
    EXPECT_EQ(gltf["materials"][m]["name"], names[m]);
    // A material reaches its picture in two steps: its index picks an entry of "textures", whose
    // "source" picks an entry of "images". Following both keeps the test independent of the order
    // of those arrays.
    const int texture = gltf["materials"][m]["pbrMetallicRoughness"]["baseColorTexture"]["index"];
    const int image = gltf["textures"][texture]["source"];
    EXPECT_EQ(gltf["images"][image]["uri"], "house_" + names[m] + ".png");

    const int glbTexture = glb["materials"][m]["pbrMetallicRoughness"]["baseColorTexture"]["index"];
    const json& glbImage = glb["images"][glb["textures"][glbTexture]["source"].get<int>()];
    EXPECT_EQ(glbImage["mimeType"], "image/png");
    const json& view = glb["bufferViews"][glbImage["bufferView"].get<int>()];
    const std::string embedded = glbBuffer.substr(view["byteOffset"].get<std::size_t>(),
                                                  view["byteLength"].get<std::size_t>());
    // Two separate runs made these, one embedding the PNG and one writing it to disk, so the
    // encoder has to give the same bytes each time.
    EXPECT_EQ(embedded, ReadText("out/house_" + names[m] + ".png")) << names[m];

    // The PNG holds the bitmap's pixels.
    int width = 0, height = 0, bmpWidth = 0, bmpHeight = 0;
    // The bitmap is made afresh in memory as the reference. Two pictures that both fail to decode
    // would compare equal as empty vectors, so the width is checked as well.
    const auto bmp = examples::ExampleTextureBmp(names[m]);
    EXPECT_EQ(Pixels(embedded, width, height),
              Pixels(std::string(bmp.begin(), bmp.end()), bmpWidth, bmpHeight));
    EXPECT_EQ(width, examples::kTextureSize);
  }
}

// Every letter case of "planks" (64 names) beside one planks.bmp: one PNG,
// one image and one texture that all 64 materials use.
TEST_F(ShpconvGltf, MaterialsThatFindOneBitmapShareOneImage) {
  testsupport::shpwriter::Object object;
  object.name = "crate";
  object.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (int variant = 0; variant < 64; ++variant) {
    std::string name = "planks";
    for (int letter = 0; letter < 6; ++letter) {
      // Bit n of the variant puts letter n in upper case: 0 gives "planks", 5 (bits 0 and 2) gives
      // "PlAnks" and 63 gives "PLANKS".
      if (variant & (1 << letter)) name[letter] = static_cast<char>(name[letter] - 'a' + 'A');
    }
    object.textures.push_back(name);
    testsupport::shpwriter::Face face;
    // One face for each slot, so every one of the 64 names is used by a face.
    face.slot = variant;
    object.faces.push_back(face);
  }
  WriteBytes("crate.shp", testsupport::shpwriter::WriteModel({object}));
  const auto bmp = examples::ExampleTextureBmp("planks");
  WriteBytes("planks.bmp", bmp);

  for (const char* output : {"crate.gltf", "crate.glb"}) {
    const ProcessResult result = Shpconv({"convert", "crate.shp", "-o", output});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The count is of materials whose texture was found, not of bitmap files, of which there is
    // only one.
    EXPECT_NE(result.out.find("64 of 64 textures found"), std::string::npos) << result.out;
    const json root =
        std::string(output) == "crate.glb" ? GlbJson(output) : json::parse(ReadText(output));
    ASSERT_EQ(root["materials"].size(), 64u);
    EXPECT_EQ(root["images"].size(), 1u);
    EXPECT_EQ(root["textures"].size(), 1u);
    for (const json& material : root["materials"]) {
      EXPECT_EQ(material["pbrMetallicRoughness"]["baseColorTexture"]["index"], 0);
    }
    EXPECT_TRUE(testsupport::PassesGltfValidator(output));
  }
  // Looked at after both runs: the .gltf must leave a single PNG and the .glb, which embeds its
  // picture, none.
  std::vector<std::string> pngs;
  for (const auto& entry : fs::directory_iterator(dir())) {
    if (entry.path().extension() == ".png") pngs.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(pngs, std::vector<std::string>{"crate_planks.png"});
}

TEST_F(ShpconvGltf, OutputNamesThatAreNoPlainUris) {
  WriteCottage(dir());
  // The name holds spaces, a "#" and two UTF-8 letters of two bytes each. Inside the JSON every
  // such byte is percent-encoded, for example C3 A9 as "%C3%A9", while the files on disk keep the
  // raw name.
  const std::string output = "my house #1 \xC3\xA9t\xC3\xA9.gltf";
  const ProcessResult result = Shpconv({"convert", "cottage.shp", "-o", output, "-q"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(testsupport::PassesGltfValidator(output));
  const json gltf = json::parse(ReadText(output));
  EXPECT_EQ(gltf["buffers"][0]["uri"], "my%20house%20%231%20%C3%A9t%C3%A9.bin");
  EXPECT_EQ(gltf["images"][0]["uri"], "my%20house%20%231%20%C3%A9t%C3%A9_stone.png");
  EXPECT_TRUE(fs::exists("my house #1 \xC3\xA9t\xC3\xA9_stone.png"));
}

TEST_F(ShpconvGltf, PngNamesMakeTheTextureNamesSafeFileNames) {
  // The output's own name is the user's; the texture's part comes from the
  // file, with anything but letters, digits, "-", "_" and "." as "_".
  testsupport::shpwriter::Object object;
  object.name = "sign";
  object.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Each byte that is not allowed becomes one underscore: the tab, "#" and "%" in the second name
  // give three, and the lone byte E9, which is not valid UTF-8, gives one.
  const struct {
    std::string texture;
    std::string png;
  } cases[] = {
      {"old stone", "x_old_stone.png"},
      {"tab\tand#hash%", "x_tab_and_hash_.png"},
      {"caf\xE9", "x_caf_.png"},
      {"Zz09-az.AZ", "x_Zz09-az.AZ.png"},  // the ends of each range stay
  };
  const auto bmp = examples::ExampleTextureBmp("stone");
  for (const auto& c : cases) {
    testsupport::shpwriter::Face face;
    // The slot is taken before the name is added, so case i gets slot i and the images can be
    // compared in the order of the cases.
    face.slot = static_cast<int>(object.textures.size());
    object.faces.push_back(face);
    object.textures.push_back(c.texture);
    // The bitmap lies under the unchanged texture name: the lookup must use the name as it is, and
    // only the PNG's name is cleaned. The file system has to accept a tab and a lone E9 byte in a
    // name.
    WriteBytes(c.texture + ".bmp", std::vector<std::uint8_t>(bmp.begin(), bmp.end()));
  }
  WriteBytes("sign.shp", testsupport::shpwriter::WriteModel({object}));
  const ProcessResult result = Shpconv({"convert", "sign.shp", "-o", "x.gltf", "-q"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const json gltf = json::parse(ReadText("x.gltf"));
  // The four bitmaps have the same content but are different files, so each keeps its own image.
  ASSERT_EQ(gltf["images"].size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(gltf["images"][i]["uri"], cases[i].png);
    EXPECT_TRUE(fs::is_regular_file(cases[i].png)) << cases[i].png;
  }
}

TEST_F(ShpconvGltf, MissingOrUnreadableTexturesWarnOnceAndKeepTheColour) {
  WriteCottage(dir());
  fs::rename("stone.bmp", "STONE.BMP");  // another letter case: still found
  fs::remove("planks.bmp");
  // Begins like a bitmap but ends after 5 bytes, so the file is found and then fails to decode.
  WriteBytes("roof_tiles.bmp", {'B', 'M', 1, 2, 3});
  const std::string missingLine =
      "shpconv: warning: texture not found: " + (dir() / "planks.bmp").string() +
      " (material \"planks\" keeps its colour only)";
  // Only the start and the end of this warning are compared; the reason between them is left open.
  const std::string unreadablePrefix =
      "shpconv: warning: texture cannot be read: " + (dir() / "roof_tiles.bmp").string() + ": ";

  for (const char* output : {"house.glb", "house.gltf"}) {
    const ProcessResult result = Shpconv({"convert", "cottage.shp", "-o", output});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.err);
    // One line for each of the two bad textures, in the order of the materials, planks before
    // roof_tiles. The stone texture found under its other letter case gives no warning.
    ASSERT_EQ(lines.size(), 2u) << result.err;
    EXPECT_EQ(lines[0], missingLine);
    EXPECT_EQ(lines[1].rfind(unreadablePrefix, 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("(material \"roof_tiles\" keeps its colour only)"), std::string::npos);
    // A texture that is found but cannot be read does not count as found.
    EXPECT_NE(result.out.find("1 of 3 textures found"), std::string::npos) << result.out;
    EXPECT_TRUE(testsupport::PassesGltfValidator(output));
  }
  const json gltf = json::parse(ReadText("house.gltf"));
  EXPECT_EQ(gltf["images"].size(), 1u);
  EXPECT_TRUE(gltf["materials"][0]["pbrMetallicRoughness"].contains("baseColorTexture"));
  // Materials 1 and 2 are planks and roof_tiles. They stay in the file with plain white as their
  // colour and no reference to a texture.
  for (int m : {1, 2}) {
    EXPECT_FALSE(gltf["materials"][m]["pbrMetallicRoughness"].contains("baseColorTexture"));
    EXPECT_EQ(gltf["materials"][m]["pbrMetallicRoughness"]["baseColorFactor"],
              json({1.0, 1.0, 1.0, 1.0}));
  }
  EXPECT_TRUE(fs::exists("house_stone.png"));
  EXPECT_FALSE(fs::exists("house_planks.png"));

  // OBJ names the bitmap found, in the case it has there, and copies
  // nothing; the missing file still gets its warning.
  const ProcessResult obj = Shpconv({"convert", "cottage.shp", "-o", "house.obj", "-q"});
  EXPECT_EQ(obj.exitCode, 0);
  // Only the missing file is reported here: the damaged roof_tiles.bmp, which glTF output warns
  // about, gets no warning for OBJ.
  EXPECT_EQ(Lines(obj.err), std::vector<std::string>{"shpconv: warning: texture not found: " +
                                                     (dir() / "planks.bmp").string()});
  EXPECT_NE(ReadText("house.mtl").find("map_Kd STONE.BMP\n"), std::string::npos);
  EXPECT_NE(ReadText("house.mtl").find("map_Kd planks.bmp\n"), std::string::npos);
  // Holds only where the file system tells letter cases apart; elsewhere STONE.BMP would answer to
  // this name too.
  EXPECT_FALSE(fs::exists("stone.bmp"));
}

TEST_F(ShpconvGltf, MeshesWithoutMaterialAndModelsWithoutTextures) {
  // The mesh pass takes slot names from the chunk after the faces ("oak"),
  // the materials come from the first texture list ("wood"): the mesh finds
  // no material.
  testsupport::shpwriter::Object plank;
  plank.name = "plank";
  plank.vertices = {{0, 0, 0}, {2, 0, 0}, {2, 0.2f, 0}, {0, 0.2f, 0}};
  plank.faces = {testsupport::shpwriter::MakeFace(0, 0, 1, 2),
                 testsupport::shpwriter::MakeFace(0, 0, 2, 3)};
  testsupport::ChunkBuilder bytes;
  // The order of the chunks is the point: "wood" comes before the faces and "oak" directly after
  // them, so the two lookups see different lists.
  bytes.ObjectTable({plank}).ObjectStart().TextureList({"wood"}).VertexList(plank.vertices);
  bytes.FaceList(plank.faces).TextureList({"oak"}).EndMarker();
  WriteBytes("plank.shp", bytes);
  // No bitmap is written for either model, so these runs also cover textures that are not found;
  // the exit code must still be 0.
  WriteBytes("crate.shp", CrateShp());

  for (const char* stem : {"plank", "crate"}) {
    for (const char* extension : {".obj", ".gltf", ".glb"}) {
      const std::string output = std::string(stem) + extension;
      ASSERT_EQ(Shpconv({"convert", std::string(stem) + ".shp", "-o", output, "-q"}).exitCode, 0);
    }
    EXPECT_TRUE(testsupport::PassesGltfValidator(std::string(stem) + ".gltf"));
    EXPECT_TRUE(testsupport::PassesGltfValidator(std::string(stem) + ".glb"));
    testsupport::ExpectGltfMatchesObj(std::string(stem) + ".gltf", std::string(stem) + ".obj");
    testsupport::ExpectGltfMatchesObj(std::string(stem) + ".glb", std::string(stem) + ".obj");
  }
  EXPECT_EQ(ReadText("plank.obj").find("usemtl"), std::string::npos);
  const json plank_gltf = json::parse(ReadText("plank.gltf"));
  // The material is written although no mesh refers to it, and the primitive leaves "material" out
  // instead of pointing at a wrong index.
  EXPECT_EQ(plank_gltf["materials"][0]["name"], "wood");
  EXPECT_FALSE(plank_gltf["meshes"][0]["primitives"][0].contains("material"));
}

TEST_F(ShpconvGltf, EveryObjectLeftOutAsDebrisGivesAnEmptySceneWithItsMaterial) {
  // An object of this name counts as debris, and it is the only one in the file, so --drop-debris
  // leaves no mesh at all.
  const testsupport::shpwriter::Object rubble =
      testsupport::shpwriter::OneFaceObject("walldest", "stone");
  WriteBytes("ruin.shp", testsupport::shpwriter::WriteModel({rubble}));
  WriteBytes("stone.bmp", examples::ExampleTextureBmp("stone"));
  for (const char* output : {"ruin.glb", "ruin.gltf"}) {
    const ProcessResult result =
        Shpconv({"convert", "ruin.shp", "-o", output, "--drop-debris", "--force"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("0 meshes"), std::string::npos) << result.out;
    EXPECT_TRUE(testsupport::PassesGltfValidator(output));
    const json root =
        fs::path(output).extension() == ".glb" ? GlbJson(output) : json::parse(ReadText(output));
    // glTF does not allow empty arrays, so with nothing to list "nodes", "meshes" and "accessors"
    // must be absent, and the one scene is an empty object without a "nodes" list.
    EXPECT_EQ(testsupport::EmptyArrayIn(root), "") << output << ": " << root.dump();
    EXPECT_EQ(root["scenes"], json::parse("[{}]"));
    EXPECT_FALSE(root.contains("nodes"));
    EXPECT_FALSE(root.contains("meshes"));
    EXPECT_FALSE(root.contains("accessors"));
    EXPECT_EQ(root["materials"][0]["name"], "stone");
    EXPECT_EQ(root["images"][0]["name"], "stone");
  }
}

TEST_F(ShpconvGltf, CoordinatesThatAreNotNumbersStopEveryFormat) {
  testsupport::shpwriter::Object odd = testsupport::shpwriter::OneFaceObject("odd", "wood");
  // A single bad value, the y of the third vertex, is enough to refuse the whole model.
  odd.vertices[2][1] = std::nanf("");
  WriteBytes("odd.shp", testsupport::shpwriter::WriteModel({odd}));
  for (const char* output : {"odd.glb", "odd.gltf", "odd.obj"}) {
    const ProcessResult result = Shpconv({"convert", "odd.shp", "-o", output, "-q"});
    EXPECT_EQ(result.exitCode, 1);
    const std::string format = fs::path(output).extension() == ".obj" ? "OBJ" : "glTF";
    // Only the last line is compared, since warnings such as the one for the missing "wood" bitmap
    // may come before the error.
    EXPECT_EQ(Lines(result.err).back(),
              "shpconv: odd.shp: " + format +
                  " cannot hold this model: mesh 0 (\"Object 0\") has a coordinate that is not "
                  "a finite number")
        << result.err;
    // A refused model leaves nothing behind: neither the output nor, for OBJ, the .mtl that goes
    // with it.
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists("odd.mtl"));
  }
}

}  // namespace
}  // namespace tests
