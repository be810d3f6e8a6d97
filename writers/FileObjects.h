// The objects of the file a model was imported from, beside the host's
// model, which knows none: each object's number, name and origin, and the
// host meshes it gave. Plain data, filled by the import outside the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace writers {

struct FileObject {
  std::int32_t number = 0;  // its record's number in the file's object table
  std::string name;         // as the file holds it: 8-bit text, read as Latin-1
  float origin[3] = {0, 0, 0};
  bool debris = false;              // its name marks it as debris
  std::vector<std::size_t> meshes;  // indices into the model's meshes, in host order
  // Per entry of `meshes`: the vertex record each of its triangle corners
  // names in the file, three per triangle in the host's order.
  std::vector<std::vector<std::int32_t>> cornerRecords;
};

// In file order; only objects that gave at least one mesh.
using FileObjects = std::vector<FileObject>;

}  // namespace writers
