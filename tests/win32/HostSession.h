// What the test host holds: QuivermothShp.dll loaded from beside the test
// program, as the host loads it, and models of our zkModelLib.dll.
#pragma once

#include <windows.h>

#include <string>

#include "TestModelExports.h"

namespace tests {

struct PlugInLibrary {
  HMODULE module = nullptr;
  // CreatePlugIn as exported: cdecl, no arguments, the object's address.
  using Factory = void*(__cdecl*)();
  Factory createPlugIn = nullptr;
  std::string error;  // why it could not be loaded, or empty
};

// Loaded once per process with LoadLibraryA; never unloaded.
const PlugInLibrary& LoadPlugInLibrary();

// The directory of the test program, with a trailing backslash.
std::string ProgramDirectory();

// A model of ours that the plug-in imports into.
class TestModel {
 public:
  explicit TestModel(bool keepCallLog = true) : handle_(zkTest_CreateModel(keepCallLog)) {}
  ~TestModel() { zkTest_DestroyModel(handle_); }
  TestModel(const TestModel&) = delete;
  TestModel& operator=(const TestModel&) = delete;

  zkModel handle() const { return handle_; }
  int CallCount() const { return zkTest_CallCount(handle_); }
  // See zkTest_Describe.
  std::string Describe() const;
  bool WriteObj(const std::string& objPath, const std::string& mtlPath,
                const std::string& mtlName) const {
    return zkTest_WriteObj(handle_, objPath.c_str(), mtlPath.c_str(), mtlName.c_str()) == 1;
  }

 private:
  zkModel handle_;
};

}  // namespace tests
