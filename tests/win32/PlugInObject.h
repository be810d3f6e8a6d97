// One plug-in object made by the DLL's CreatePlugIn and driven only through
// its raw vtable slots. On destruction it checks what a host relies on at
// the end of the object's life (Kind and Title unchanged, every call
// balanced) and deletes it through slot 0 with flag 1, checking that the
// memory went back to the heap.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "HeapBlocks.h"
#include "HostSession.h"
#include "PlugInSlots.h"

namespace tests {

constexpr char kTitle[] = "Quivermoth SHP...";

class PlugInObject {
 public:
  PlugInObject() {
    const PlugInLibrary& library = LoadPlugInLibrary();
    if (!library.error.empty()) {
      ADD_FAILURE() << library.error;
      return;
    }
    object_ = library.createPlugIn();
    if (!object_) {
      ADD_FAILURE() << "CreatePlugIn returned null";
      return;
    }
    const SlotCall title = CallTitle(object_);
    title_ = reinterpret_cast<const char*>(title.result);
    EXPECT_EQ(title.stackImbalance, 0);
    EXPECT_STREQ(title_, kTitle);
    ExpectKind();
  }

  ~PlugInObject() {
    if (!object_) return;
    ExpectKind();
    const SlotCall title = CallTitle(object_);
    EXPECT_EQ(reinterpret_cast<const char*>(title.result), title_);
    EXPECT_STREQ(title_, kTitle);
    EXPECT_EQ(StateOfBlockHolding(object_), HeapBlockState::InUse);
    const SlotCall destroyed = CallDeletingDestructor(object_, 1);
    EXPECT_EQ(destroyed.stackImbalance, 0);
    EXPECT_NE(StateOfBlockHolding(object_), HeapBlockState::InUse);
  }

  PlugInObject(const PlugInObject&) = delete;
  PlugInObject& operator=(const PlugInObject&) = delete;

  bool ok() const { return object_ != nullptr; }
  void* address() const { return object_; }
  const char* title() const { return title_; }

  // Run through slot 3; the call must pop its argument, as thiscall does.
  int Run(zkModel model) {
    const SlotCall run = CallRun(object_, model);
    EXPECT_EQ(run.stackImbalance, 0) << "Run did not pop its argument";
    return static_cast<int>(run.result);
  }

 private:
  void ExpectKind() {
    const SlotCall kind = CallKind(object_);
    EXPECT_EQ(static_cast<int>(kind.result), 1);
    EXPECT_EQ(kind.stackImbalance, 0);
  }

  void* object_ = nullptr;
  const char* title_ = nullptr;
};

}  // namespace tests
