/*
 * Turns 8-bit names into UTF-8 and file names into URI references, keeping no state between calls.
 * A text is judged as a whole: one bad sequence makes TextAsUtf8 read every byte as Latin-1, the
 * valid sequences included.
 */
#include "writers/GltfText.h"

namespace writers {
namespace {

bool IsValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned long codePoint = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      codePoint = lead & 0x07;
    } else {
      return false;
    }
    // Rejects a sequence cut off by the end of the text before its bytes are read; i is below the
    // size, so the subtraction cannot wrap.
    if (length > text.size() - i) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static const unsigned long kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 AF, for example, decode to 0x2F, below the 0x80 that two bytes must reach.
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

std::string TextAsUtf8(const std::string& text) {
  if (IsValidUtf8(text)) return text;
  return Latin1AsUtf8(text);
}

// Does not test its input, so text that is UTF-8 already gets encoded a second time.
std::string Latin1AsUtf8(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // The top two bits go in the lead byte, the low six in the next: E9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

std::string FileNameAsUri(const std::string& fileName) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : fileName) {
    // Where char is signed, a byte from 0x80 up would be negative and index outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                            byte == '_' || byte == '~';
    // "/" is encoded too, so the result stays a single path segment.
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace writers
