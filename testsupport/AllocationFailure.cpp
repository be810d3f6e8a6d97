#include "testsupport/AllocationFailure.h"

#include <cstdlib>

namespace testsupport {
namespace {
bool failing = false;
std::size_t failingFrom = 0;
std::size_t failingTo = 0;
// Allocations still allowed before the failure begins; none once it has.
std::size_t allowedFirst = 0;
}  // namespace

ScopedAllocationFailure::ScopedAllocationFailure(std::size_t fromBytes, std::size_t toBytes)
    : ScopedAllocationFailure(fromBytes, toBytes, 0) {}
ScopedAllocationFailure::ScopedAllocationFailure(std::size_t fromBytes, std::size_t toBytes,
                                                 std::size_t allowed) {
  failingFrom = fromBytes;
  failingTo = toBytes;
  allowedFirst = allowed;
  // Referenced so that the replaced operators must be in the binary.
  failing = kFailingOperatorNewLinked;
}
ScopedAllocationFailure::~ScopedAllocationFailure() {
  failing = false;
}
ScopedAllocationFailure ScopedAllocationFailure::After(std::size_t allowed) {
  return ScopedAllocationFailure(0, static_cast<std::size_t>(-1), allowed);
}
void ScopedAllocationFailure::Stop() {
  failing = false;
}

void* AllocateUnlessFailing(std::size_t size) noexcept {
  if (failing && allowedFirst > 0) {
    --allowedFirst;
  } else if (failing && size >= failingFrom && size <= failingTo) {
    return nullptr;
  }
  return std::malloc(size ? size : 1);
}

}  // namespace testsupport
