/*
 * Routes the global operator new forms through one malloc-backed function that yields null while a
 * shared flag is set; the throwing forms turn that null into std::bad_alloc. Scope objects set and
 * clear the flag.
 */
#include "unit/plugin/AllocationFailure.h"

#include <cstdlib>
#include <new>

namespace {
bool failing = false;

void* Allocate(std::size_t size) noexcept {
  if (failing) return nullptr;
  // malloc(0) may return null, which the callers would take for failure, so a request for 0 bytes
  // asks for 1.
  return std::malloc(size ? size : 1);
}
}  // namespace

namespace testing_support {

ScopedAllocationFailure::ScopedAllocationFailure() {
  failing = true;
}
ScopedAllocationFailure::~ScopedAllocationFailure() {
  failing = false;
}
void ScopedAllocationFailure::Stop() {
  failing = false;
}

}  // namespace testing_support

void* operator new(std::size_t size) {
  if (void* memory = Allocate(size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* memory = Allocate(size)) return memory;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
// Freeing ignores the flag, so memory obtained before a failure scope can be released inside it.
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
