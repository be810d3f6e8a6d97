/*
 * Makes, reads and frees the models the tests import into, each a heap-allocated model::Model
 * passed through the C interface as a zkModel handle. The functions that take a handle turn it
 * back into a pointer and test it for null before use. Those that allocate or build text catch
 * every exception and return a failure value, so that none crosses the C boundary.
 */
#include "TestModelExports.h"

#include <algorithm>
#include <string>
#include <vector>

#include "hoststandin/Model.h"
#include "testsupport/FileBytes.h"
#include "writers/ObjWriter.h"

namespace {

model::Model* AsModel(zkModel handle) {
  return reinterpret_cast<model::Model*>(handle);
}

// Puts a space before each value. Nine significant digits tell any two different finite floats
// apart, and a long case such as " -1.17549435e-38" takes 16 characters of the buffer.
void AppendFloats(std::string& out, const float* values, int count) {
  char text[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, " %.9g", static_cast<double>(values[i]));
    out += text;
  }
}

std::string Describe(const model::Model& model) {
  std::string out;
  for (const model::Material& material : model.materials) {
    out += "material \"" + material.name + "\" texture \"" + material.diffuseTexture + "\" colours";
    AppendFloats(out, material.ambient, 4);
    out += " /";
    AppendFloats(out, material.diffuse, 4);
    out += " /";
    AppendFloats(out, material.specular, 4);
    out += "\n";
  }
  for (const model::Mesh& mesh : model.meshes) {
    out += "mesh \"" + mesh.name + "\" material " + std::to_string(mesh.materialIndex) +
           " vertices " + std::to_string(mesh.vertices.size()) + " triangles " +
           std::to_string(mesh.triangles.size()) + "\n";
  }
  return out;
}

}  // namespace

extern "C" {

zkModel ZK_CALL zkTest_CreateModel(int keepCallLog) {
  try {
    auto* created = new model::Model;
    if (keepCallLog) created->callLog = new std::vector<std::string>;
    return model::ToHandle(*created);
  } catch (...) {
    return nullptr;
  }
}

void ZK_CALL zkTest_DestroyModel(zkModel handle) {
  model::Model* target = AsModel(handle);
  if (!target) return;
  // The log is an allocation of its own whose pointer is read from the model, so it must go first.
  delete target->callLog;
  delete target;
}

int ZK_CALL zkTest_CallCount(zkModel handle) {
  model::Model* target = AsModel(handle);
  if (!target || !target->callLog) return -1;
  return static_cast<int>(target->callLog->size());
}

int ZK_CALL zkTest_Describe(zkModel handle, char* buffer, int capacity) {
  model::Model* target = AsModel(handle);
  if (!target) return -1;
  try {
    const std::string text = Describe(*target);
    if (buffer && capacity > 0) {
      // With capacity 10 and a text of 40 characters, 9 are copied and 40 is returned.
      // std::string::copy adds no NUL, so it is stored separately.
      const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
      text.copy(buffer, copied);
      buffer[copied] = '\0';
    }
    return static_cast<int>(text.size());
  } catch (...) {
    return -1;
  }
}

int ZK_CALL zkTest_WriteObj(zkModel handle, const char* objPath, const char* mtlPath,
                            const char* mtlName) {
  // A failed OBJ write skips the MTL; a failed MTL write leaves the OBJ on disk.
  model::Model* target = AsModel(handle);
  if (!target || !objPath || !mtlPath || !mtlName) return 0;
  try {
    // Binary: the text must be byte for byte what the native writer makes.
    return testsupport::WriteFileText(objPath, writers::ObjText(*target, mtlName)) &&
                   testsupport::WriteFileText(mtlPath, writers::MtlText(*target))
               ? 1
               : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
