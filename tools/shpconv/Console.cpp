#include "Console.h"

#include "os/Os.h"

namespace shpconv {
namespace {

// The letters of UTF-8 `text`: the width of a progress line to blank out.
std::size_t LetterCount(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
  return count;
}

}  // namespace

Console::Console(std::FILE* stream, bool showProgress)
    : stream_(stream), progressAllowed_(showProgress && os::IsTerminal(stream)) {}

Console::~Console() {
  EndProgress();
}

void Console::ClearProgress() {
  if (progress_.empty()) return;
  if (os::TakesEscapeCodes(stream_)) {
    os::WriteText(stream_, "\r\033[K");
  } else {
    // A console without escape codes: blanks over the line, then back.
    os::WriteText(stream_, "\r" + std::string(LetterCount(progress_), ' ') + "\r");
  }
}

void Console::Line(const std::string& text) {
  ClearProgress();
  os::WriteText(stream_, text + "\n");
  if (!progress_.empty()) os::WriteText(stream_, progress_);
  std::fflush(stream_);
}

void Console::Progress(const std::string& text) {
  if (!progressAllowed_) return;
  ClearProgress();
  progress_ = text;
  os::WriteText(stream_, progress_);
  std::fflush(stream_);
}

void Console::EndProgress() {
  ClearProgress();
  progress_.clear();
  std::fflush(stream_);
}

}  // namespace shpconv
