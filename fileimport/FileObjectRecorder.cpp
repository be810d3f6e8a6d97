#include "fileimport/FileObjectRecorder.h"

#include <string>
#include <utility>
#include <vector>

#include "convert/Debris.h"

namespace fileimport {

void FileObjectRecorder::MeshCreated(std::int32_t number, std::string_view name,
                                     const float (&origin)[3], const std::int32_t* cornerRecords,
                                     std::size_t cornerCount) {
  // The pass makes all meshes of one object before the next object's.
  if (objects_.empty() || objects_.back().number != number) {
    writers::FileObject object;
    object.number = number;
    object.name = std::string(name);
    for (int i = 0; i < 3; ++i) object.origin[i] = origin[i];
    object.debris = convert::IsDebrisName(name);
    objects_.push_back(std::move(object));
  }
  // Room first: memory running out leaves the object as it was.
  writers::FileObject& object = objects_.back();
  std::vector<std::int32_t> records(cornerRecords, cornerRecords + cornerCount);
  object.meshes.reserve(object.meshes.size() + 1);
  object.cornerRecords.push_back(std::move(records));
  object.meshes.push_back(meshCount_++);
}

}  // namespace fileimport
