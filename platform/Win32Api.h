// The few Win32 calls the plug-in makes. The DLL build (SHP_REAL_WIN32)
// takes them from the system; every other build gets our stand-in with the
// same names and meaning, whose dialogs go to a replaceable PromptHandler.
#pragma once

#if defined(SHP_REAL_WIN32)

#include <windows.h>
// windows.h must come first.
#include <commdlg.h>

#else

#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using LPARAM = std::intptr_t;
using HWND = void*;
using HINSTANCE = void*;
using LPCSTR = const char*;
using LPSTR = char*;

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

// The open-file request in its original 76-byte (32-bit) layout: the fields
// in the order the dialog reads them. Pointers are native-sized here.
struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
};

// Shows a modal box; returns the pressed button (IDOK, IDYES, IDNO ...).
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
// Asks for a file; nonzero with request->lpstrFile filled, zero on cancel.
BOOL GetOpenFileNameA(OPENFILENAMEA* request);
// Deletes a file; nonzero on success.
BOOL DeleteFileA(LPCSTR path);
// Formats like the real call: at most 1024 characters with the NUL.
int wsprintfA(LPSTR buffer, LPCSTR format, ...);

#endif
