/*
 * Starts a child program, collects its output and translates its wait status into a ProcessResult.
 * Both entry points build the argument and environment arrays before forking, so the child has
 * little left to do before execve. RunProgram sends stdout and stderr to two temporary files and
 * reads them back once the child has been waited for. RunOnTerminal instead reads from a
 * pseudo-terminal until the child's side closes, and waits afterwards.
 */
#include "testsupport/ProcessRunner.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {

// Owns the environment strings that envp points into; argv points into the caller's args. Both
// must stay alive and unchanged until execve.
struct Command {
  std::vector<std::string> variables;
  std::vector<char*> argv, envp;
};

// argv and envp for execve: the current environment with `environment`
// put over it.
void Prepare(Command& command, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& environment) {
  // Inherited entries whose name is overridden are dropped, so each override appears once: with
  // PATH given, "PATH=/bin" is skipped here and the new value added below.
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    if (!environment.count(entry.substr(0, entry.find('=')))) command.variables.push_back(entry);
  }
  for (const auto& [name, value] : environment) command.variables.push_back(name + "=" + value);
  for (const std::string& arg : args) command.argv.push_back(const_cast<char*>(arg.c_str()));
  command.argv.push_back(nullptr);
  // The pointers are taken after the last string is added, because a growing vector moves its
  // strings and would leave earlier pointers dangling.
  for (const std::string& variable : command.variables) {
    command.envp.push_back(const_cast<char*>(variable.c_str()));
  }
  command.envp.push_back(nullptr);
}

void WaitFor(pid_t child, ProcessResult& result) {
  int status = 0;
  // After a failed fork the child is -1, so the result keeps its defaults: exit code -1 and signal
  // 0.
  if (child <= 0 || waitpid(child, &status, 0) != child) return;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

// Waits for `child` at most `seconds`, then kills it. Polls with a pause that
// grows from 0.1 ms, so a quick program is not held up.
void WaitWithin(pid_t child, double seconds, ProcessResult& result) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto pause = std::chrono::microseconds(100);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
      return;
    }
    if (done < 0 && errno != EINTR) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      result.timedOut = true;
      WaitFor(child, result);
      // The child may have exited by itself between the last poll and the kill; resetting the code
      // makes a timeout look the same either way.
      result.exitCode = -1;
      return;
    }
    std::this_thread::sleep_for(pause);
    // The pause doubles from 100 to 6400 microseconds, then stays at 10000.
    pause = std::min(pause * 2, std::chrono::microseconds(10000));
  }
}

std::string TempFile() {
  std::string pattern = "/tmp/tool-test-output-XXXXXX";
  // mkstemp replaces the X's in place, so the pattern becomes the path of the new file.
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
                         const std::map<std::string, std::string>& environment,
                         double timeoutSeconds) {
  // Output goes through files, not pipes, so a chatty program cannot block.
  const std::string outPath = TempFile(), errPath = TempFile();
  Command command;
  Prepare(command, args, environment);

  ProcessResult result;
  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
    const int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(command.argv[0], command.argv.data(), command.envp.data());
    // Reached when execve fails. _exit skips the exit handlers and stdio buffers copied from the
    // parent, and the caller sees exit code 127.
    _exit(127);
  }
  if (child > 0 && timeoutSeconds > 0) {
    WaitWithin(child, timeoutSeconds, result);
  } else {
    WaitFor(child, result);
  }
  result.out = ReadAndRemove(outPath);
  result.err = ReadAndRemove(errPath);
  return result;
}

ProcessResult RunOnTerminal(const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& environment,
                            unsigned short columns) {
  Command command;
  Prepare(command, args, environment);
  ProcessResult result;
  int terminal = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = columns;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, columns ? &size : nullptr);
  if (child == 0) {
    execve(command.argv[0], command.argv.data(), command.envp.data());
    _exit(127);
  }
  if (child < 0) return result;
  char buffer[4096];
  for (;;) {
    // Reading comes before waiting, since a child that fills the terminal's buffer would block and
    // never exit.
    const ssize_t count = read(terminal, buffer, sizeof buffer);
    if (count > 0) {
      result.out.append(buffer, static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child has closed its side
    }
  }
  close(terminal);
  WaitFor(child, result);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // "a\n\nb\n" gives "a", "" and "b": blank lines are kept, and a final newline adds no extra one.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace testsupport
