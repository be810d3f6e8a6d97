#include "fileimport/FileObjectRecorder.h"

#include <string>

#include "convert/Debris.h"

namespace fileimport {

void FileObjectRecorder::MeshCreated(std::int32_t number, std::string_view name,
                                     const float (&origin)[3]) {
  // The pass makes all meshes of one object before the next object's.
  if (objects_.empty() || objects_.back().number != number) {
    writers::FileObject object;
    object.number = number;
    object.name = std::string(name);
    for (int i = 0; i < 3; ++i) object.origin[i] = origin[i];
    object.debris = convert::IsDebrisName(name);
    objects_.push_back(std::move(object));
  }
  objects_.back().meshes.push_back(meshCount_++);
}

}  // namespace fileimport
