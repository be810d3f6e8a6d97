// The library's load and unload entry. The plug-in keeps no per-process or
// per-thread state, so there is nothing to set up or release for any reason,
// and every call reports success.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}
