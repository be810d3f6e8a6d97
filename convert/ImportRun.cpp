#include "convert/ImportRun.h"

#include <new>

#include "convert/ImportPrompts.h"
#include "convert/ImportState.h"
#include "convert/MeshPass.h"
#include "convert/TexturePass.h"
#include "shp/ShpFile.h"

namespace convert {
namespace {

// The passes over a loaded, non-empty file. Their tables live only as long
// as this call.
MeshPassResult Convert(zkModel model, const shp::ShpFile& file, bool dropDebris,
                       MeshObjectSink* meshObjects) {
  ImportState state(model, file, dropDebris);
  state.meshObjects = meshObjects;
  CollectTextureNames(state);
  CreateMaterials(state);
  return BuildObjectMeshes(state);
}

}  // namespace

int Run(zkModel model) noexcept {
  return Run(model, nullptr);
}

int Run(zkModel model, MeshObjectSink* meshObjects) noexcept {
  if (!model) return -1;
  try {
    char path[kDialogPathCapacity];
    if (!AskForShpFile(path)) return 0;
    const shp::ShpFile file(path);
    if (!file.next) return -1;
    const bool dropDebris = AskDropDebris();
    MeshPassResult result;
    try {
      result = Convert(model, file, dropDebris, meshObjects);
    } catch (const std::bad_alloc&) {
      ShowOutOfMemory();
      return -1;
    }
    if (result == MeshPassResult::Completed) return 0;
    ShowMeshPassFailure(result);
    return -1;
  } catch (...) {
    // Nothing may escape into the host. Only memory can run out here; a box
    // that itself fails to show ends the run all the same.
    return -1;
  }
}

}  // namespace convert
