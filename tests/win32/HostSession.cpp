/*
 * Locates and loads the plug-in DLL beside the test program, and reads a test model back as text.
 * The load happens on the first request, and its result, success or failure, is kept for later
 * callers.
 */
#include "HostSession.h"

namespace tests {

std::string ProgramDirectory() {
  char path[MAX_PATH] = "";
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string directory(path, length);
  // The + 1 keeps the separator, so a file name can be appended directly.
  return directory.substr(0, directory.find_last_of("\\/") + 1);
}

const PlugInLibrary& LoadPlugInLibrary() {
  static const PlugInLibrary library = [] {
    PlugInLibrary loaded;
    const std::string path = ProgramDirectory() + "QuivermothShp.dll";
    loaded.module = LoadLibraryA(path.c_str());
    if (!loaded.module) {
      loaded.error = "LoadLibraryA(" + path + ") failed, error " + std::to_string(GetLastError());
      return loaded;
    }
    loaded.createPlugIn = reinterpret_cast<PlugInLibrary::Factory>(
        reinterpret_cast<void*>(GetProcAddress(loaded.module, "CreatePlugIn")));
    if (!loaded.createPlugIn) loaded.error = "no export CreatePlugIn";
    return loaded;
  }();
  return library;
}

std::string TestModel::Describe() const {
  // The first call, without a buffer, returns the length without the terminator; a negative value
  // means there is no model to describe.
  const int length = zkTest_Describe(handle_, nullptr, 0);
  if (length < 0) return "<no model>";
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  zkTest_Describe(handle_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace tests
