/*
 * Joins process id, counter and clock into one name part; the counter is atomic, so threads
 * calling together get different numbers.
 */
#include <windows.h>

#include <atomic>

#include "fileimport/UniqueName.h"

namespace fileimport {

std::wstring UniqueNameSuffix() {
  static std::atomic<unsigned> counter{0};
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) + L"-" +
         std::to_wstring(static_cast<unsigned long long>(now.QuadPart) % 1000000007ULL);
}

}  // namespace fileimport
