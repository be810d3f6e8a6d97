// The zk* functions of host/zkModelLib.h over model::Model. Like the host's
// library they never fail towards the plug-in: a null handle, a handle of
// another family, or an index that names no element does nothing and yields
// -1 or null, and no exception leaves a call (memory that cannot be had
// yields -1 or null too, and marks the model outOfMemory).
#include <string>
#include <utility>

#include "hoststandin/CallLog.h"
#include "hoststandin/Model.h"

namespace model {
namespace {

Model* AsModel(zkModel handle) {
  return reinterpret_cast<Model*>(handle);
}

template <typename Handle>
ElementRef* AsRef(Handle handle, ElementKind kind) {
  ElementRef* ref = reinterpret_cast<ElementRef*>(handle);
  return ref && ref->model && ref->kind == kind ? ref : nullptr;
}

template <typename Element, typename Handle>
Element* ElementOf(Handle handle, ElementKind kind, ElementRef*& ref) {
  ref = AsRef(handle, kind);
  return ref ? static_cast<Element*>(ref->element) : nullptr;
}

// The records of the mesh that `handle` names, with the mesh itself.
MeshRefs* MeshOf(zkMesh handle, ElementRef*& ref) {
  MeshRefs* refs = ElementOf<MeshRefs>(handle, ElementKind::Mesh, ref);
  return refs && refs->mesh ? refs : nullptr;
}

// Kept out of the calls themselves, so that a model without a log pays
// only for the test of callLog.
#if defined(__GNUC__)
#define MODEL_COLD __attribute__((noinline, cold))
#else
#define MODEL_COLD
#endif

// Appends the line that makeLine builds. Callers test model.callLog first,
// so that without a log nothing of the line is prepared.
template <typename MakeLine>
MODEL_COLD void Log(Model& model, MakeLine&& makeLine) noexcept {
  try {
    model.callLog->push_back(makeLine());
  } catch (...) {
    // A log line that cannot be stored is lost; the call itself stands.
  }
}

bool InRange(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Gives every element of `elements` its record.
template <typename Elements>
void AddRefs(RefList& refs, Elements& elements, Model& model, int mesh, ElementKind kind) {
  for (std::size_t index = refs.size(); index < elements.size(); ++index) {
    refs.Append({&model, &elements[index], mesh, static_cast<int>(index), kind});
  }
}

// Appends an element and its record; returns the element's index.
template <typename Elements>
int AddElement(RefList& refs, Elements& elements, Model& model, int mesh, ElementKind kind) {
  // Records for elements that were put into the container directly first.
  // Elements are only ever added and never move, so the records are
  // complete when the last one names the last element (cheaper to tell
  // than a deque's size).
  const ElementRef* last = refs.last();
  const bool complete = last ? last->element == &elements.back() : elements.empty();
  if (!complete) AddRefs(refs, elements, model, mesh, kind);
  elements.emplace_back();
  const int index = static_cast<int>(refs.size());
  try {
    refs.Append({&model, &elements.back(), mesh, index, kind});
  } catch (...) {
    elements.pop_back();
    throw;
  }
  return index;
}

// The record of element `index`. Its model is set again, for a Model that
// was moved since the record was made (its elements keep their addresses).
template <typename Elements>
ElementRef* RefAt(RefList& refs, Elements& elements, Model& model, int mesh, int index,
                  ElementKind kind) {
  if (!InRange(index, refs.size())) {
    if (!InRange(index, elements.size())) return nullptr;
    AddRefs(refs, elements, model, mesh, kind);
  }
  ElementRef& ref = refs[static_cast<std::size_t>(index)];
  ref.model = &model;
  return &ref;
}

MeshRefs* MeshRefsAt(Model& model, int index) {
  if (!InRange(index, model.meshes.size())) return nullptr;
  std::deque<MeshRefs>& all = model.handles.meshes;
  while (all.size() < model.meshes.size()) all.emplace_back();
  MeshRefs& refs = all[static_cast<std::size_t>(index)];
  refs.self = {&model, &refs, index, -1, ElementKind::Mesh};
  refs.mesh = &model.meshes[static_cast<std::size_t>(index)];
  return &refs;
}

// Adds a vertex or triangle to the mesh that `handle` names; returns its
// index, or -1.
template <typename Elements>
int AddToMesh(zkMesh handle, RefList MeshRefs::*refList, Elements Mesh::*elements, ElementKind kind,
              const char* function) noexcept {
  ElementRef* ref;
  MeshRefs* refs = MeshOf(handle, ref);
  if (!refs) return -1;
  int index;
  try {
    index = AddElement(refs->*refList, refs->mesh->*elements, *ref->model, ref->mesh, kind);
  } catch (...) {
    ref->model->outOfMemory = true;
    return -1;
  }
  if (ref->model->callLog)
    Log(*ref->model, [&] {
      return std::string(function) + "(" + DescribeMesh(*ref) + ") -> " + std::to_string(index);
    });
  return index;
}

// The record of vertex or triangle `index` of the mesh that `handle` names,
// or null.
template <typename Elements>
ElementRef* MeshElementAt(zkMesh handle, int index, RefList MeshRefs::*refList,
                          Elements Mesh::*elements, ElementKind kind, const char* function,
                          std::string (*describe)(const ElementRef&)) noexcept {
  ElementRef* ref;
  MeshRefs* refs = MeshOf(handle, ref);
  if (!refs) return nullptr;
  ElementRef* element = nullptr;
  try {
    element = RefAt(refs->*refList, refs->mesh->*elements, *ref->model, ref->mesh, index, kind);
  } catch (...) {
    ref->model->outOfMemory = true;
  }
  if (ref->model->callLog)
    Log(*ref->model, [&] {
      return std::string(function) + "(" + DescribeMesh(*ref) + ", " + std::to_string(index) +
             ") -> " + (element ? describe(*element) : "null");
    });
  return element;
}

void SetColour(zkMaterial handle, const float* rgba, float (Material::*colour)[4],
               const char* function) noexcept {
  ElementRef* ref;
  Material* material = ElementOf<Material>(handle, ElementKind::Material, ref);
  if (!material) return;
  if (ref->model->callLog)
    Log(*ref->model, [&] {
      return std::string(function) + "(" + DescribeMaterial(*ref) + ", " + DescribeFloats(rgba, 4) +
             ")";
    });
  if (!rgba) return;
  for (int i = 0; i < 4; ++i) (material->*colour)[i] = rgba[i];
}

void SetText(ElementRef* ref, std::string* field, const char* text, const char* function,
             std::string (*describe)(const ElementRef&)) noexcept {
  if (!field) return;
  if (ref->model->callLog)
    Log(*ref->model, [&] {
      return std::string(function) + "(" + describe(*ref) + ", " + DescribeText(text) + ")";
    });
  if (!text) return;
  try {
    *field = text;
  } catch (...) {
    ref->model->outOfMemory = true;
  }
}

}  // namespace
}  // namespace model

using model::ElementKind;
using model::ElementRef;
using model::Log;

extern "C" {

int ZK_CALL zkModel_AddMaterial(zkModel handle) {
  model::Model* target = model::AsModel(handle);
  if (!target) return -1;
  int index;
  try {
    index = model::AddElement(target->handles.materials, target->materials, *target, -1,
                              ElementKind::Material);
  } catch (...) {
    target->outOfMemory = true;
    return -1;
  }
  if (target->callLog)
    Log(*target, [&] { return "zkModel_AddMaterial(model) -> " + std::to_string(index); });
  return index;
}

zkMaterial ZK_CALL zkModel_GetMaterialAt(zkModel handle, int index) {
  model::Model* target = model::AsModel(handle);
  if (!target) return nullptr;
  ElementRef* ref = nullptr;
  try {
    ref = model::RefAt(target->handles.materials, target->materials, *target, -1, index,
                       ElementKind::Material);
  } catch (...) {
    target->outOfMemory = true;
  }
  if (target->callLog)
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
  ElementRef* ref;
  model::Material* target = model::ElementOf<model::Material>(material, ElementKind::Material, ref);
  model::SetText(ref, target ? &target->name : nullptr, name, "zkMaterial_SetName",
                 model::DescribeMaterial);
}

void ZK_CALL zkMaterial_SetDiffuseTexture(zkMaterial material, const char* fileName) {
  ElementRef* ref;
  model::Material* target = model::ElementOf<model::Material>(material, ElementKind::Material, ref);
  model::SetText(ref, target ? &target->diffuseTexture : nullptr, fileName,
                 "zkMaterial_SetDiffuseTexture", model::DescribeMaterial);
}

int ZK_CALL zkModel_AddMesh(zkModel handle) {
  model::Model* target = model::AsModel(handle);
  if (!target) return -1;
  int index;
  try {
    target->meshes.emplace_back();
    index = static_cast<int>(target->meshes.size() - 1);
    model::MeshRefsAt(*target, index);
  } catch (...) {
    target->outOfMemory = true;
    return -1;
  }
  if (target->callLog)
    Log(*target, [&] { return "zkModel_AddMesh(model) -> " + std::to_string(index); });
  return index;
}

zkMesh ZK_CALL zkModel_GetMeshAt(zkModel handle, int index) {
  model::Model* target = model::AsModel(handle);
  if (!target) return nullptr;
  model::MeshRefs* refs = nullptr;
  try {
    refs = model::MeshRefsAt(*target, index);
  } catch (...) {
    target->outOfMemory = true;
  }
  if (target->callLog)
    Log(*target, [&] {
      return "zkModel_GetMeshAt(model, " + std::to_string(index) + ") -> " +
             (refs ? model::DescribeMesh(refs->self) : "null");
    });
  return refs ? reinterpret_cast<zkMesh>(&refs->self) : nullptr;
}

void ZK_CALL zkMesh_SetName(zkMesh mesh, const char* name) {
  ElementRef* ref;
  model::MeshRefs* refs = model::MeshOf(mesh, ref);
  model::Mesh* target = refs ? refs->mesh : nullptr;
  model::SetText(ref, target ? &target->name : nullptr, name, "zkMesh_SetName",
                 model::DescribeMesh);
}

int ZK_CALL zkModel_FindMaterialByName(zkModel handle, const char* name) {
  model::Model* target = model::AsModel(handle);
  if (!target) return -1;
  // The first material of that name, as a lookup from the front finds it.
  int found = -1;
  if (name) {
    for (std::size_t i = 0; i < target->materials.size(); ++i) {
      if (target->materials[i].name == name) {
        found = static_cast<int>(i);
        break;
      }
    }
  }
  if (target->callLog)
    Log(*target, [&] {
      return "zkModel_FindMaterialByName(model, " + model::DescribeText(name) + ") -> " +
             std::to_string(found);
    });
  return found;
}

void ZK_CALL zkMesh_SetMaterialIndex(zkMesh mesh, int materialIndex) {
  ElementRef* ref;
  model::MeshRefs* refs = model::MeshOf(mesh, ref);
  model::Mesh* target = refs ? refs->mesh : nullptr;
  if (!target) return;
  if (ref->model->callLog)
    Log(*ref->model, [&] {
      return "zkMesh_SetMaterialIndex(" + model::DescribeMesh(*ref) + ", " +
             std::to_string(materialIndex) + ")";
    });
  target->materialIndex = materialIndex;
}

int ZK_CALL zkMesh_AddVertex(zkMesh mesh) {
  return model::AddToMesh(mesh, &model::MeshRefs::vertices, &model::Mesh::vertices,
                          ElementKind::Vertex, "zkMesh_AddVertex");
}

zkVertex ZK_CALL zkMesh_GetVertexAt(zkMesh mesh, int index) {
  return reinterpret_cast<zkVertex>(
      model::MeshElementAt(mesh, index, &model::MeshRefs::vertices, &model::Mesh::vertices,
                           ElementKind::Vertex, "zkMesh_GetVertexAt", model::DescribeVertex));
}

void ZK_CALL zkVertex_SetVertex(zkVertex vertex, const float* xyz) {
  ElementRef* ref;
  model::Vertex* target = model::ElementOf<model::Vertex>(vertex, ElementKind::Vertex, ref);
  if (!target) return;
  if (ref->model->callLog)
    Log(*ref->model, [&] {
      return "zkVertex_SetVertex(" + model::DescribeVertex(*ref) + ", " +
             model::DescribeFloats(xyz, 3) + ")";
    });
  if (!xyz) return;
  target->x = xyz[0];
  target->y = xyz[1];
  target->z = xyz[2];
}

void ZK_CALL zkVertex_SetTexCoords(zkVertex vertex, const float* uv) {
  ElementRef* ref;
  model::Vertex* target = model::ElementOf<model::Vertex>(vertex, ElementKind::Vertex, ref);
  if (!target) return;
  if (ref->model->callLog)
    Log(*ref->model, [&] {
      return "zkVertex_SetTexCoords(" + model::DescribeVertex(*ref) + ", " +
             model::DescribeFloats(uv, 2) + ")";
    });
  if (!uv) return;
  target->u = uv[0];
  target->v = uv[1];
}

int ZK_CALL zkMesh_AddTriangle(zkMesh mesh) {
  return model::AddToMesh(mesh, &model::MeshRefs::triangles, &model::Mesh::triangles,
                          ElementKind::Triangle, "zkMesh_AddTriangle");
}

zkTriangle ZK_CALL zkMesh_GetTriangleAt(zkMesh mesh, int index) {
  return reinterpret_cast<zkTriangle>(
      model::MeshElementAt(mesh, index, &model::MeshRefs::triangles, &model::Mesh::triangles,
                           ElementKind::Triangle, "zkMesh_GetTriangleAt", model::DescribeTriangle));
}

void ZK_CALL zkTriangle_SetVertexIndices(zkTriangle triangle, const uint16_t* indices) {
  ElementRef* ref;
  model::Triangle* target = model::ElementOf<model::Triangle>(triangle, ElementKind::Triangle, ref);
  if (!target) return;
  if (ref->model->callLog)
    Log(*ref->model, [&] {
      return "zkTriangle_SetVertexIndices(" + model::DescribeTriangle(*ref) + ", " +
             model::DescribeIndices(indices, 3) + ")";
    });
  if (!indices) return;
  for (int i = 0; i < 3; ++i) target->index[i] = indices[i];
}

}  // extern "C"
