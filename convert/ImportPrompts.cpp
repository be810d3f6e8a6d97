#include "convert/ImportPrompts.h"

#include "platform/Win32Api.h"

namespace convert {
namespace {

// The request's size as the original dialog structure had it, without the
// fields later Windows versions appended; every Windows accepts it.
constexpr DWORD kOpenFileNameSize = 76;
// Pairs of description and pattern, NUL-separated; the literal's own NUL
// after the last pattern ends the list with an empty string.
constexpr char kFilter[] = "SHP Files (*.shp)\0*.shp\0All Files (*.*)\0*.*\0";

}  // namespace

bool AskForShpFile(char (&path)[kDialogPathCapacity]) {
  path[0] = '\0';
  OPENFILENAMEA request = {};
  request.lStructSize = kOpenFileNameSize;
  request.lpstrFilter = kFilter;
  request.nFilterIndex = 0;
  request.lpstrFile = path;
  request.nMaxFile = static_cast<DWORD>(kDialogPathCapacity);
  request.lpstrTitle = "Import QM SHP";
  request.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  request.lpstrDefExt = "shp";
  if (GetOpenFileNameA(&request) == 0) return false;
  path[kDialogPathCapacity - 1] = '\0';  // whatever the dialog left there
  return true;
}

bool AskDropDebris() {
  return MessageBoxA(nullptr, "Should debris meshes be discarded from conversion?",
                     "Debris information", MB_YESNO) == IDYES;
}

void ShowMeshPassFailure(MeshPassResult result) {
  switch (result) {
    case MeshPassResult::Completed:
      break;
    case MeshPassResult::BadFaceBlockSize:
      MessageBoxA(nullptr, "Non-standard face block size found, i'm bailing out to avoid problems!",
                  "Error", MB_ICONERROR);
      break;
    case MeshPassResult::TooManyVertices:
      MessageBoxA(nullptr, "Too many vertices!", "Error!", MB_OK);
      break;
    case MeshPassResult::BadObjectData:
      MessageBoxA(nullptr, "Damaged object data found, i'm bailing out to avoid problems!", "Error",
                  MB_ICONERROR);
      break;
  }
}

void ShowOutOfMemory() {
  MessageBoxA(nullptr, "Not enough memory to import this file!", "Error", MB_ICONERROR);
}

}  // namespace convert
