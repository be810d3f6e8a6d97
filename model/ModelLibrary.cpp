// The zk* functions of host/zkModelLib.h over model::Model. Like the host's
// library they never fail towards the plug-in: a null or unknown handle, or
// an index that names no element, does nothing and yields -1 or null, and
// no exception leaves a call (memory that cannot be had yields -1 too).
#include <string>
#include <utility>

#include "model/CallLog.h"
#include "model/Model.h"

namespace model {
namespace {

// Undoes ToHandle. A null handle stays null, so the exported functions test the result before they
// use it.
Model* AsModel(zkModel handle) {
  return reinterpret_cast<Model*>(handle);
}

// For a mesh the record is the `self` member of its MeshRefs. Nothing is looked up here: callers
// pass the record on to MaterialOf, MeshOf, VertexOf or TriangleOf, which find the element or
// yield null.
template <typename Handle>
ElementRef* AsRef(Handle handle) {
  return reinterpret_cast<ElementRef*>(handle);
}

// Appends the line that makeLine builds, only when the model keeps a log.
template <typename MakeLine>
void Log(Model& model, MakeLine&& makeLine) noexcept {
  // Tested before makeLine runs, so without a log no text is built.
  if (!model.callLog) return;
  try {
    // Building the line may run out of memory just as storing it may, so both happen inside the
    // try; an exception leaving this noexcept function would end the program.
    model.callLog->push_back(makeLine());
  } catch (...) {
    // A log line that cannot be stored is lost; the call itself stands.
  }
}

// With size 3 the indices 0 to 2 pass; with size 0 none does. The sign is tested before the cast,
// which would turn -1 into a huge unsigned number.
bool InRange(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Finds the material by its number in the record on every call, so the record holds no pointer to
// the element. Null means that the caller must do nothing, and that `ref` itself may be null.
Material* MaterialOf(const ElementRef* ref) {
  if (!ref || !ref->model || !InRange(ref->index, ref->model->materials.size())) return nullptr;
  return &ref->model->materials[static_cast<std::size_t>(ref->index)];
}

// Reads `mesh` and not `index`, so it serves the records of meshes, vertices and triangles alike.
// Material records carry mesh -1 and yield null.
Mesh* MeshOf(const ElementRef* ref) {
  if (!ref || !ref->model || !InRange(ref->mesh, ref->model->meshes.size())) return nullptr;
  return &ref->model->meshes[static_cast<std::size_t>(ref->mesh)];
}

// Goes through the mesh first: a record with mesh 1 and index 5 leads to meshes[1].vertices[5]. A
// mesh's own record has index -1 and is refused by the range test.
Vertex* VertexOf(const ElementRef* ref) {
  Mesh* mesh = MeshOf(ref);
  if (!mesh || !InRange(ref->index, mesh->vertices.size())) return nullptr;
  return &mesh->vertices[static_cast<std::size_t>(ref->index)];
}

// The same two steps as VertexOf, over the triangles of the mesh.
Triangle* TriangleOf(const ElementRef* ref) {
  Mesh* mesh = MeshOf(ref);
  if (!mesh || !InRange(ref->index, mesh->triangles.size())) return nullptr;
  return &mesh->triangles[static_cast<std::size_t>(ref->index)];
}

// The record for element `index` of a container of `size` elements, made on
// first use. Its fields are set on every call, so that a copied Model hands
// out records that name the copy.
ElementRef* RefAt(std::deque<ElementRef>& refs, std::size_t size, Model& model, int mesh,
                  int index) {
  // `size` counts the elements, not the records, so an element that has no record yet is still
  // accepted.
  if (!InRange(index, size)) return nullptr;
  // Growing a deque at its end leaves its present elements where they are, so handles given out
  // earlier stay valid. With 3 records and 5 elements, two are added at once, and only the one
  // asked for is filled in below.
  if (refs.size() < size) refs.resize(size);
  ElementRef& ref = refs[static_cast<std::size_t>(index)];
  ref = {&model, mesh, index};
  return &ref;
}

// Brings the list of MeshRefs up to the number of meshes, then refreshes the record that serves as
// the mesh handle. Throws when memory runs out, so callers wrap it in a try.
MeshRefs* MeshRefsAt(Model& model, int mesh) {
  if (!InRange(mesh, model.meshes.size())) return nullptr;
  if (model.handles.meshes.size() < model.meshes.size()) {
    model.handles.meshes.resize(model.meshes.size());
  }
  MeshRefs& refs = model.handles.meshes[static_cast<std::size_t>(mesh)];
  // The mesh number goes into `mesh`; the -1 marks that the record names no vertex or triangle.
  refs.self = {&model, mesh, -1};
  return &refs;
}

// Adds an element with its default values and returns its position, 0 for the first. If the
// element cannot be added, the container is unchanged and the exception goes to the caller, which
// turns it into -1.
template <typename Container>
int Append(Container& container) {
  container.emplace_back();
  return static_cast<int>(container.size() - 1);
}

// The shared body of the three colour setters; `colour` selects which four-float array of the
// material is written.
void SetColour(zkMaterial handle, const float* rgba, float (Material::*colour)[4],
               const char* function) noexcept {
  ElementRef* ref = AsRef(handle);
  Material* material = MaterialOf(ref);
  // Must come before the log call, which dereferences `ref`.
  if (!material) return;
  Log(*ref->model, [&] {
    return std::string(function) + "(" + DescribeMaterial(*ref) + ", " + DescribeFloats(rgba, 4) +
           ")";
  });
  // A null array is logged as null and leaves the colour as it was.
  if (!rgba) return;
  for (int i = 0; i < 4; ++i) (material->*colour)[i] = rgba[i];
}

// Shared by the name and texture setters. The caller passes a null `field` when the handle names
// no element; `ref` may then be null too, so `field` is tested first.
void SetText(ElementRef* ref, std::string* field, const char* text, const char* function,
             std::string (*describe)(const ElementRef&)) noexcept {
  if (!field) return;
  Log(*ref->model, [&] {
    return std::string(function) + "(" + describe(*ref) + ", " + DescribeText(text) + ")";
  });
  // Assigning a null pointer to a std::string is undefined, so the old text is kept.
  if (!text) return;
  // The assignment copies the text, so the caller's buffer is not needed afterwards. It may
  // allocate, and no exception may leave this noexcept function.
  try {
    *field = text;
  } catch (...) {
  }
}

}  // namespace
}  // namespace model

using model::AsModel;
using model::AsRef;
using model::ElementRef;
using model::Log;

extern "C" {

// Makes the material but no record for it; zkModel_GetMaterialAt does that when the handle is
// first asked for.
int ZK_CALL zkModel_AddMaterial(zkModel handle) {
  model::Model* target = AsModel(handle);
  if (!target) return -1;
  int index;
  try {
    index = model::Append(target->materials);
  } catch (...) {
    return -1;
  }
  // Reached only after a successful add, so a failed one leaves no line.
  Log(*target, [&] { return "zkModel_AddMaterial(model) -> " + std::to_string(index); });
  return index;
}

// An index out of range and a lack of memory both leave `ref` null, and both are logged as "->
// null".
zkMaterial ZK_CALL zkModel_GetMaterialAt(zkModel handle, int index) {
  model::Model* target = AsModel(handle);
  if (!target) return nullptr;
  ElementRef* ref = nullptr;
  try {
    ref = model::RefAt(target->handles.materials, target->materials.size(), *target, -1, index);
  } catch (...) {
  }
  Log(*target, [&] {
    return "zkModel_GetMaterialAt(model, " + std::to_string(index) + ") -> " +
           (ref ? model::DescribeMaterial(*ref) : "null");
  });
  return reinterpret_cast<zkMaterial>(ref);
}

void ZK_CALL zkMaterial_SetAmbient(zkMaterial material, const float* rgba) {
  model::SetColour(material, rgba, &model::Material::ambient, "zkMaterial_SetAmbient");
}

void ZK_CALL zkMaterial_SetDiffuse(zkMaterial material, const float* rgba) {
  model::SetColour(material, rgba, &model::Material::diffuse, "zkMaterial_SetDiffuse");
}

void ZK_CALL zkMaterial_SetSpecular(zkMaterial material, const float* rgba) {
  model::SetColour(material, rgba, &model::Material::specular, "zkMaterial_SetSpecular");
}

void ZK_CALL zkMaterial_SetName(zkMaterial material, const char* name) {
  ElementRef* ref = AsRef(material);
  // `target` is tested before the address of its name is taken, so SetText gets a null field for a
  // handle that names no material.
  model::Material* target = model::MaterialOf(ref);
  model::SetText(ref, target ? &target->name : nullptr, name, "zkMaterial_SetName",
                 model::DescribeMaterial);
}

void ZK_CALL zkMaterial_SetDiffuseTexture(zkMaterial material, const char* fileName) {
  ElementRef* ref = AsRef(material);
  model::Material* target = model::MaterialOf(ref);
  model::SetText(ref, target ? &target->diffuseTexture : nullptr, fileName,
                 "zkMaterial_SetDiffuseTexture", model::DescribeMaterial);
}

// The new mesh starts with material index -1 and no elements. Its handle comes from
// zkModel_GetMeshAt.
int ZK_CALL zkModel_AddMesh(zkModel handle) {
  model::Model* target = AsModel(handle);
  if (!target) return -1;
  int index;
  try {
    index = model::Append(target->meshes);
  } catch (...) {
    return -1;
  }
  Log(*target, [&] { return "zkModel_AddMesh(model) -> " + std::to_string(index); });
  return index;
}

zkMesh ZK_CALL zkModel_GetMeshAt(zkModel handle, int index) {
  model::Model* target = AsModel(handle);
  if (!target) return nullptr;
  model::MeshRefs* refs = nullptr;
  try {
    refs = model::MeshRefsAt(*target, index);
  } catch (...) {
  }
  Log(*target, [&] {
    return "zkModel_GetMeshAt(model, " + std::to_string(index) + ") -> " +
           (refs ? model::DescribeMesh(refs->self) : "null");
  });
  // The handle is the address of `self` inside the MeshRefs, which AsRef later reads back as an
  // ElementRef.
  return refs ? reinterpret_cast<zkMesh>(&refs->self) : nullptr;
}

void ZK_CALL zkMesh_SetName(zkMesh mesh, const char* name) {
  ElementRef* ref = AsRef(mesh);
  model::Mesh* target = model::MeshOf(ref);
  model::SetText(ref, target ? &target->name : nullptr, name, "zkMesh_SetName",
                 model::DescribeMesh);
}

// Compares whole names, with case, from the front. With materials named "a", "b", "b", a search
// for "b" yields 1; a name not found yields -1.
int ZK_CALL zkModel_FindMaterialByName(zkModel handle, const char* name) {
  model::Model* target = AsModel(handle);
  if (!target) return -1;
  // The first material of that name, as a lookup from the front finds it.
  int found = -1;
  // A std::string must not be compared with a null pointer. A null name finds nothing, but the
  // call is still logged.
  if (name) {
    for (std::size_t i = 0; i < target->materials.size(); ++i) {
      if (target->materials[i].name == name) {
        found = static_cast<int>(i);
        break;
      }
    }
  }
  Log(*target, [&] {
    return "zkModel_FindMaterialByName(model, " + model::DescribeText(name) + ") -> " +
           std::to_string(found);
  });
  return found;
}

// The index is stored as given and not compared with the number of materials.
void ZK_CALL zkMesh_SetMaterialIndex(zkMesh mesh, int materialIndex) {
  ElementRef* ref = AsRef(mesh);
  model::Mesh* target = model::MeshOf(ref);
  if (!target) return;
  Log(*ref->model, [&] {
    return "zkMesh_SetMaterialIndex(" + model::DescribeMesh(*ref) + ", " +
           std::to_string(materialIndex) + ")";
  });
  target->materialIndex = materialIndex;
}

// Indices count within one mesh, so the first vertex of every mesh is 0.
int ZK_CALL zkMesh_AddVertex(zkMesh mesh) {
  ElementRef* ref = AsRef(mesh);
  model::Mesh* target = model::MeshOf(ref);
  if (!target) return -1;
  int index;
  try {
    index = model::Append(target->vertices);
  } catch (...) {
    return -1;
  }
  Log(*ref->model, [&] {
    return "zkMesh_AddVertex(" + model::DescribeMesh(*ref) + ") -> " + std::to_string(index);
  });
  return index;
}

// Gets two things from the mesh record: the mesh, for the number of vertices, and its MeshRefs,
// where the vertex record is kept.
zkVertex ZK_CALL zkMesh_GetVertexAt(zkMesh mesh, int index) {
  ElementRef* ref = AsRef(mesh);
  model::Mesh* target = model::MeshOf(ref);
  if (!target) return nullptr;
  ElementRef* vertex = nullptr;
  try {
    // The MeshRefs are found again by mesh number. This may grow the list, but `ref` stays valid
    // because a deque keeps its elements in place.
    model::MeshRefs* refs = model::MeshRefsAt(*ref->model, ref->mesh);
    if (refs) {
      vertex = model::RefAt(refs->vertices, target->vertices.size(), *ref->model, ref->mesh, index);
    }
  } catch (...) {
  }
  Log(*ref->model, [&] {
    return "zkMesh_GetVertexAt(" + model::DescribeMesh(*ref) + ", " + std::to_string(index) +
           ") -> " + (vertex ? model::DescribeVertex(*vertex) : "null");
  });
  return reinterpret_cast<zkVertex>(vertex);
}

void ZK_CALL zkVertex_SetVertex(zkVertex vertex, const float* xyz) {
  ElementRef* ref = AsRef(vertex);
  model::Vertex* target = model::VertexOf(ref);
  if (!target) return;
  Log(*ref->model, [&] {
    return "zkVertex_SetVertex(" + model::DescribeVertex(*ref) + ", " +
           model::DescribeFloats(xyz, 3) + ")";
  });
  // Comes after the log call, so a call with null is recorded though it changes nothing.
  if (!xyz) return;
  target->x = xyz[0];
  target->y = xyz[1];
  target->z = xyz[2];
}

// Sets only u and v; the position is left alone, so this and zkVertex_SetVertex may come in either
// order.
void ZK_CALL zkVertex_SetTexCoords(zkVertex vertex, const float* uv) {
  ElementRef* ref = AsRef(vertex);
  model::Vertex* target = model::VertexOf(ref);
  if (!target) return;
  Log(*ref->model, [&] {
    return "zkVertex_SetTexCoords(" + model::DescribeVertex(*ref) + ", " +
           model::DescribeFloats(uv, 2) + ")";
  });
  if (!uv) return;
  target->u = uv[0];
  target->v = uv[1];
}

// Triangles are numbered apart from vertices, so both counts start at 0 in the same mesh.
int ZK_CALL zkMesh_AddTriangle(zkMesh mesh) {
  ElementRef* ref = AsRef(mesh);
  model::Mesh* target = model::MeshOf(ref);
  if (!target) return -1;
  int index;
  try {
    index = model::Append(target->triangles);
  } catch (...) {
    return -1;
  }
  Log(*ref->model, [&] {
    return "zkMesh_AddTriangle(" + model::DescribeMesh(*ref) + ") -> " + std::to_string(index);
  });
  return index;
}

// Works as zkMesh_GetVertexAt does, with the records kept in `triangles`.
zkTriangle ZK_CALL zkMesh_GetTriangleAt(zkMesh mesh, int index) {
  ElementRef* ref = AsRef(mesh);
  model::Mesh* target = model::MeshOf(ref);
  if (!target) return nullptr;
  ElementRef* triangle = nullptr;
  try {
    model::MeshRefs* refs = model::MeshRefsAt(*ref->model, ref->mesh);
    if (refs) {
      triangle =
          model::RefAt(refs->triangles, target->triangles.size(), *ref->model, ref->mesh, index);
    }
  } catch (...) {
  }
  Log(*ref->model, [&] {
    return "zkMesh_GetTriangleAt(" + model::DescribeMesh(*ref) + ", " + std::to_string(index) +
           ") -> " + (triangle ? model::DescribeTriangle(*triangle) : "null");
  });
  return reinterpret_cast<zkTriangle>(triangle);
}

// Copies three 16-bit numbers, so a triangle can name vertices 0 to 65535. They are stored in the
// order given, without a look at the mesh's vertices.
void ZK_CALL zkTriangle_SetVertexIndices(zkTriangle triangle, const uint16_t* indices) {
  ElementRef* ref = AsRef(triangle);
  model::Triangle* target = model::TriangleOf(ref);
  if (!target) return;
  Log(*ref->model, [&] {
    return "zkTriangle_SetVertexIndices(" + model::DescribeTriangle(*ref) + ", " +
           model::DescribeIndices(indices, 3) + ")";
  });
  if (!indices) return;
  for (int i = 0; i < 3; ++i) target->index[i] = indices[i];
}

}  // extern "C"
