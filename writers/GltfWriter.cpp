#include "writers/GltfWriter.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "ShpVersion.h"
#include "writers/GltfText.h"

namespace writers {

using model::Material;
using model::Mesh;
using model::Triangle;
using model::Vertex;
namespace {

using Json = nlohmann::ordered_json;

constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kPoints = 0;
constexpr int kLinear = 9729;
constexpr int kLinearMipmapLinear = 9987;
constexpr int kRepeat = 10497;

void AppendBytes(std::vector<std::uint8_t>& buffer, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  buffer.insert(buffer.end(), bytes, bytes + size);
}

// The buffer, the bufferViews and the accessors that point into it.
class BufferBuilder {
 public:
  // Starts a view at the next 4-byte boundary (every component type here
  // needs at most 4) and returns its index once the bytes are appended.
  int AddView(const std::vector<std::uint8_t>& bytes, int target) {
    buffer.resize((buffer.size() + 3) & ~static_cast<std::size_t>(3), 0);
    Json view = {{"buffer", 0}, {"byteOffset", buffer.size()}, {"byteLength", bytes.size()}};
    if (target != 0) view["target"] = target;
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    views.push_back(std::move(view));
    return static_cast<int>(views.size()) - 1;
  }

  int AddAccessor(int view, int componentType, std::size_t count, const char* type) {
    accessors.push_back(
        {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}});
    return static_cast<int>(accessors.size()) - 1;
  }

  std::vector<std::uint8_t> buffer;
  Json views = Json::array();
  Json accessors = Json::array();
};

std::string MeshLabel(const Mesh& mesh, std::size_t index) {
  return "mesh " + std::to_string(index) + " (\"" + mesh.name + "\")";
}

// Checks what glTF cannot hold before anything is built.
std::string CheckMesh(const Mesh& mesh, std::size_t index) {
  for (const Vertex& vertex : mesh.vertices) {
    for (float value : {vertex.x, vertex.y, vertex.z, vertex.u, vertex.v}) {
      if (!std::isfinite(value)) {
        return MeshLabel(mesh, index) + " has a coordinate that is not a finite number";
      }
    }
  }
  for (const Triangle& triangle : mesh.triangles) {
    for (std::uint16_t corner : triangle.index) {
      if (corner >= mesh.vertices.size()) {
        return MeshLabel(mesh, index) + " has a triangle that names vertex " +
               std::to_string(corner) + " of " + std::to_string(mesh.vertices.size());
      }
    }
  }
  return {};
}

// An object's origin, and its meshes' positions relative to it, as glTF
// must hold them.
std::string CheckObject(const model::Model& model, const FileObject& object) {
  const std::string label =
      "object " + std::to_string(object.number) + " (\"" + object.name + "\")";
  for (float value : object.origin) {
    if (!std::isfinite(value)) return label + " has an origin that is not a finite number";
  }
  for (std::size_t index : object.meshes) {
    if (index >= model.meshes.size()) {
      return label + " names mesh " + std::to_string(index) + " of " +
             std::to_string(model.meshes.size());
    }
    for (const Vertex& vertex : model.meshes[index].vertices) {
      if (!std::isfinite(vertex.x - object.origin[0]) ||
          !std::isfinite(vertex.y - object.origin[1]) ||
          !std::isfinite(vertex.z - object.origin[2])) {
        return MeshLabel(model.meshes[index], index) +
               " has a position too far from its object's origin";
      }
    }
  }
  return {};
}

// `mesh` as one primitive, its positions less `origin` (exact for 0, 0, 0).
Json MeshPrimitive(const Mesh& mesh, std::size_t materialCount, BufferBuilder& builder,
                   const float (&origin)[3]) {
  std::vector<std::uint8_t> positions, texCoords, indices;
  float minimum[3] = {0, 0, 0}, maximum[3] = {0, 0, 0};
  bool first = true;
  for (const Vertex& vertex : mesh.vertices) {
    const float position[3] = {vertex.x - origin[0], vertex.y - origin[1], vertex.z - origin[2]};
    // The host's v runs up from the image's bottom row, glTF's down from its top.
    const float uv[2] = {vertex.u, 1.0f - vertex.v};
    AppendBytes(positions, position, sizeof position);
    AppendBytes(texCoords, uv, sizeof uv);
    for (int axis = 0; axis < 3; ++axis) {
      minimum[axis] = first ? position[axis] : std::fmin(minimum[axis], position[axis]);
      maximum[axis] = first ? position[axis] : std::fmax(maximum[axis], position[axis]);
    }
    first = false;
  }
  for (const Triangle& triangle : mesh.triangles) AppendBytes(indices, triangle.index, 6);

  const std::size_t count = mesh.vertices.size();
  const int position =
      builder.AddAccessor(builder.AddView(positions, kArrayBuffer), kFloat, count, "VEC3");
  builder.accessors[static_cast<std::size_t>(position)]["min"] = {minimum[0], minimum[1],
                                                                  minimum[2]};
  builder.accessors[static_cast<std::size_t>(position)]["max"] = {maximum[0], maximum[1],
                                                                  maximum[2]};
  const int texCoord =
      builder.AddAccessor(builder.AddView(texCoords, kArrayBuffer), kFloat, count, "VEC2");

  Json primitive = {{"attributes", {{"POSITION", position}, {"TEXCOORD_0", texCoord}}}};
  if (!mesh.triangles.empty()) {
    primitive["indices"] = builder.AddAccessor(builder.AddView(indices, kElementArrayBuffer),
                                               kUnsignedShort, mesh.triangles.size() * 3, "SCALAR");
  } else {
    // Vertices without triangles: kept, as points, since glTF has no empty mesh.
    primitive["mode"] = kPoints;
  }
  const int material = mesh.materialIndex;
  if (material >= 0 && static_cast<std::size_t>(material) < materialCount) {
    primitive["material"] = material;
  }
  return primitive;
}

// glTF forbids empty arrays: a list is written only when it has items.
void PutUnlessEmpty(Json& object, const char* key, const Json& array) {
  if (!array.empty()) object[key] = array;
}

Json BaseColor(const Material& material) {
  Json factor = Json::array();
  for (float channel : material.diffuse) {
    // glTF allows 0 to 1 only; NaN becomes 1, the import's colour.
    factor.push_back(std::isnan(channel) ? 1.0f : std::fmin(1.0f, std::fmax(0.0f, channel)));
  }
  return factor;
}

constexpr float kNoOffset[3] = {0, 0, 0};

// The plug-in's layout: a node and a mesh per host mesh, as the host holds it.
void AddMeshNodes(const model::Model& model, BufferBuilder& builder, Json& meshes, Json& nodes) {
  for (const Mesh& mesh : model.meshes) {
    Json node = {{"name", TextAsUtf8(mesh.name)}};
    if (!mesh.vertices.empty()) {
      meshes.push_back({{"name", TextAsUtf8(mesh.name)},
                        {"primitives", Json::array({MeshPrimitive(mesh, model.materials.size(),
                                                                  builder, kNoOffset)})}});
      node["mesh"] = meshes.size() - 1;
    }
    nodes.push_back(std::move(node));
  }
}

// The file's layout: a node per object at its origin, whose mesh has a
// primitive per host mesh of the object.
void AddObjectNodes(const model::Model& model, const FileObjects& objects, BufferBuilder& builder,
                    Json& meshes, Json& nodes) {
  for (const FileObject& object : objects) {
    const std::string name = Latin1AsUtf8(object.name);
    Json node = {{"name", name}};
    Json primitives = Json::array();
    for (std::size_t index : object.meshes) {
      const Mesh& mesh = model.meshes[index];
      // glTF has no primitive without vertices.
      if (mesh.vertices.empty()) continue;
      primitives.push_back(MeshPrimitive(mesh, model.materials.size(), builder, object.origin));
    }
    if (!primitives.empty()) {
      meshes.push_back({{"name", name}, {"primitives", std::move(primitives)}});
      node["mesh"] = meshes.size() - 1;
    }
    const float* origin = object.origin;
    if (origin[0] != 0 || origin[1] != 0 || origin[2] != 0) {
      node["translation"] = {origin[0], origin[1], origin[2]};
    }
    node["extras"] = {{"shpObject", object.number}};
    nodes.push_back(std::move(node));
  }
}

}  // namespace

GltfDocument BuildGltf(const model::Model& model, const std::vector<GltfTexture>& textures,
                       GltfLayout layout, const std::string& bufferFileName,
                       const FileObjects* objects) {
  GltfDocument document;
  std::size_t meshIndex = 0;
  for (const Mesh& mesh : model.meshes) {
    document.error = CheckMesh(mesh, meshIndex++);
    if (!document.error.empty()) return document;
  }
  for (const FileObject& object : objects ? *objects : FileObjects()) {
    document.error = CheckObject(model, object);
    if (!document.error.empty()) return document;
  }

  Json root;
  root["asset"] = {{"version", "2.0"}, {"generator", "shpconv " SHP_VERSION}};
  root["scene"] = 0;

  BufferBuilder builder;
  Json images = Json::array(), gltfTextures = Json::array(), materials = Json::array();
  for (std::size_t m = 0; m < model.materials.size(); ++m) {
    const Material& source = model.materials[m];
    // The host's materials are plain colour and texture: matte, not metal.
    Json pbr = {
        {"baseColorFactor", BaseColor(source)}, {"metallicFactor", 0.0}, {"roughnessFactor", 1.0}};
    if (m < textures.size() && !textures[m].png.empty()) {
      Json image;
      if (layout == GltfLayout::Binary) {
        image = {{"bufferView", builder.AddView(textures[m].png, 0)}, {"mimeType", "image/png"}};
      } else {
        image = {{"uri", FileNameAsUri(textures[m].uri)}};
      }
      // Named as the texture list names it, which is the material's name.
      image["name"] = TextAsUtf8(source.name);
      images.push_back(std::move(image));
      gltfTextures.push_back({{"sampler", 0}, {"source", images.size() - 1}});
      pbr["baseColorTexture"] = {{"index", gltfTextures.size() - 1}};
    }
    materials.push_back({{"name", TextAsUtf8(source.name)}, {"pbrMetallicRoughness", pbr}});
  }

  Json meshes = Json::array(), nodes = Json::array(), sceneNodes = Json::array();
  if (objects) {
    AddObjectNodes(model, *objects, builder, meshes, nodes);
  } else {
    AddMeshNodes(model, builder, meshes, nodes);
  }
  for (std::size_t node = 0; node < nodes.size(); ++node) sceneNodes.push_back(node);

  // With no node at all the scene is an empty object.
  Json scene = Json::object();
  PutUnlessEmpty(scene, "nodes", sceneNodes);
  root["scenes"] = Json::array({scene});
  PutUnlessEmpty(root, "nodes", nodes);
  PutUnlessEmpty(root, "meshes", meshes);
  PutUnlessEmpty(root, "materials", materials);
  if (!gltfTextures.empty()) {
    root["textures"] = gltfTextures;
    root["images"] = images;
    root["samplers"] = Json::array({{{"magFilter", kLinear},
                                     {"minFilter", kLinearMipmapLinear},
                                     {"wrapS", kRepeat},
                                     {"wrapT", kRepeat}}});
  }
  if (!builder.views.empty()) {
    builder.buffer.resize((builder.buffer.size() + 3) & ~static_cast<std::size_t>(3), 0);
    // Images alone (every mesh left out) fill views but no accessor.
    PutUnlessEmpty(root, "accessors", builder.accessors);
    root["bufferViews"] = builder.views;
    Json buffer = {{"byteLength", builder.buffer.size()}};
    if (layout == GltfLayout::Separate) buffer["uri"] = FileNameAsUri(bufferFileName);
    root["buffers"] = Json::array({buffer});
  }

  document.json = root.dump();
  document.buffer = std::move(builder.buffer);
  return document;
}

}  // namespace writers
