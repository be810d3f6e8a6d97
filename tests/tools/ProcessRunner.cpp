/*
 * Runs a program to its end and returns its exit code with all it wrote to stdout and stderr. The
 * parent prepares the output files, arguments and environment, then forks; the child redirects its
 * streams and executes the program. The parent waits before it reads and deletes the files, so the
 * output is complete.
 */
#include "ProcessRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace tool_testing {
namespace {

std::string TempFile() {
  std::string pattern = "/tmp/tool-test-output-XXXXXX";
  const int descriptor = mkstemp(pattern.data());
  if (descriptor >= 0) close(descriptor);
  return pattern;
}

std::string ReadAndRemove(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unlink(path.c_str());
  return text;
}

}  // namespace

ProcessResult RunProgram(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& environment) {
  // Output goes through files, not pipes, so a chatty program cannot block.
  const std::string outPath = TempFile(), errPath = TempFile();
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    // An inherited variable that the caller overrides is left out, so with TMPDIR given, the child
    // sees just the new TMPDIR.
    if (!environment.count(entry.substr(0, entry.find('=')))) variables.push_back(entry);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  std::vector<char*> argv, envp;
  // These pointers borrow the strings' storage, so `args` and `variables` must stay unchanged
  // until execve.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  for (const std::string& variable : variables) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);

  ProcessResult result;
  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
    const int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
    // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
    // and flush a second time.
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  // A child ended by a signal has no exit status, so exitCode keeps its initial value.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  result.out = ReadAndRemove(outPath);
  result.err = ReadAndRemove(errPath);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline adds no empty line: "a\nb\n" gives two lines, and empty text none.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace tool_testing
