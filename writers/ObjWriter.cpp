#include "writers/ObjWriter.h"

#include <cstddef>
#include <cstdio>

namespace writers {

using model::Material;
using model::Mesh;
using model::Triangle;
using model::Vertex;
namespace {

void AppendFloat(std::string& out, float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  out += text;
}

void AppendLine(std::string& out, const char* keyword, const float* values, int count) {
  out += keyword;
  for (int i = 0; i < count; ++i) {
    out += ' ';
    AppendFloat(out, values[i]);
  }
  out += '\n';
}

bool IsControl(char c) {
  return (c >= 0 && c < ' ') || c == '\x7f';
}

// OBJ readers end a name at its first blank (and some then merge the objects
// whose names start alike), and a line break would end the line, letting the
// file's text write lines of its own: blanks and control characters become
// "_". Only the OBJ's names change; the model keeps its own.
std::string ObjName(std::string name) {
  for (char& c : name) {
    if (c == ' ' || IsControl(c)) c = '_';
  }
  return name;
}

// A path on a map_Kd line, which takes the rest of the line: blanks stay,
// control characters (line breaks among them) become "_".
std::string MapKdPath(std::string path) {
  for (char& c : path) {
    if (IsControl(c)) c = '_';
  }
  return path;
}

// A texture that was not found, named as a file beside the MTL: whatever
// the file's text holds, map_Kd never leads a reader elsewhere. Its last
// part only (after "/" or "\\"), without a drive, and no ".." in it.
std::string BareFileName(const std::string& texture) {
  std::string name = texture.substr(texture.find_last_of("/\\") + 1);
  const bool drive = name.size() >= 2 && name[1] == ':' &&
                     ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  if (drive) name.erase(0, 2);
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (name[i] == '.' && name[i - 1] == '.') name[i] = '_';
  }
  if (name.empty() || name == ".") name = "_";
  return MapKdPath(name);
}

bool NamesMaterial(const model::Model& model, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < model.materials.size();
}

// A mesh's "usemtl", "v", "vt" and "f" lines. OBJ numbers vertices over the
// whole file, so its triangles are shifted by the vertices written before.
void AppendMesh(const model::Model& model, const Mesh& mesh, unsigned long long& firstVertex,
                std::string& out) {
  if (NamesMaterial(model, mesh.materialIndex)) {
    out += "usemtl " + ObjName(model.materials[static_cast<std::size_t>(mesh.materialIndex)].name) +
           "\n";
  }
  for (const Vertex& vertex : mesh.vertices) {
    const float position[3] = {vertex.x, vertex.y, vertex.z};
    AppendLine(out, "v", position, 3);
  }
  for (const Vertex& vertex : mesh.vertices) {
    const float uv[2] = {vertex.u, vertex.v};
    AppendLine(out, "vt", uv, 2);
  }
  for (const Triangle& triangle : mesh.triangles) {
    out += 'f';
    for (std::uint16_t index : triangle.index) {
      const std::string number = std::to_string(firstVertex + index);
      out += ' ' + number + '/' + number;
    }
    out += '\n';
  }
  firstVertex += mesh.vertices.size();
}

}  // namespace

std::string ObjText(const model::Model& model, const std::string& mtlFileName,
                    const FileObjects* objects) {
  std::string out = "mtllib " + mtlFileName + "\n";
  unsigned long long firstVertex = 1;
  if (!objects) {
    for (const Mesh& mesh : model.meshes) {
      out += "o " + ObjName(mesh.name) + "\n";
      AppendMesh(model, mesh, firstVertex, out);
    }
    return out;
  }
  for (const FileObject& object : *objects) {
    out += "o " + ObjName(object.name) + "\n";
    for (std::size_t index : object.meshes) {
      if (index < model.meshes.size()) AppendMesh(model, model.meshes[index], firstVertex, out);
    }
  }
  return out;
}

std::string MtlText(const model::Model& model, const std::vector<std::string>& texturePaths) {
  std::string out;
  for (std::size_t m = 0; m < model.materials.size(); ++m) {
    const Material& material = model.materials[m];
    out += "newmtl " + ObjName(material.name) + "\n";
    AppendLine(out, "Ka", material.ambient, 3);
    AppendLine(out, "Kd", material.diffuse, 3);
    AppendLine(out, "Ks", material.specular, 3);
    AppendLine(out, "d", &material.diffuse[3], 1);
    if (material.diffuseTexture.empty()) continue;
    const bool found = m < texturePaths.size() && !texturePaths[m].empty();
    out += "map_Kd " +
           (found ? MapKdPath(texturePaths[m]) : BareFileName(material.diffuseTexture)) + "\n";
  }
  return out;
}

}  // namespace writers
