// The dialogs of a run, through platform/'s Win32 calls. Outside the host
// no one sits at them: fileimport/RecordingPrompt.cpp is the stand-in that
// answers them, the open-file dialog with the face's input and the debris
// question with its answer, and records every other box.
#include "convert/ImportPrompts.h"

#include <cstddef>

#include "convert/ImportMessages.h"
#include "platform/Win32Api.h"

namespace convert {
namespace {

// The request's size as the original dialog structure had it, up to its
// lpTemplateName, without the fields later Windows versions appended; every
// Windows accepts it. 76 bytes in the 32-bit DLL.
constexpr DWORD kOpenFileNameSize =
    static_cast<DWORD>(offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR));

#if defined(__i386__)
// The dialog reads the request at these offsets, whichever header declared it.
static_assert(kOpenFileNameSize == 76, "the original request is 76 bytes");
static_assert(offsetof(OPENFILENAMEA, lStructSize) == 0, "lStructSize");
static_assert(offsetof(OPENFILENAMEA, hwndOwner) == 4, "hwndOwner");
static_assert(offsetof(OPENFILENAMEA, hInstance) == 8, "hInstance");
static_assert(offsetof(OPENFILENAMEA, lpstrFilter) == 12, "lpstrFilter");
static_assert(offsetof(OPENFILENAMEA, lpstrCustomFilter) == 16, "lpstrCustomFilter");
static_assert(offsetof(OPENFILENAMEA, nMaxCustFilter) == 20, "nMaxCustFilter");
static_assert(offsetof(OPENFILENAMEA, nFilterIndex) == 24, "nFilterIndex");
static_assert(offsetof(OPENFILENAMEA, lpstrFile) == 28, "lpstrFile");
static_assert(offsetof(OPENFILENAMEA, nMaxFile) == 32, "nMaxFile");
static_assert(offsetof(OPENFILENAMEA, lpstrFileTitle) == 36, "lpstrFileTitle");
static_assert(offsetof(OPENFILENAMEA, nMaxFileTitle) == 40, "nMaxFileTitle");
static_assert(offsetof(OPENFILENAMEA, lpstrInitialDir) == 44, "lpstrInitialDir");
static_assert(offsetof(OPENFILENAMEA, lpstrTitle) == 48, "lpstrTitle");
static_assert(offsetof(OPENFILENAMEA, Flags) == 52, "Flags");
static_assert(offsetof(OPENFILENAMEA, nFileOffset) == 56, "nFileOffset");
static_assert(offsetof(OPENFILENAMEA, nFileExtension) == 58, "nFileExtension");
static_assert(offsetof(OPENFILENAMEA, lpstrDefExt) == 60, "lpstrDefExt");
static_assert(offsetof(OPENFILENAMEA, lCustData) == 64, "lCustData");
static_assert(offsetof(OPENFILENAMEA, lpfnHook) == 68, "lpfnHook");
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) == 72, "lpTemplateName");
#endif

}  // namespace

bool AskForShpFile(char (&path)[kDialogPathCapacity]) {
  // The dialog reads this buffer as its initial file name, so it must start as an empty string.
  path[0] = '\0';
  OPENFILENAMEA request = {};
  request.lStructSize = kOpenFileNameSize;
  request.lpstrFilter = kOpenDialogFilter;
  // With no custom filter set, index 0 selects the first pair, *.shp.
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
  // A box that fails to show returns 0, which counts as No, so debris is then kept.
  return MessageBoxA(nullptr, kDebrisQuestionText, kDebrisQuestionCaption, MB_YESNO) == IDYES;
}

void ShowMeshPassFailure(MeshPassResult result) {
  // There is no default: a result added to the enum shows no box until it gets a case here.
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
