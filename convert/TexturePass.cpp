/*
 * Gathers the texture names of all objects into the shared table, then gives the host one material
 * per entry. CreateMaterials works only from that table, so it has to run after
 * CollectTextureNames; before it, there would be no entries to turn into materials.
 */
#include "convert/TexturePass.h"

#include <string>
#include <vector>

#include "shp/ObjectWalk.h"
#include "shp/ShpLayout.h"
#include "shp/ShpRecords.h"

namespace convert {

void CollectTextureNames(ImportState& state) {
  shp::ObjectWalk walk(state.file);
  shp::ObjectLists object;
  while (walk.Next(object)) {
    if (!object.textureList) continue;
    const shp::ShpChunk& list = *object.textureList;
    const std::size_t count = shp::WholeTextureRecords(list);
    for (std::size_t record = 0; record < count; ++record) {
      // Add ignores a name already held, so objects sharing a texture share one entry.
      state.textures.Add(shp::RecordText(list.records.get() + record * shp::texture_record::kStride,
                                         shp::texture_record::kNameBytes));
    }
  }
}

void CreateMaterials(ImportState& state) {
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Every bitmap name is had before the host is given a material: memory
  // running out leaves no material without its texture.
  std::vector<std::string> bitmaps;
  bitmaps.reserve(state.textures.size());
  for (std::size_t entry = 0; entry < state.textures.size(); ++entry) {
    std::string& bitmap = bitmaps.emplace_back();
    // Four more characters for the suffix: "wall" needs 4 + 4 = 8 for "wall.bmp".
    bitmap.reserve(state.textures[entry].size() + 4);
    bitmap.append(state.textures[entry]).append(".bmp");
  }
  for (std::size_t entry = 0; entry < state.textures.size(); ++entry) {
    // The host chooses the index, which need not equal entry, so the material is fetched by it.
    const int index = zkModel_AddMaterial(state.model);
    zkMaterial material = zkModel_GetMaterialAt(state.model, index);
    zkMaterial_SetAmbient(material, white);
    zkMaterial_SetDiffuse(material, white);
    zkMaterial_SetSpecular(material, white);
    zkMaterial_SetName(material, state.textures[entry].c_str());
    zkMaterial_SetDiffuseTexture(material, bitmaps[entry].c_str());
  }
}

}  // namespace convert
