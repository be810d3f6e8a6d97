// What our zkModelLib.dll exports beside the host's functions, for the test
// host: a model to import into, and ways to read back what the plug-in
// added. cdecl, like the host's functions.
#pragma once

#include "host/zkModelLib.h"

#ifdef __cplusplus
extern "C" {
#endif

// A new empty model; with keepCallLog, every zk* call on it is counted.
zkModel ZK_CALL zkTest_CreateModel(int keepCallLog);
void ZK_CALL zkTest_DestroyModel(zkModel model);

// The number of zk* calls made on the model since it was created, or -1
// when it keeps no log.
int ZK_CALL zkTest_CallCount(zkModel model);

// One line per material and mesh, in host order:
//   material "<name>" texture "<file>" colours <ambient> / <diffuse> / <specular>
//   mesh "<name>" material <index> vertices <count> triangles <count>
// Writes at most capacity - 1 characters and a NUL; returns the whole
// length, so a caller can ask again with room enough.
int ZK_CALL zkTest_Describe(zkModel model, char* buffer, int capacity);

// Writes the model as OBJ to objPath and MTL to mtlPath, the OBJ naming the
// MTL by mtlName, exactly as shpconv writes them. Returns 1, or 0 when a
// file cannot be written.
int ZK_CALL zkTest_WriteObj(zkModel model, const char* objPath, const char* mtlPath,
                            const char* mtlName);

#ifdef __cplusplus
}
#endif
