// The host's model library as the plug-in calls it: opaque handles and C
// functions, cdecl, exported by zkModelLib.dll. Indices are 32-bit signed;
// the host copies texts and arrays during each call.
#pragma once

#include <stdint.h>

#if defined(_WIN32)
#define ZK_CALL __cdecl
#else
#define ZK_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zkModelTag* zkModel;
typedef struct zkMaterialTag* zkMaterial;
typedef struct zkMeshTag* zkMesh;
typedef struct zkVertexTag* zkVertex;
typedef struct zkTriangleTag* zkTriangle;

// Adds a material and returns its index.
int ZK_CALL zkModel_AddMaterial(zkModel model);
zkMaterial ZK_CALL zkModel_GetMaterialAt(zkModel model, int index);
// Colours are four floats: red, green, blue, alpha.
void ZK_CALL zkMaterial_SetAmbient(zkMaterial material, const float* rgba);
void ZK_CALL zkMaterial_SetDiffuse(zkMaterial material, const float* rgba);
void ZK_CALL zkMaterial_SetSpecular(zkMaterial material, const float* rgba);
void ZK_CALL zkMaterial_SetName(zkMaterial material, const char* name);
void ZK_CALL zkMaterial_SetDiffuseTexture(zkMaterial material, const char* fileName);

// Adds a mesh and returns its index.
int ZK_CALL zkModel_AddMesh(zkModel model);
zkMesh ZK_CALL zkModel_GetMeshAt(zkModel model, int index);
void ZK_CALL zkMesh_SetName(zkMesh mesh, const char* name);
// Index of the material of exactly that name.
int ZK_CALL zkModel_FindMaterialByName(zkModel model, const char* name);
void ZK_CALL zkMesh_SetMaterialIndex(zkMesh mesh, int materialIndex);

int ZK_CALL zkMesh_AddVertex(zkMesh mesh);
zkVertex ZK_CALL zkMesh_GetVertexAt(zkMesh mesh, int index);
// Three floats x, y, z.
void ZK_CALL zkVertex_SetVertex(zkVertex vertex, const float* xyz);
// Two floats u, v.
void ZK_CALL zkVertex_SetTexCoords(zkVertex vertex, const float* uv);

int ZK_CALL zkMesh_AddTriangle(zkMesh mesh);
zkTriangle ZK_CALL zkMesh_GetTriangleAt(zkMesh mesh, int index);
// Three 16-bit vertex indices of the same mesh.
void ZK_CALL zkTriangle_SetVertexIndices(zkTriangle triangle, const uint16_t* indices);

#ifdef __cplusplus
}
#endif
