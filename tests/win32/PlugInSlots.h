// The plug-in object as an MSVC-built host sees it: a pointer to a vtable
// whose slots are called with thiscall (this in ECX, arguments on the stack,
// popped by the callee). Nothing here knows our C++ classes. The 64-bit
// build of the tests, for machines that run no 32-bit program, calls the
// same slots with the x64 convention (this in RCX, arguments in RDX and R8,
// the stack the caller's).
#pragma once

#include <cstdint>

#include "host/zkModelLib.h"

namespace tests {

// The vtable slots the host uses.
enum class Slot : int { DeletingDestructor = 0, Kind = 1, Title = 2, Run = 3 };

struct SlotCall {
  // EAX (RAX) after the call; of a slot returning int, the low 32 bits.
  std::uintptr_t result = 0;
  // ESP after the call minus ESP before the arguments were pushed: 0 when the
  // callee popped exactly its arguments, as thiscall requires. In the 64-bit
  // build RSP after the call minus RSP at it, which the callee must keep.
  std::int32_t stackImbalance = 0;
};

// Calls slot `slot` of `object` with `argCount` (at most 2) pointer-sized
// arguments; in the 32-bit build from a stack that is deliberately not
// 16-byte aligned (the host promises 4).
SlotCall CallSlot(void* object, Slot slot, const std::uintptr_t* args, std::uint32_t argCount);

// The operations, each checking nothing itself.
SlotCall CallKind(void* object);
SlotCall CallTitle(void* object);
SlotCall CallRun(void* object, zkModel model);
SlotCall CallDeletingDestructor(void* object, std::uint32_t flags);

}  // namespace tests
