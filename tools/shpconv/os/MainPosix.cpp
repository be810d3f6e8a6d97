#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "CommandLine.h"

namespace {

// A descriptor 0, 1 or 2 that the caller left closed would be the next file
// opened (a temporary, an output), and stderr's lines would land in it:
// each is given /dev/null first.
void OpenClosedStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    // The lowest free number is taken: this one, unless /dev/null is not there.
    if (opened >= 0 && opened != descriptor) close(opened);
  }
}

}  // namespace

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  return shpconv::RunCommandLine(std::vector<std::string>(argv, argv + argc));
}
