// Whether an address lies in a block of the C runtime's heap that is in use:
// the DLL allocates its object there through operator new, and must give it
// back there.
#pragma once

#include <malloc.h>

namespace tests {

enum class HeapBlockState { InUse, Free, NotInHeap };

inline HeapBlockState StateOfBlockHolding(const void* address) {
  const char* target = static_cast<const char*>(address);
  _HEAPINFO entry = {};
  while (_heapwalk(&entry) == _HEAPOK) {
    const char* start = reinterpret_cast<const char*>(entry._pentry);
    if (target >= start && target < start + entry._size) {
      return entry._useflag == _USEDENTRY ? HeapBlockState::InUse : HeapBlockState::Free;
    }
  }
  return HeapBlockState::NotInHeap;
}

}  // namespace tests
