// Makes the process's allocations fail on request, to reach the code that
// handles memory running out. While a ScopedAllocationFailure lives, every
// global operator new throws std::bad_alloc (the nothrow form yields null),
// or only those of at least `fromBytes` bytes, so that a test can starve one
// large buffer and leave the small allocations of error handling alone; with
// `toBytes` too, only those of `fromBytes` to `toBytes` bytes, so that a
// test can starve the one allocation of a size no other has.
//
// The switch lives here; the replaced operators are in FailingOperatorNew.cpp,
// the object library test_support_failing_new, which only the binaries that
// want them link. They take memory from malloc while no failure is asked for,
// so such a binary behaves as before. A binary that uses this class without
// them does not link (see kFailingOperatorNewLinked), rather than running
// tests whose allocations never fail.
#pragma once

#include <cstddef>

namespace testsupport {

class ScopedAllocationFailure {
 public:
  explicit ScopedAllocationFailure(std::size_t fromBytes = 0,
                                   std::size_t toBytes = static_cast<std::size_t>(-1));
  ~ScopedAllocationFailure();
  ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
  ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;

  // Lets the next `allowed` allocations succeed and fails every one after
  // them, whatever its size: stepping `allowed` up from 0 makes each
  // allocation of a piece of code in turn the one that fails.
  static ScopedAllocationFailure After(std::size_t allowed);

  // Ends the failure early (allocations succeed again).
  static void Stop();

 private:
  ScopedAllocationFailure(std::size_t fromBytes, std::size_t toBytes, std::size_t allowed);
};

// What the replaced operators call: null while a failure is asked for,
// otherwise malloc's memory (at least one byte).
void* AllocateUnlessFailing(std::size_t size) noexcept;

// Defined in FailingOperatorNew.cpp only.
extern const bool kFailingOperatorNewLinked;

}  // namespace testsupport
