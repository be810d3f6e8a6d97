#include "convert/TexturePass.h"

#include <string>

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
      state.textures.Add(shp::RecordText(list.records.get() + record * shp::texture_record::kStride,
                                         shp::texture_record::kNameBytes));
    }
  }
}

void CreateMaterials(ImportState& state) {
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::string bitmap;
  for (std::size_t entry = 0; entry < state.textures.size(); ++entry) {
    const std::string& name = state.textures[entry];
    const int index = zkModel_AddMaterial(state.model);
    zkMaterial material = zkModel_GetMaterialAt(state.model, index);
    zkMaterial_SetAmbient(material, white);
    zkMaterial_SetDiffuse(material, white);
    zkMaterial_SetSpecular(material, white);
    zkMaterial_SetName(material, name.c_str());
    bitmap.assign(name).append(".bmp");
    zkMaterial_SetDiffuseTexture(material, bitmap.c_str());
  }
}

}  // namespace convert
