/*
 * Passes the arguments, program name included, to RunCommandLine as they came.
 */
#include "CommandLine.h"

int main(int argc, char** argv) {
  return shpconv::RunCommandLine(std::vector<std::string>(argv, argv + argc));
}
