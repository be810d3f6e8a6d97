// QuivermothShp.dll as the host finds it: loaded by LoadLibraryA, its one
// factory found by its undecorated name, and the object it makes laid out
// as an MSVC-built host expects (slot 0 the deleting destructor, then Kind,
// Title, Run, all thiscall).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "HeapBlocks.h"
#include "HostSession.h"
#include "PlugInObject.h"
#include "PlugInSlots.h"

namespace tests {
namespace {

TEST(PlugInLibrary, LoadsAndExportsCreatePlugInUnderItsPlainName) {
  const PlugInLibrary& library = LoadPlugInLibrary();
  ASSERT_EQ(library.error, "");
  EXPECT_EQ(GetProcAddress(library.module, "_CreatePlugIn"), nullptr);
  EXPECT_EQ(GetProcAddress(library.module, "CreatePlugIn@0"), nullptr);
}

TEST(PlugInObject, KindAndTitleThroughRawSlotsLeaveTheStackBalanced) {
#if defined(__x86_64__)
  // Each slot popping exactly its arguments is thiscall's, which 32-bit code
  // alone has: only the 32-bit DLL can show it.
  GTEST_SKIP() << "thiscall is 32-bit only: run where 32-bit programs run";
#endif
  PlugInObject plugIn;
  ASSERT_TRUE(plugIn.ok());
  for (int call = 0; call < 3; ++call) {
    EXPECT_EQ(CallKind(plugIn.address()).stackImbalance, 0);
    EXPECT_EQ(CallTitle(plugIn.address()).stackImbalance, 0);
  }
}

TEST(PlugInObject, KindAndTitleThroughRawSlotsAnswerTheSameEveryTime) {
  PlugInObject plugIn;
  ASSERT_TRUE(plugIn.ok());
  for (int call = 0; call < 3; ++call) {
    EXPECT_EQ(static_cast<std::uint32_t>(CallKind(plugIn.address()).result), 1u);
    EXPECT_EQ(reinterpret_cast<const char*>(CallTitle(plugIn.address()).result), plugIn.title());
  }
  EXPECT_EQ(std::strlen(plugIn.title()), 17u);
  // The title is the object's own array: it lies in the object's heap block.
  const char* object = static_cast<const char*>(plugIn.address());
  EXPECT_GT(plugIn.title(), object);
  EXPECT_EQ(StateOfBlockHolding(plugIn.title()), HeapBlockState::InUse);
  EXPECT_LT(plugIn.title() - object, static_cast<std::ptrdiff_t>(sizeof(void*) + 64));
}

TEST(PlugInObject, TwoObjectsHaveTitlesOfTheirOwn) {
  PlugInObject first;
  PlugInObject second;
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(first.address(), second.address());
  EXPECT_NE(first.title(), second.title());
  EXPECT_STREQ(second.title(), kTitle);
}

TEST(PlugInObject, Slot0WithFlag1DestroysAndFreesTheObject) {
  const PlugInLibrary& library = LoadPlugInLibrary();
  ASSERT_EQ(library.error, "");
  void* object = library.createPlugIn();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(StateOfBlockHolding(object), HeapBlockState::InUse);
  const SlotCall destroyed = CallDeletingDestructor(object, 1);
  EXPECT_EQ(destroyed.stackImbalance, 0);
  EXPECT_EQ(reinterpret_cast<void*>(destroyed.result), object);
  EXPECT_NE(StateOfBlockHolding(object), HeapBlockState::InUse);
}

TEST(PlugInObject, Slot0WithoutFlag1DestroysButKeepsTheMemory) {
  const PlugInLibrary& library = LoadPlugInLibrary();
  ASSERT_EQ(library.error, "");
  void* object = library.createPlugIn();
  ASSERT_NE(object, nullptr);
  const SlotCall destroyed = CallDeletingDestructor(object, 0);
  EXPECT_EQ(destroyed.stackImbalance, 0);
  // The caller owns the memory then, as with an object destroyed in place;
  // this test program simply keeps it.
  EXPECT_EQ(StateOfBlockHolding(object), HeapBlockState::InUse);
}

}  // namespace
}  // namespace tests
