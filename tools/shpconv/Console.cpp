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

// The first `letters` letters of UTF-8 `text`.
std::string FirstLetters(const std::string& text, std::size_t letters) {
  std::size_t end = 0;
  for (std::size_t count = 0; end < text.size(); ++end) {
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && count++ == letters) break;
  }
  return text.substr(0, end);
}

}  // namespace

std::string EscapedControls(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

void WriteWithoutMemory(std::FILE* stream, std::initializer_list<const char*> parts) noexcept {
  for (const char* part : parts) std::fputs(part, stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

Console::Console(std::FILE* stream, std::FILE* results, bool showProgress)
    : stream_(stream),
      results_(results),
      progressAllowed_(showProgress && os::IsTerminal(stream)) {}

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

void Console::Write(std::FILE* stream, const std::string& text) {
  ClearProgress();
  // Both streams may show in one terminal or go to one file: each line
  // whole, in the order written.
  std::fflush(stream_);
  os::WriteText(stream, EscapedControls(text) + "\n");
  std::fflush(stream);
  if (!progress_.empty()) os::WriteText(stream_, progress_);
  std::fflush(stream_);
}

void Console::Line(const std::string& text) {
  Write(stream_, text);
}

void Console::Result(const std::string& text) {
  Write(results_, text);
}

void Console::LineWithoutMemory(std::initializer_list<const char*> parts) noexcept {
  // Only the escape code clears the line without a string of blanks.
  if (!progress_.empty() && os::TakesEscapeCodes(stream_)) std::fputs("\r\033[K", stream_);
  WriteWithoutMemory(stream_, parts);
  if (!progress_.empty() && os::TakesEscapeCodes(stream_)) std::fputs(progress_.c_str(), stream_);
  std::fflush(stream_);
}

void Console::Progress(const std::string& text) {
  if (!progressAllowed_) return;
  ClearProgress();
  // One line short of the console's width: a line that wrapped could not
  // be taken back from its start.
  const std::size_t width = os::ConsoleWidth(stream_);
  const std::string shown = EscapedControls(text);
  progress_ = width > 1 && LetterCount(shown) > width - 1 ? FirstLetters(shown, width - 1) : shown;
  os::WriteText(stream_, progress_);
  std::fflush(stream_);
}

void Console::EndProgress() {
  ClearProgress();
  progress_.clear();
  std::fflush(stream_);
}

}  // namespace shpconv
