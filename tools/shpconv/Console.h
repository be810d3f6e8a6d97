// shpconv's output: result lines on one stream (stdout), message lines on
// another (stderr), and on a terminal a progress line on the messages'
// stream that each line clears first and that is drawn again after it.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

namespace shpconv {

// `text` with its control characters shown as escapes (\n, \t, \r, \xNN):
// a line break in a file name keeps its message on one line.
std::string EscapedControls(const std::string& text);

// For when memory has run out: writes `parts` one after the other as bytes,
// then a newline, and allocates nothing.
void WriteWithoutMemory(std::FILE* stream, std::initializer_list<const char*> parts) noexcept;

class Console {
 public:
  // `showProgress` allows the progress line; it is drawn only when `stream`
  // is a terminal.
  Console(std::FILE* stream, std::FILE* results, bool showProgress);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // One whole line of text (a notice, warning or error); the newline is
  // added.
  void Line(const std::string& text);
  // One whole line on the results' stream: what a file became, the count.
  void Result(const std::string& text);
  // Line, of `parts`, where memory has run out: nothing is allocated.
  void LineWithoutMemory(std::initializer_list<const char*> parts) noexcept;
  // Replaces the progress line (no-op off a terminal).
  void Progress(const std::string& text);
  // Removes the progress line.
  void EndProgress();

 private:
  void ClearProgress();

  void Write(std::FILE* stream, const std::string& text);

  std::FILE* stream_;
  std::FILE* results_;
  bool progressAllowed_;
  std::string progress_;
};

}  // namespace shpconv
