// The host's plug-in interface. The host keeps the object that
// CreatePlugIn returns, may ask Kind and Title at any time, calls Run for
// each import and deletes the object at the end. Its virtual slots, in this
// order: the destructor, Kind, Title, Run.
#pragma once

#include "host/zkModelLib.h"

class PlugIn {
 public:
#if defined(SHP_MSVC_ABI)
  // The host was built with Microsoft's compiler, whose vtable has one slot
  // for the destructor: a deleting destructor that destroys the object and,
  // when bit 0 of `flags` is set, frees its memory; it returns the object's
  // address. GCC would give a virtual destructor two slots and shift Kind.
  virtual void* DeletingDestructor(unsigned int flags) noexcept = 0;
#else
  virtual ~PlugIn() = default;
#endif
  virtual int Kind() noexcept = 0;
  virtual const char* Title() noexcept = 0;
  // Returns 0 or -1.
  virtual int Run(zkModel model) noexcept = 0;

#if defined(SHP_MSVC_ABI)
 protected:
  // Only DeletingDestructor destroys an object.
  ~PlugIn() = default;
#endif
};
