// Our stand-in for the host's model: what the zk* functions of
// host/zkModelLib.h build, kept in plain containers. A zkModel handle is a
// pointer to a model::Model; the other handles point to records in
// Model::handles, which stay valid while later elements are added.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/zkModelLib.h"
#include "hoststandin/Handles.h"

namespace model {

struct Material {
  std::string name;
  float ambient[4] = {0, 0, 0, 0};
  float diffuse[4] = {0, 0, 0, 0};
  float specular[4] = {0, 0, 0, 0};
  std::string diffuseTexture;  // file name as the plug-in gave it
};

struct Vertex {
  float x = 0, y = 0, z = 0;
  float u = 0, v = 0;
};

struct Triangle {
  std::uint16_t index[3] = {0, 0, 0};
};

struct Mesh {
  std::string name;
  int materialIndex = -1;  // as the plug-in set it; may name no material
  std::deque<Vertex> vertices;
  std::deque<Triangle> triangles;
};

struct Model {
  std::deque<Material> materials;
  std::deque<Mesh> meshes;
  // When set, every zk* call on this model is appended here, one line each.
  std::vector<std::string>* callLog = nullptr;
  // Set when a zk* call could not get the memory it needed. The call then
  // did nothing, as the host's library would, so the model lacks some of
  // what the plug-in added: no host of the import may report it as done.
  bool outOfMemory = false;
  // Internal to model/: what the material, mesh, vertex and triangle
  // handles point to.
  HandleStore handles;
};

inline zkModel ToHandle(Model& model) {
  return reinterpret_cast<zkModel>(&model);
}

}  // namespace model
