// The in-memory host model behind the zk* functions: what each call stores,
// the call log the import tests compare, and calls that name nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/zkModelLib.h"
#include "hoststandin/Model.h"
#include "testsupport/AllocationFailure.h"

namespace {

// Makes 19 calls on an empty model, then checks the stored fields and the log apart: a call that
// stores the right value but logs it wrongly, or the reverse, still fails. The getters and the
// name look-up are logged like the setters.
TEST(ModelLibrary, StoresWhatEachCallSetsAndLogsTheCallsInOrder) {
  model::Model host;
  std::vector<std::string> log;
  // The model keeps only a pointer to the caller's vector, so it is set before the first call and
  // the vector must live as long as calls are made.
  host.callLog = &log;
  zkModel handle = model::ToHandle(host);

  const float ambient[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  const float diffuse[4] = {1, 2, 3, 4};
  // 0.1f has no exact binary form. The log is expected to show it as 0.100000001, nine significant
  // digits, which is enough to tell any two floats apart.
  const float specular[4] = {-1, 0.1f, 0, 1};
  int materialIndex = zkModel_AddMaterial(handle);
  zkMaterial material = zkModel_GetMaterialAt(handle, materialIndex);
  zkMaterial_SetAmbient(material, ambient);
  zkMaterial_SetDiffuse(material, diffuse);
  zkMaterial_SetSpecular(material, specular);
  zkMaterial_SetName(material, "wood");
  zkMaterial_SetDiffuseTexture(material, "wood.bmp");

  int meshIndex = zkModel_AddMesh(handle);
  zkMesh mesh = zkModel_GetMeshAt(handle, meshIndex);
  zkMesh_SetName(mesh, "Object 0");
  // The look-up is an argument, so it runs and is logged before the setter: the expected log has
  // FindMaterialByName ahead of SetMaterialIndex.
  zkMesh_SetMaterialIndex(mesh, zkModel_FindMaterialByName(handle, "wood"));
  const float xyz[3] = {1.5f, -2, 3};
  const float uv[2] = {0.125f, 0.75f};
  int vertexIndex = zkMesh_AddVertex(mesh);
  zkVertex vertex = zkMesh_GetVertexAt(mesh, vertexIndex);
  zkVertex_SetVertex(vertex, xyz);
  zkVertex_SetTexCoords(vertex, uv);
  // 65535 is the largest 16-bit index and must come back as that, not as -1. The mesh has one
  // vertex, so this also shows that indices are stored without a check against the vertex count.
  const uint16_t corners[3] = {0, 65535, 7};
  int triangleIndex = zkMesh_AddTriangle(mesh);
  zkTriangle triangle = zkMesh_GetTriangleAt(mesh, triangleIndex);
  zkTriangle_SetVertexIndices(triangle, corners);

  ASSERT_EQ(host.materials.size(), 1u);
  const model::Material& stored = host.materials[0];
  EXPECT_EQ(stored.name, "wood");
  EXPECT_EQ(stored.diffuseTexture, "wood.bmp");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(stored.ambient[i], ambient[i]);
    EXPECT_EQ(stored.diffuse[i], diffuse[i]);
    EXPECT_EQ(stored.specular[i], specular[i]);
  }
  ASSERT_EQ(host.meshes.size(), 1u);
  const model::Mesh& built = host.meshes[0];
  EXPECT_EQ(built.name, "Object 0");
  EXPECT_EQ(built.materialIndex, 0);
  ASSERT_EQ(built.vertices.size(), 1u);
  EXPECT_EQ(built.vertices[0].x, 1.5f);
  EXPECT_EQ(built.vertices[0].y, -2.0f);
  EXPECT_EQ(built.vertices[0].z, 3.0f);
  EXPECT_EQ(built.vertices[0].u, 0.125f);
  // The v coordinate is kept as given; a flip to 1 - v would give 0.25 here.
  EXPECT_EQ(built.vertices[0].v, 0.75f);
  ASSERT_EQ(built.triangles.size(), 1u);
  EXPECT_EQ(built.triangles[0].index[0], 0);
  EXPECT_EQ(built.triangles[0].index[1], 65535);
  EXPECT_EQ(built.triangles[0].index[2], 7);

  const std::vector<std::string> expected = {
      "zkModel_AddMaterial(model) -> 0",
      "zkModel_GetMaterialAt(model, 0) -> material 0",
      "zkMaterial_SetAmbient(material 0, {0.25 0.5 0.75 1})",
      "zkMaterial_SetDiffuse(material 0, {1 2 3 4})",
      "zkMaterial_SetSpecular(material 0, {-1 0.100000001 0 1})",
      "zkMaterial_SetName(material 0, \"wood\")",
      "zkMaterial_SetDiffuseTexture(material 0, \"wood.bmp\")",
      "zkModel_AddMesh(model) -> 0",
      "zkModel_GetMeshAt(model, 0) -> mesh 0",
      "zkMesh_SetName(mesh 0, \"Object 0\")",
      "zkModel_FindMaterialByName(model, \"wood\") -> 0",
      "zkMesh_SetMaterialIndex(mesh 0, 0)",
      "zkMesh_AddVertex(mesh 0) -> 0",
      "zkMesh_GetVertexAt(mesh 0, 0) -> vertex 0.0",
      "zkVertex_SetVertex(vertex 0.0, {1.5 -2 3})",
      "zkVertex_SetTexCoords(vertex 0.0, {0.125 0.75})",
      "zkMesh_AddTriangle(mesh 0) -> 0",
      "zkMesh_GetTriangleAt(mesh 0, 0) -> triangle 0.0",
      "zkTriangle_SetVertexIndices(triangle 0.0, {0 65535 7})",
  };
  // Compares the whole vector, so an entry too many, one missing or two swapped fail as surely as
  // a wrong text.
  EXPECT_EQ(log, expected);
}

TEST(ModelLibrary, FindsTheFirstMaterialOfExactlyThatName) {
  model::Model host;
  zkModel handle = model::ToHandle(host);
  // The names land at indices 0, 1 and 2. The repeated one shows which duplicate wins, and the
  // capital one that case counts: "wood" must yield 1, neither 0 nor 2.
  for (const char* name : {"Wood", "wood", "wood"}) {
    zkMaterial_SetName(zkModel_GetMaterialAt(handle, zkModel_AddMaterial(handle)), name);
  }
  EXPECT_EQ(zkModel_FindMaterialByName(handle, "Wood"), 0);
  EXPECT_EQ(zkModel_FindMaterialByName(handle, "wood"), 1);
  // Neither a prefix of a stored name nor a name with a space added is a match, and a null name is
  // answered with -1 like any other miss.
  EXPECT_EQ(zkModel_FindMaterialByName(handle, "woo"), -1);
  EXPECT_EQ(zkModel_FindMaterialByName(handle, "wood "), -1);
  EXPECT_EQ(zkModel_FindMaterialByName(handle, nullptr), -1);
}

TEST(ModelLibrary, HandlesStayValidWhileMoreElementsAreAdded) {
  model::Model host;
  zkModel handle = model::ToHandle(host);
  zkMesh first = zkModel_GetMeshAt(handle, zkModel_AddMesh(handle));
  zkVertex firstVertex = zkMesh_GetVertexAt(first, zkMesh_AddVertex(first));
  // Each pass adds a mesh, a vertex to the first mesh and a vertex to the new one. With 5000 of
  // each, a container that moves its elements as it grows would have done so, and a handle holding
  // an element's address would dangle.
  for (int i = 0; i < 5000; ++i) {
    zkMesh later = zkModel_GetMeshAt(handle, zkModel_AddMesh(handle));
    zkMesh_GetVertexAt(first, zkMesh_AddVertex(first));
    zkMesh_GetVertexAt(later, zkMesh_AddVertex(later));
  }
  // Asking again must give the same pointer, and the writes below go through the handles taken
  // before the growth, yet must reach the elements now at index 0.
  EXPECT_EQ(zkModel_GetMeshAt(handle, 0), first);
  EXPECT_EQ(zkMesh_GetVertexAt(first, 0), firstVertex);
  zkMesh_SetName(first, "first");
  const float xyz[3] = {7, 8, 9};
  zkVertex_SetVertex(firstVertex, xyz);
  EXPECT_EQ(host.meshes[0].name, "first");
  EXPECT_EQ(host.meshes[0].vertices[0].z, 9.0f);
  EXPECT_EQ(host.meshes[0].vertices.size(), 5001u);
  EXPECT_EQ(host.meshes.size(), 5001u);
}

// Records come in chunks of 16, 32, 64, 128 ... records; a handle asked for
// again, on either side of a chunk boundary, is the one handed out first and
// names its own element.
TEST(ModelLibrary, HandlesAskedForAgainNameTheirElementAcrossRecordChunks) {
  // Chunks of 16, 32, 64 and 128 records end after 16, 48, 112 and 240 elements, so 300 elements
  // reach into the fifth chunk.
  constexpr int kCount = 300;
  model::Model host;
  zkModel handle = model::ToHandle(host);
  zkMesh mesh = zkModel_GetMeshAt(handle, zkModel_AddMesh(handle));
  std::vector<zkMaterial> materials;
  std::vector<zkVertex> vertices;
  std::vector<zkTriangle> triangles;
  for (int i = 0; i < kCount; ++i) {
    materials.push_back(zkModel_GetMaterialAt(handle, zkModel_AddMaterial(handle)));
    vertices.push_back(zkMesh_GetVertexAt(mesh, zkMesh_AddVertex(mesh)));
    triangles.push_back(zkMesh_GetTriangleAt(mesh, zkMesh_AddTriangle(mesh)));
  }
  // Vertices put into a second mesh directly get their records when asked.
  zkMesh direct = zkModel_GetMeshAt(handle, zkModel_AddMesh(handle));
  // The resize goes past zkMesh_AddVertex, so these 300 vertices exist before any handle to them
  // has been asked for.
  host.meshes[1].vertices.resize(kCount);

  // The picks sit on both sides of each chunk boundary: 15 is the last index of the first chunk
  // and 16 the first of the second, and likewise 47 and 48, 111 and 112, 239 and 240.
  for (int i : {0, 1, 15, 16, 17, 47, 48, 49, 111, 112, 113, 239, 240, 241, 298}) {
    SCOPED_TRACE(i);
    const auto value = static_cast<float>(i);
    const float xyz[3] = {value, -value, 0.5f};
    const std::uint16_t corners[3] = {static_cast<std::uint16_t>(i), 1, 2};
    ASSERT_EQ(zkModel_GetMaterialAt(handle, i), materials[i]);
    ASSERT_EQ(zkMesh_GetVertexAt(mesh, i), vertices[i]);
    ASSERT_EQ(zkMesh_GetTriangleAt(mesh, i), triangles[i]);
    // Each element gets a value made from its own index, so a handle that led to a neighbour would
    // show up as a wrong number in the checks below.
    zkMaterial_SetName(zkModel_GetMaterialAt(handle, i), std::to_string(i).c_str());
    zkVertex_SetVertex(zkMesh_GetVertexAt(mesh, i), xyz);
    zkTriangle_SetVertexIndices(zkMesh_GetTriangleAt(mesh, i), corners);
    zkVertex_SetVertex(zkMesh_GetVertexAt(direct, i), xyz);
    EXPECT_EQ(host.materials[i].name, std::to_string(i));
    EXPECT_EQ(host.meshes[0].vertices[i].x, value);
    EXPECT_EQ(host.meshes[0].vertices[i].y, -value);
    EXPECT_EQ(host.meshes[0].triangles[i].index[0], i);
    EXPECT_EQ(host.meshes[1].vertices[i].x, value);
    EXPECT_EQ(zkMesh_GetVertexAt(direct, i), zkMesh_GetVertexAt(direct, i));
  }
}

// What the calls do when memory runs out: the call that needs memory
// yields -1 or null, or keeps the old name, leaves no element without its
// record, and marks the model; once memory is back, the same model goes on.
TEST(ModelLibrary, CallsThatCannotHaveMemoryAddNothing) {
  model::Model host;
  zkModel handle = model::ToHandle(host);
  zkMesh mesh = zkModel_GetMeshAt(handle, zkModel_AddMesh(handle));
  // 16 records fill the first chunk: the next vertex and triangle need one.
  for (int i = 0; i < 16; ++i) {
    zkMesh_AddVertex(mesh);
    zkMesh_AddTriangle(mesh);
  }
  zkMaterial material = zkModel_GetMaterialAt(handle, zkModel_AddMaterial(handle));
  zkMaterial_SetName(material, "old");
  zkMesh direct = zkModel_GetMeshAt(handle, zkModel_AddMesh(handle));
  host.meshes[1].vertices.resize(3);  // no records yet
  // Makes sure the set-up has not marked the model already; otherwise the check of outOfMemory
  // after the failing block would prove nothing.
  ASSERT_FALSE(host.outOfMemory);
  {
    testsupport::ScopedAllocationFailure failing;
    EXPECT_EQ(zkMesh_AddVertex(mesh), -1);
    EXPECT_EQ(zkMesh_AddTriangle(mesh), -1);
    // Index 2 is in range, but the handle needs a record that cannot be allocated now, so the
    // answer is null as for an index out of range; only outOfMemory tells the two apart.
    EXPECT_EQ(zkMesh_GetVertexAt(direct, 2), nullptr);
    zkMaterial_SetName(material, "a name longer than any string kept in place");
  }
  // Still 16: a vertex or triangle appended before its record failed to allocate must have been
  // taken out again.
  EXPECT_EQ(host.meshes[0].vertices.size(), 16u);
  EXPECT_EQ(host.meshes[0].triangles.size(), 16u);
  EXPECT_EQ(host.materials[0].name, "old");
  EXPECT_TRUE(host.outOfMemory);

  // The failed calls used up no index, so the next element gets 16. The vertex that had no handle
  // a moment ago gets one below as well.
  EXPECT_EQ(zkMesh_AddVertex(mesh), 16);
  EXPECT_EQ(zkMesh_AddTriangle(mesh), 16);
  const float xyz[3] = {4, 5, 6};
  zkVertex_SetVertex(zkMesh_GetVertexAt(mesh, 16), xyz);
  zkVertex_SetVertex(zkMesh_GetVertexAt(direct, 2), xyz);
  EXPECT_EQ(host.meshes[0].vertices[16].z, 6.0f);
  EXPECT_EQ(host.meshes[1].vertices[2].z, 6.0f);
}

TEST(ModelLibrary, CallsThatNameNothingChangeNothing) {
  model::Model host;
  zkModel handle = model::ToHandle(host);
  // Four floats are enough for every setter here, so the same array serves for colours, positions
  // and texture coordinates.
  const float values[4] = {1, 1, 1, 1};
  const uint16_t corners[3] = {0, 1, 2};

  EXPECT_EQ(zkModel_AddMaterial(nullptr), -1);
  EXPECT_EQ(zkModel_AddMesh(nullptr), -1);
  // The model handle is good but the model is empty, so index 0 is already one past the end; -1
  // checks the lower bound.
  EXPECT_EQ(zkModel_GetMaterialAt(handle, 0), nullptr);
  EXPECT_EQ(zkModel_GetMeshAt(handle, -1), nullptr);
  EXPECT_EQ(zkModel_FindMaterialByName(nullptr, "x"), -1);
  EXPECT_EQ(zkMesh_AddVertex(nullptr), -1);
  EXPECT_EQ(zkMesh_AddTriangle(nullptr), -1);
  EXPECT_EQ(zkMesh_GetVertexAt(nullptr, 0), nullptr);
  EXPECT_EQ(zkMesh_GetTriangleAt(nullptr, 0), nullptr);
  zkMaterial_SetAmbient(nullptr, values);
  zkMaterial_SetName(nullptr, "x");
  zkMesh_SetName(nullptr, "x");
  zkMesh_SetMaterialIndex(nullptr, 3);
  zkVertex_SetVertex(nullptr, values);
  zkVertex_SetTexCoords(nullptr, values);
  zkTriangle_SetVertexIndices(nullptr, corners);

  zkMesh mesh = zkModel_GetMeshAt(handle, zkModel_AddMesh(handle));
  EXPECT_EQ(zkMesh_GetVertexAt(mesh, 0), nullptr);
  EXPECT_EQ(zkMesh_GetTriangleAt(mesh, 1), nullptr);
  zkMaterial material = zkModel_GetMaterialAt(handle, zkModel_AddMaterial(handle));
  // A valid handle with a null value: the setters must return without reading it, and the material
  // keeps what it was created with.
  zkMaterial_SetName(material, nullptr);
  zkMaterial_SetDiffuse(material, nullptr);
  EXPECT_EQ(host.materials[0].name, "");
  EXPECT_EQ(host.materials[0].diffuse[0], 0.0f);
  EXPECT_TRUE(host.meshes[0].vertices.empty());
  EXPECT_TRUE(host.meshes[0].triangles.empty());
}

TEST(ModelLibrary, ElementsAddedDirectlyAreReachableThroughHandles) {
  // The OBJ and glTF writers' tests fill the containers without the calls.
  model::Model host;
  host.meshes.emplace_back();
  host.meshes[0].vertices.resize(3);
  // No call has been made on this model before, so the handle for mesh 0 has to be set up on
  // request, without zkModel_AddMesh.
  zkMesh mesh = zkModel_GetMeshAt(model::ToHandle(host), 0);
  const float uv[2] = {0.5f, 0.25f};
  zkVertex_SetTexCoords(zkMesh_GetVertexAt(mesh, 2), uv);
  EXPECT_EQ(host.meshes[0].vertices[2].u, 0.5f);
  EXPECT_EQ(host.meshes[0].vertices[2].v, 0.25f);
}

// Elements put in directly, then added through the calls, in turns: each
// call's index is the element's place in its container, and every handle,
// old or new, names its own element.
TEST(ModelLibrary, ElementsPutInDirectlyThenAddedThroughCallsKeepTheirPlaces) {
  model::Model host;
  zkModel handle = model::ToHandle(host);
  // Two materials put in directly take 0 and 1, the call gets 2, the next direct one takes 3 and
  // the next call gets 4. An index counted from calls alone would be 0 and 1.
  host.materials.resize(2);
  EXPECT_EQ(zkModel_AddMaterial(handle), 2);
  host.materials.emplace_back();
  EXPECT_EQ(zkModel_AddMaterial(handle), 4);
  for (int i = 0; i < 5; ++i) {
    zkMaterial_SetName(zkModel_GetMaterialAt(handle, i), std::to_string(i).c_str());
  }
  // Read back only after all names are written: had two handles shared an element, the later name
  // would have replaced the earlier one.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(host.materials[i].name, std::to_string(i));

  host.meshes.resize(1);
  EXPECT_EQ(zkModel_AddMesh(handle), 1);
  host.meshes.emplace_back();
  EXPECT_EQ(zkModel_AddMesh(handle), 3);
  for (int i = 0; i < 4; ++i) {
    zkMesh_SetName(zkModel_GetMeshAt(handle, i), std::to_string(i).c_str());
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(host.meshes[i].name, std::to_string(i));

  // Across the records' first chunk of 16, too.
  zkMesh mesh = zkModel_GetMeshAt(handle, 0);
  host.meshes[0].vertices.resize(3);
  EXPECT_EQ(zkMesh_AddVertex(mesh), 3);
  // Grows from 4 to 20 vertices directly, past the 16 records of the first chunk, so the next call
  // has to catch up on records before it can return 20.
  host.meshes[0].vertices.resize(20);
  EXPECT_EQ(zkMesh_AddVertex(mesh), 20);
  host.meshes[0].triangles.resize(1);
  EXPECT_EQ(zkMesh_AddTriangle(mesh), 1);
  for (int i = 0; i < 21; ++i) {
    const float uv[2] = {static_cast<float>(i), 0.0f};
    zkVertex_SetTexCoords(zkMesh_GetVertexAt(mesh, i), uv);
  }
  for (int i = 0; i < 21; ++i) EXPECT_EQ(host.meshes[0].vertices[i].u, static_cast<float>(i));
  const std::uint16_t indices[3] = {1, 2, 3};
  zkTriangle_SetVertexIndices(zkMesh_GetTriangleAt(mesh, 1), indices);
  EXPECT_EQ(host.meshes[0].triangles[1].index[2], 3);
  // Triangle 0 was put in by resize and never written, so it must still hold zero; the write to
  // triangle 1 did not spill over.
  EXPECT_EQ(host.meshes[0].triangles[0].index[2], 0);
}

}  // namespace

namespace {

// Memory that cannot be had: the call that needs it does nothing, as the
// host's library would, and the model records it so that no host reports
// the import as done. Calls that still fit what is allocated succeed.
TEST(ModelLibrary, CallsThatRunOutOfMemoryMarkTheModel) {
  // The four add functions take different handles. Lambdas that capture nothing convert to plain
  // function pointers, so each case can accept both handles and use the one it needs.
  struct Case {
    const char* name;
    int (*add)(zkModel model, zkMesh mesh);
    std::size_t (*count)(const model::Model& model);
  };
  const Case cases[] = {
      {"AddMaterial", [](zkModel m, zkMesh) { return zkModel_AddMaterial(m); },
       [](const model::Model& m) { return m.materials.size(); }},
      {"AddMesh", [](zkModel m, zkMesh) { return zkModel_AddMesh(m); },
       [](const model::Model& m) { return m.meshes.size(); }},
      {"AddVertex", [](zkModel, zkMesh s) { return zkMesh_AddVertex(s); },
       [](const model::Model& m) { return m.meshes[0].vertices.size(); }},
      {"AddTriangle", [](zkModel, zkMesh s) { return zkMesh_AddTriangle(s); },
       [](const model::Model& m) { return m.meshes[0].triangles.size(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::Model host;
    zkModel handle = model::ToHandle(host);
    // Made while memory can still be had, because the vertex and triangle cases need a mesh. It
    // also makes the starting count 1 for AddMesh and 0 for the other cases.
    zkMesh mesh = zkModel_GetMeshAt(handle, zkModel_AddMesh(handle));
    const std::size_t before = c.count(host);
    int added = 0, result = 0;
    {
      // Adds that fit into memory already allocated may still succeed, so the loop counts them up
      // to the first -1. The cap of 10000 ends it if no call ever fails, and the check of result
      // then reports that.
      testsupport::ScopedAllocationFailure failing;
      while (added < 10000 && (result = c.add(handle, mesh)) >= 0) ++added;
    }
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(host.outOfMemory);
    // Holds only if each successful call added one element and the failing one left nothing
    // behind.
    EXPECT_EQ(c.count(host), before + static_cast<std::size_t>(added));
  }

  // A setter returns nothing, so its failure can be seen only in the model's flag and in the name,
  // which stays as it was.
  model::Model host;
  zkModel handle = model::ToHandle(host);
  zkMaterial material = zkModel_GetMaterialAt(handle, zkModel_AddMaterial(handle));
  {
    testsupport::ScopedAllocationFailure failing;
    zkMaterial_SetName(material, "a name too long for any short-string buffer of a library");
  }
  EXPECT_TRUE(host.outOfMemory);
  EXPECT_EQ(host.materials[0].name, "");
}

}  // namespace
