#include "testsupport/AllocationFailure.h"

#include <cstdlib>

namespace testsupport {
namespace {
bool failing = false;
std::size_t failingFrom = 0;
std::size_t failingTo = 0;
}  // namespace

ScopedAllocationFailure::ScopedAllocationFailure(std::size_t fromBytes, std::size_t toBytes) {
  failingFrom = fromBytes;
  failingTo = toBytes;
  // Referenced so that the replaced operators must be in the binary.
  failing = kFailingOperatorNewLinked;
}
ScopedAllocationFailure::~ScopedAllocationFailure() {
  failing = false;
}
void ScopedAllocationFailure::Stop() {
  failing = false;
}

void* AllocateUnlessFailing(std::size_t size) noexcept {
  if (failing && size >= failingFrom && size <= failingTo) return nullptr;
  return std::malloc(size ? size : 1);
}

}  // namespace testsupport
