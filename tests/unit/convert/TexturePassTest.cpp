// The texture pass: which names become materials, in which order, and what
// each material carries.
#include <string>
#include <vector>

#include "ImportHarness.h"

namespace {

using tests::Bytes;
using tests::OneFaceObject;
using testsupport::ChunkBuilder;
namespace kind = testsupport::chunk_kind;

class TexturePass : public tests::ImportTest {};

TEST_F(TexturePass, EachDistinctNameGivesOneWhiteMaterialWithItsBitmap) {
  testsupport::shpwriter::Object a = OneFaceObject("a");
  a.textures = {"Metal", "metal", "wood.bmp", ""};
  testsupport::shpwriter::Object b = OneFaceObject("b");
  b.textures = {"metal", "glass", "Metal"};
  ASSERT_EQ(Import({a, b}), 0);

  // Letter case counts; a name that ends in an extension still gets ".bmp".
  EXPECT_EQ(MaterialNames(), (std::vector<std::string>{"Metal", "metal", "wood.bmp", "", "glass"}));
  ASSERT_EQ(host.materials.size(), 5u);
  EXPECT_EQ(host.materials[2].diffuseTexture, "wood.bmp.bmp");
  EXPECT_EQ(host.materials[3].diffuseTexture, ".bmp");
  for (const model::Material& material : host.materials) {
    EXPECT_EQ(material.diffuseTexture, material.name + ".bmp");
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(material.ambient[i], 1.0f);
      EXPECT_EQ(material.diffuse[i], 1.0f);
      EXPECT_EQ(material.specular[i], 1.0f);
    }
  }
}

TEST_F(TexturePass, OnlyTheFirstTextureListOfAnObjectCounts) {
  ChunkBuilder file;
  file.TextureList({"before-any-object"}).TextureList({"second-before"});
  file.ObjectStart().TextureList({"first", "list"});
  file.Chunk(7, 64, 1, testsupport::shpwriter::TextureRecords({"other-kind"}))
      .TextureList({"second-list"});
  file.ObjectStart();
  file.Chunk(kind::kTextureList, 0, 0);  // a list without records still counts as the first
  file.TextureList({"after-empty-list"});
  file.ObjectStart().TextureList({"third-object"}).EndMarker();
  ASSERT_EQ(Import(file), 0);
  EXPECT_EQ(MaterialNames(),
            (std::vector<std::string>{"before-any-object", "first", "list", "third-object"}));
}

TEST_F(TexturePass, ReadsOnlyWholeRecordsAndEndsANameWithoutNulAtItsRecord) {
  const std::string full(64, 'x');
  Bytes records = testsupport::shpwriter::TextureRecords({full, "kept"});
  // Stated as 32-byte records: 96 bytes hold one whole 64-byte record and a
  // part of the next, which is not read.
  records.resize(96);
  ChunkBuilder file;
  file.ObjectStart().Chunk(kind::kTextureList, 32, 3, records).ObjectStart();
  // Stated count 1 of a chunk that holds two names: only one is read.
  file.Chunk(kind::kTextureList, 128, 1,
             testsupport::shpwriter::TextureRecords({"one", "not-counted"}));
  file.EndMarker();
  ASSERT_EQ(Import(file), 0);
  EXPECT_EQ(MaterialNames(), (std::vector<std::string>{full, "one"}));
}

TEST_F(TexturePass, HoldsEveryDistinctNameOfALargeFile) {
  testsupport::shpwriter::Object a = OneFaceObject("a");
  testsupport::shpwriter::Object b = OneFaceObject("b");
  a.textures.clear();
  b.textures.clear();
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    (i < 200 ? a : b).textures.push_back("t" + std::to_string(i));
    expected.push_back("t" + std::to_string(i));
  }
  b.textures.push_back("t5");
  ASSERT_EQ(Import({a, b}), 0);
  EXPECT_EQ(MaterialNames(), expected);
  EXPECT_EQ(host.meshes[1].materialIndex, 200);
}

TEST_F(TexturePass, DebrisTexturesGetMaterialsAlsoWhenDebrisIsDropped) {
  testsupport::shpwriter::Object kept = OneFaceObject("hull", "steel");
  testsupport::shpwriter::Object debris = OneFaceObject("hull_dest", "scorch");
  ASSERT_EQ(Import({kept, debris}, IDYES), 0);
  EXPECT_EQ(MaterialNames(), (std::vector<std::string>{"steel", "scorch"}));
  EXPECT_EQ(MeshNames(), std::vector<std::string>{"Object 0"});
}

TEST_F(TexturePass, FileWithoutTextureListsHasNoMaterialsAndItsMeshesFindNone) {
  ChunkBuilder file;
  file.ObjectTableOf({"bare"}).ObjectStart().VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  file.FaceList({tests::MakeFace(0, 0, 1, 2)});
  // The mesh pass reads slot names from whichever chunk follows the faces.
  file.Chunk(9, 64, 1, testsupport::shpwriter::TextureRecords({"named-elsewhere"})).EndMarker();
  ASSERT_EQ(Import(file), 0);
  EXPECT_TRUE(host.materials.empty());
  ASSERT_EQ(host.meshes.size(), 1u);
  EXPECT_EQ(host.meshes[0].materialIndex, -1);
}

}  // namespace
