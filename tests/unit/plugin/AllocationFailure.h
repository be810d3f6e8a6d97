// Makes the process's allocations fail on request, to reach the code that
// handles memory running out. While a ScopedAllocationFailure lives, every
// global operator new throws std::bad_alloc (the nothrow form yields null).
// The replaced operators take memory from malloc otherwise, so the test
// binary behaves as before.
#pragma once

namespace testing_support {

class ScopedAllocationFailure {
 public:
  ScopedAllocationFailure();
  ~ScopedAllocationFailure();
  ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
  ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;

  // Ends the failure early (allocations succeed again).
  static void Stop();
};

}  // namespace testing_support
