#include <gtest/gtest.h>

#include <new>
#include <random>

#include "fileimport/TextureExport.h"
#include "testsupport/AllocationFailure.h"
#include "testsupport/BmpWriter.h"
#include "testsupport/FileBytes.h"
#include "testsupport/ScopedWorkDir.h"

namespace {

model::Material Textured(const std::string& name, const std::string& bitmap) {
  model::Material material;
  material.name = name;
  material.diffuseTexture = bitmap;
  return material;
}

// 64 x 64 pixels of noise.
void WriteNoiseBmp(const std::string& name) {
  std::mt19937 random(7);
  std::vector<testsupport::bmpwriter::Rgb> noise;
  for (int i = 0; i < 64 * 64; ++i) {
    noise.push_back({static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                     static_cast<std::uint8_t>(random())});
  }
  testsupport::WriteFileBytes(name, testsupport::bmpwriter::WriteBmp24(64, 64, noise));
}

// A texture that memory was too short to encode is not left out with a
// warning: the output would lack it, so the export fails as out of memory.
TEST(CollectTextures, MemoryRunningOutForAPngFailsInsteadOfLeavingItOut) {
  testsupport::ScopedWorkDir work;
  WriteNoiseBmp("stone.bmp");
  model::Model model;
  model.materials.push_back(Textured("stone", "stone.bmp"));
  EXPECT_EQ(fileimport::CollectTextures(model, work.path(), true, "out").found, 1);
  // The decoded pixels (64 x 64 x 3 bytes) and the encoder's filtered rows
  // (64 x 193), which no allocation of the file's reading comes near.
  testsupport::ScopedAllocationFailure failing(12288, 12400);
  EXPECT_THROW(fileimport::CollectTextures(model, work.path(), true, "out"), std::bad_alloc);
}

}  // namespace
