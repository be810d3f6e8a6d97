#include "convert/TexturePass.h"

#include <string>

#include "convert/ShpRecords.h"
#include "shp/ShpLayout.h"

namespace convert {

void CollectTextureNames(ImportState& state) {
  bool listRead = false;
  for (const ShpChunk* chunk = state.file.next; chunk; chunk = chunk->next) {
    if (chunk->kind == ObjectStart) {
      listRead = false;
    } else if (chunk->kind == TextureList && !listRead) {
      const std::size_t count = WholeTextureRecords(*chunk);
      for (std::size_t record = 0; record < count; ++record) {
        state.textures.Add(RecordText(chunk->records.get() + record * shp::texture_record::kStride,
                                      shp::texture_record::kNameBytes));
      }
      listRead = true;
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
