// The global operator new and delete, replaced for the binaries that make
// allocations fail on request (see AllocationFailure.h). Built as an object
// library: from a static archive this file would only be pulled in by
// whichever binary happened to need operator new first.
#include <cstdlib>
#include <new>

#include "testsupport/AllocationFailure.h"

namespace testsupport {
extern const bool kFailingOperatorNewLinked = true;
}  // namespace testsupport

using testsupport::AllocateUnlessFailing;

void* operator new(std::size_t size) {
  if (void* memory = AllocateUnlessFailing(size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* memory = AllocateUnlessFailing(size)) return memory;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateUnlessFailing(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateUnlessFailing(size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
