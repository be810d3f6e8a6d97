#include "writers/GltfWriter.h"

#include <cmath>

#include "ShpVersion.h"
#include "writers/CoordinateCheck.h"
#include "writers/GltfText.h"
#include "writers/JsonText.h"

namespace writers {

using model::Material;
using model::Mesh;
using model::Triangle;
using model::Vertex;
namespace {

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
    views.BeginObject().Key("buffer").Value(0);
    views.Key("byteOffset").Value(buffer.size()).Key("byteLength").Value(bytes.size());
    if (target != 0) views.Key("target").Value(target);
    views.EndObject();
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    return viewCount++;
  }

  // With `bounds`, the accessor's min and max (three values each).
  int AddAccessor(int view, int componentType, std::size_t count, const char* type,
                  const float (*bounds)[3] = nullptr) {
    accessors.BeginObject().Key("bufferView").Value(view);
    accessors.Key("componentType").Value(componentType).Key("count").Value(count);
    accessors.Key("type").String(type);
    if (bounds) {
      for (const char* key : {"min", "max"}) {
        const float* values = bounds[key[1] == 'a' ? 1 : 0];
        accessors.Key(key).BeginArray().Value(values[0]).Value(values[1]).Value(values[2]);
        accessors.EndArray();
      }
    }
    accessors.EndObject();
    return accessorCount++;
  }

  std::vector<std::uint8_t> buffer;
  JsonText views;  // the items of bufferViews
  JsonText accessors;
  int viewCount = 0;
  int accessorCount = 0;
};

// Checks what glTF cannot hold before anything is built.
std::string CheckMesh(const Mesh& mesh, std::size_t index) {
  std::string error = NonFiniteCoordinate(mesh, index);
  if (!error.empty()) return error;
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

// `mesh` as one primitive, its positions less `origin` (exact for 0, 0, 0),
// written into `out`.
void WritePrimitive(const Mesh& mesh, std::size_t materialCount, BufferBuilder& builder,
                    const float (&origin)[3], JsonText& out) {
  std::vector<std::uint8_t> positions, texCoords, indices;
  float bounds[2][3] = {{0, 0, 0}, {0, 0, 0}};  // min, max
  bool first = true;
  for (const Vertex& vertex : mesh.vertices) {
    const float position[3] = {vertex.x - origin[0], vertex.y - origin[1], vertex.z - origin[2]};
    // The host's v runs up from the image's bottom row, glTF's down from its top.
    const float uv[2] = {vertex.u, 1.0f - vertex.v};
    AppendBytes(positions, position, sizeof position);
    AppendBytes(texCoords, uv, sizeof uv);
    for (int axis = 0; axis < 3; ++axis) {
      bounds[0][axis] = first ? position[axis] : std::fmin(bounds[0][axis], position[axis]);
      bounds[1][axis] = first ? position[axis] : std::fmax(bounds[1][axis], position[axis]);
    }
    first = false;
  }
  for (const Triangle& triangle : mesh.triangles) AppendBytes(indices, triangle.index, 6);

  const std::size_t count = mesh.vertices.size();
  const int position =
      builder.AddAccessor(builder.AddView(positions, kArrayBuffer), kFloat, count, "VEC3", bounds);
  const int texCoord =
      builder.AddAccessor(builder.AddView(texCoords, kArrayBuffer), kFloat, count, "VEC2");
  int indexAccessor = -1;
  if (!mesh.triangles.empty()) {
    indexAccessor = builder.AddAccessor(builder.AddView(indices, kElementArrayBuffer),
                                        kUnsignedShort, mesh.triangles.size() * 3, "SCALAR");
  }

  out.BeginObject().Key("attributes").BeginObject();
  out.Key("POSITION").Value(position).Key("TEXCOORD_0").Value(texCoord).EndObject();
  if (indexAccessor >= 0) {
    out.Key("indices").Value(indexAccessor);
  } else {
    // Vertices without triangles: kept, as points, since glTF has no empty mesh.
    out.Key("mode").Value(kPoints);
  }
  const int material = mesh.materialIndex;
  if (material >= 0 && static_cast<std::size_t>(material) < materialCount) {
    out.Key("material").Value(material);
  }
  out.EndObject();
}

// glTF forbids empty arrays: a list is written only when it has items.
void PutUnlessEmpty(JsonText& object, const char* key, const JsonText& items) {
  if (!items.text().empty()) object.Key(key).BeginArray().Raw(items.text()).EndArray();
}

void WriteBaseColor(const Material& material, JsonText& out) {
  out.BeginArray();
  for (float channel : material.diffuse) {
    // glTF allows 0 to 1 only; NaN becomes 1, the import's colour.
    out.Value(std::isnan(channel) ? 1.0f : std::fmin(1.0f, std::fmax(0.0f, channel)));
  }
  out.EndArray();
}

constexpr float kNoOffset[3] = {0, 0, 0};

// The items of the lists of meshes and nodes.
struct MeshesAndNodes {
  JsonText meshes, nodes;
  std::size_t meshCount = 0, nodeCount = 0;
};

// The plug-in's layout: a node and a mesh per host mesh, as the host holds it.
void AddMeshNodes(const model::Model& model, BufferBuilder& builder, MeshesAndNodes& out) {
  for (const Mesh& mesh : model.meshes) {
    const std::string name = TextAsUtf8(mesh.name);
    out.nodes.BeginObject().Key("name").String(name);
    if (!mesh.vertices.empty()) {
      out.meshes.BeginObject().Key("name").String(name).Key("primitives").BeginArray();
      WritePrimitive(mesh, model.materials.size(), builder, kNoOffset, out.meshes);
      out.meshes.EndArray().EndObject();
      out.nodes.Key("mesh").Value(out.meshCount++);
    }
    out.nodes.EndObject();
    ++out.nodeCount;
  }
}

// The file's layout: a node per object at its origin, whose mesh has a
// primitive per host mesh of the object.
void AddObjectNodes(const model::Model& model, const FileObjects& objects, BufferBuilder& builder,
                    MeshesAndNodes& out) {
  for (const FileObject& object : objects) {
    const std::string name = Latin1AsUtf8(object.name);
    JsonText primitives;
    for (std::size_t index : object.meshes) {
      const Mesh& mesh = model.meshes[index];
      // glTF has no primitive without vertices.
      if (mesh.vertices.empty()) continue;
      WritePrimitive(mesh, model.materials.size(), builder, object.origin, primitives);
    }
    out.nodes.BeginObject().Key("name").String(name);
    if (!primitives.text().empty()) {
      out.meshes.BeginObject().Key("name").String(name);
      PutUnlessEmpty(out.meshes, "primitives", primitives);
      out.meshes.EndObject();
      out.nodes.Key("mesh").Value(out.meshCount++);
    }
    const float* origin = object.origin;
    if (origin[0] != 0 || origin[1] != 0 || origin[2] != 0) {
      out.nodes.Key("translation").BeginArray().Value(origin[0]).Value(origin[1]).Value(origin[2]);
      out.nodes.EndArray();
    }
    out.nodes.Key("extras").BeginObject().Key("shpObject").Value(object.number).EndObject();
    out.nodes.EndObject();
    ++out.nodeCount;
  }
}

constexpr std::size_t kNoTexture = ~static_cast<std::size_t>(0);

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

  BufferBuilder builder;
  JsonText images, gltfTextures, materials;  // the items of each list
  std::size_t textureCount = 0;
  std::vector<std::size_t> textureOf(model.materials.size(), kNoTexture);
  for (std::size_t m = 0; m < model.materials.size(); ++m) {
    const Material& source = model.materials[m];
    if (m < textures.size() && !textures[m].png.empty()) {
      images.BeginObject();
      if (layout == GltfLayout::Binary) {
        images.Key("bufferView").Value(builder.AddView(textures[m].png, 0));
        images.Key("mimeType").String("image/png");
      } else {
        images.Key("uri").String(FileNameAsUri(textures[m].uri));
      }
      // Named as the texture list names it, which is the material's name.
      images.Key("name").String(TextAsUtf8(source.name)).EndObject();
      gltfTextures.BeginObject().Key("sampler").Value(0).Key("source").Value(textureCount);
      gltfTextures.EndObject();
      textureOf[m] = textureCount++;
    } else if (m < textures.size() && textures[m].sameImageAs >= 0 &&
               static_cast<std::size_t>(textures[m].sameImageAs) < m) {
      textureOf[m] = textureOf[static_cast<std::size_t>(textures[m].sameImageAs)];
    }
    materials.BeginObject().Key("name").String(TextAsUtf8(source.name));
    // The host's materials are plain colour and texture: matte, not metal.
    materials.Key("pbrMetallicRoughness").BeginObject().Key("baseColorFactor");
    WriteBaseColor(source, materials);
    materials.Key("metallicFactor").Value(0.0).Key("roughnessFactor").Value(1.0);
    if (textureOf[m] != kNoTexture) {
      materials.Key("baseColorTexture").BeginObject().Key("index").Value(textureOf[m]).EndObject();
    }
    materials.EndObject().EndObject();
  }

  MeshesAndNodes parts;
  if (objects) {
    AddObjectNodes(model, *objects, builder, parts);
  } else {
    AddMeshNodes(model, builder, parts);
  }

  JsonText root;
  root.BeginObject().Key("asset").BeginObject().Key("version").String("2.0");
  root.Key("generator").String("shpconv " SHP_VERSION).EndObject();
  root.Key("scene").Value(0);
  // With no node at all the scene is an empty object.
  root.Key("scenes").BeginArray().BeginObject();
  if (parts.nodeCount > 0) {
    root.Key("nodes").BeginArray();
    for (std::size_t node = 0; node < parts.nodeCount; ++node) root.Value(node);
    root.EndArray();
  }
  root.EndObject().EndArray();
  PutUnlessEmpty(root, "nodes", parts.nodes);
  PutUnlessEmpty(root, "meshes", parts.meshes);
  PutUnlessEmpty(root, "materials", materials);
  if (textureCount > 0) {
    PutUnlessEmpty(root, "textures", gltfTextures);
    PutUnlessEmpty(root, "images", images);
    root.Key("samplers").BeginArray().BeginObject().Key("magFilter").Value(kLinear);
    root.Key("minFilter").Value(kLinearMipmapLinear).Key("wrapS").Value(kRepeat);
    root.Key("wrapT").Value(kRepeat).EndObject().EndArray();
  }
  if (builder.viewCount > 0) {
    builder.buffer.resize((builder.buffer.size() + 3) & ~static_cast<std::size_t>(3), 0);
    // Images alone (every mesh left out) fill views but no accessor.
    PutUnlessEmpty(root, "accessors", builder.accessors);
    PutUnlessEmpty(root, "bufferViews", builder.views);
    root.Key("buffers").BeginArray().BeginObject().Key("byteLength").Value(builder.buffer.size());
    if (layout == GltfLayout::Separate) root.Key("uri").String(FileNameAsUri(bufferFileName));
    root.EndObject().EndArray();
  }
  root.EndObject();

  document.json = root.Take();
  document.buffer = std::move(builder.buffer);
  return document;
}

}  // namespace writers
