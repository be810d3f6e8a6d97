// The dialogs of a run, through platform/'s Win32 calls. Outside the host
// no one sits at them: fileimport/RecordingPrompt.cpp is the stand-in that
// answers them, the open-file dialog with the face's input and the debris
// question with its answer, and records every other box.
#include "convert/ImportPrompts.h"

#include "convert/ImportMessages.h"
#include "platform/Win32Api.h"

namespace convert {
namespace {

// The request's size as the original dialog structure had it, without the
// fields later Windows versions appended; every Windows accepts it.
constexpr DWORD kOpenFileNameSize = 76;

}  // namespace

bool AskForShpFile(char (&path)[kDialogPathCapacity]) {
  path[0] = '\0';
  OPENFILENAMEA request = {};
  request.lStructSize = kOpenFileNameSize;
  request.lpstrFilter = kOpenDialogFilter;
  request.nFilterIndex = 0;
  request.lpstrFile = path;
  request.nMaxFile = static_cast<DWORD>(kDialogPathCapacity);
  request.lpstrTitle = kOpenDialogTitle;
  request.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  request.lpstrDefExt = kOpenDialogDefaultExtension;
  if (GetOpenFileNameA(&request) == 0) return false;
  path[kDialogPathCapacity - 1] = '\0';  // whatever the dialog left there
  return true;
}

bool AskDropDebris() {
  return MessageBoxA(nullptr, kDebrisQuestionText, kDebrisQuestionCaption, MB_YESNO) == IDYES;
}

void ShowMeshPassFailure(MeshPassResult result) {
  switch (result) {
    case MeshPassResult::Completed:
      break;
    case MeshPassResult::BadFaceBlockSize:
      MessageBoxA(nullptr, kBadFaceBlockSizeText, kErrorCaption, MB_ICONERROR);
      break;
    case MeshPassResult::TooManyVertices:
      MessageBoxA(nullptr, kTooManyVerticesText, kTooManyVerticesCaption, MB_OK);
      break;
    case MeshPassResult::BadObjectData:
      MessageBoxA(nullptr, kBadObjectDataText, kErrorCaption, MB_ICONERROR);
      break;
  }
}

void ShowOutOfMemory() {
  MessageBoxA(nullptr, kOutOfMemoryText, kErrorCaption, MB_ICONERROR);
}

}  // namespace convert
