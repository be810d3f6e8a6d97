#include "Console.h"

#include "os/Os.h"

namespace shpconv {

Console::Console(std::FILE* stream, bool showProgress)
    : stream_(stream), progressAllowed_(showProgress && os::IsTerminal(stream)) {}

Console::~Console() {
  EndProgress();
}

void Console::ClearProgress() {
  if (!progress_.empty()) std::fputs("\r\033[K", stream_);
}

void Console::Line(const std::string& text) {
  ClearProgress();
  std::fputs(text.c_str(), stream_);
  std::fputc('\n', stream_);
  if (!progress_.empty()) std::fputs(progress_.c_str(), stream_);
  std::fflush(stream_);
}

void Console::Progress(const std::string& text) {
  if (!progressAllowed_) return;
  ClearProgress();
  progress_ = text;
  std::fputs(progress_.c_str(), stream_);
  std::fflush(stream_);
}

void Console::EndProgress() {
  ClearProgress();
  progress_.clear();
  std::fflush(stream_);
}

}  // namespace shpconv
