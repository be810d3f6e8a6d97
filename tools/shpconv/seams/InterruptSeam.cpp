/*
 * Matches the reached point's name against an environment setting and passes a hit to
 * os::RaiseInterrupt.
 */
#include "seams/InterruptSeam.h"

#include <cstdlib>
#include <string>

#include "os/Os.h"

namespace shpconv {

void InterruptSeam(const char* point) {
  // Read once, at the first call; a later change goes unseen.
  static const char* const wanted = std::getenv("SHPCONV_TEST_INTERRUPT_AT");
  if (!wanted) return;
  const std::string value = wanted;
  const std::string name = point;
  if (value == name) os::RaiseInterrupt(false);
  if (value == name + ":term") os::RaiseInterrupt(true);
  if (value == name + ":both") {
    os::RaiseInterrupt(false);
    os::RaiseInterrupt(true);
  }
}

}  // namespace shpconv
