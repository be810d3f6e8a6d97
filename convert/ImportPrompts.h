// What the import run says to the user: the open-file dialog, the debris
// question and the failure boxes, with their fixed texts.
#pragma once

#include <cstddef>

#include "convert/MeshPassResult.h"

namespace convert {

// The dialog's file buffer, NUL included.
constexpr std::size_t kDialogPathCapacity = 256;

// Shows the open-file dialog for SHP files. Returns true with the chosen
// path in `path` (NUL-terminated), false when the user cancelled or the
// dialog failed.
bool AskForShpFile(char (&path)[kDialogPathCapacity]);

// Asks whether debris meshes are to be dropped; true for Yes.
bool AskDropDebris();

// Shows the box of a mesh pass failure (nothing for Completed).
void ShowMeshPassFailure(MeshPassResult result);

// Shows the box for memory that could not be had during a run.
void ShowOutOfMemory();

}  // namespace convert
