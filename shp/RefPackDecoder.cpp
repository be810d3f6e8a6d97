// DecodeBlock: the RefPack command stream, checked command by command.
//
// Each command is checked whole before any of it is written: its command
// bytes and literals against the input left, its output against the room
// left, and its distance against what has been written. A command that fails
// writes nothing and ends the decode incomplete, so the output count always
// covers whole commands.
//
// Most commands are short, so the work per command matters more than the
// work per byte. While both buffers have a wide margin left, a fast loop
// needs no room checks and moves bytes in fixed 4-, 8- or 16-byte steps,
// writing up to 15 bytes of scratch past a command's end that later commands
// overwrite. Near either end a checked loop finishes the stream with exact
// copies. Both loops take their commands from the one ParseCommand.
#include <cstdint>
#include <cstring>

#include "shp/ShpFile.h"
#include "shp/ShpLayout.h"

namespace shp {

// Both loops parse through one function and must not pay a call for it.
#if defined(__GNUC__)
#define SHP_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define SHP_ALWAYS_INLINE inline
#endif

namespace {

namespace form = shp::compressed_command;

enum class Form { Reference, LiteralRun, Stop };

struct Command {
  Form form = Form::Stop;
  std::size_t commandBytes = 1;
  std::size_t literals = 0;
  std::size_t length = 0;    // bytes copied from earlier output
  std::size_t distance = 0;  // 1 names the byte written last
};

constexpr std::size_t kWide = 16;
// Margins of the fast loop: a whole command with its literals and the widest
// overshoot of a copy fit in what is left.
constexpr std::size_t kInputMargin = form::kMaxCommandBytes + form::kMaxLiteralRun + kWide;
constexpr std::size_t kOutputMargin = form::kMaxLiteralRun + form::kMaxLongLength + kWide;

// Decodes the command at `p`, of which kMaxCommandBytes bytes can be read.
// Only the bytes of the command's own form are used.
SHP_ALWAYS_INLINE Command ParseCommand(const std::uint8_t* p) {
  Command c;
  const unsigned b0 = p[0];
  if (b0 < form::kMediumReference) {
    c.form = Form::Reference;
    c.commandBytes = 2;
    c.literals = b0 & 0x03;
    c.length = ((b0 >> 2) & 0x07) + form::kMinShortLength;
    c.distance = (((b0 >> 5) & 0x03) << 8 | p[1]) + form::kMinDistance;
  } else if (b0 < form::kLongReference) {
    c.form = Form::Reference;
    c.commandBytes = 3;
    c.literals = p[1] >> 6;
    c.length = (b0 & 0x3F) + form::kMinMediumLength;
    c.distance = ((p[1] & 0x3Fu) << 8 | p[2]) + form::kMinDistance;
  } else if (b0 < form::kLiteralRun) {
    c.form = Form::Reference;
    c.commandBytes = 4;
    c.literals = b0 & 0x03;
    c.length = (((b0 >> 2) & 0x03) << 8 | p[3]) + form::kMinLongLength;
    c.distance = (((b0 >> 4) & 0x01) << 16 | unsigned{p[1]} << 8 | p[2]) + form::kMinDistance;
  } else if (b0 < form::kStop) {
    c.form = Form::LiteralRun;
    c.literals = ((b0 & 0x1F) + 1) * 4;
  } else {
    c.form = Form::Stop;
    c.literals = b0 & 0x03;
  }
  return c;
}

inline void Copy4(std::uint8_t* to, const std::uint8_t* from) {
  std::memcpy(to, from, 4);
}
inline void Copy8(std::uint8_t* to, const std::uint8_t* from) {
  std::memcpy(to, from, 8);
}
inline void Copy16(std::uint8_t* to, const std::uint8_t* from) {
  std::memcpy(to, from, 16);
}

// Appends `count` bytes that start `distance` bytes back from `to`, as the
// one-byte-at-a-time reading of a copy gives them: a distance below the
// count repeats the last `distance` bytes. May write up to 15 bytes past
// to + count. A wide step reads only bytes that lie before its own
// destination, so everything it reads is already final.
inline void CopyMatchWide(std::uint8_t* to, std::size_t distance, std::size_t count) {
  const std::uint8_t* from = to - distance;
  if (distance >= 8) {
    // Two steps without a test cover the copies of up to 16 bytes, which
    // are nearly all of them.
    Copy8(to, from);
    Copy8(to + 8, from + 8);
    if (count > 16) {
      for (std::size_t i = 16; i < count; i += 8) Copy8(to + i, from + i);
    }
  } else {
    // The first eight bytes one at a time lay down the repeating pattern;
    // after that a whole number of periods, at least eight bytes back, holds
    // the same bytes, so the rest moves in 8-byte steps.
    static constexpr std::uint8_t kPeriod[8] = {0, 8, 8, 9, 8, 10, 12, 14};
    for (std::size_t i = 0; i < 8; ++i) to[i] = from[i];
    const std::size_t period = kPeriod[distance];
    for (std::size_t i = 8; i < count; i += 8) Copy8(to + i, to + i - period);
  }
}

// The same copy, exact to the byte, for the end of the output.
inline void CopyMatchExact(std::uint8_t* to, std::size_t distance, std::size_t count) {
  const std::uint8_t* from = to - distance;
  if (distance >= count) {
    std::memcpy(to, from, count);
  } else {
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
  }
}

// Decodes commands while `in` is before `inFastEnd` and `out` before
// `outFastEnd`, which leave the margins above. Stops before a stop command
// or, when `kCheckDistance`, before a copy that reaches before `output`;
// returns false when it stopped for either, leaving them to the checked loop.
template <bool kCheckDistance>
inline bool DecodeFast(const std::uint8_t*& inRef, std::uint8_t*& outRef,
                       const std::uint8_t* inFastEnd, const std::uint8_t* outFastEnd,
                       const std::uint8_t* output) {
  const std::uint8_t* in = inRef;
  std::uint8_t* out = outRef;
  bool reachedEnd = true;
  while (in < inFastEnd && out < outFastEnd) {
    const Command c = ParseCommand(in);
    if (c.form == Form::LiteralRun) {
      Copy16(out, in + 1);
      for (std::size_t i = 16; i < c.literals; i += 16) Copy16(out + i, in + 1 + i);
      out += c.literals;
      in += 1 + c.literals;
      continue;
    }
    if (c.form == Form::Stop ||
        (kCheckDistance && c.distance > static_cast<std::size_t>(out - output) + c.literals)) {
      reachedEnd = false;
      break;
    }
    in += c.commandBytes;
    Copy4(out, in);
    out += c.literals;
    in += c.literals;
    CopyMatchWide(out, c.distance, c.length);
    out += c.length;
  }
  inRef = in;
  outRef = out;
  return reachedEnd;
}

}  // namespace

DecodeResult ShpFile::DecodeBlock(const std::uint8_t* input, std::size_t inputLength,
                                  std::uint8_t* output, std::size_t outputCapacity) noexcept {
  namespace header = shp::compressed_header;
  DecodeResult result;
  if (!input || inputLength < header::kBytes) return result;
  // The count is 32 bits wide; no real output comes near that.
  if (outputCapacity > UINT32_MAX) outputCapacity = UINT32_MAX;

  // Flags, signature, three extra bytes when flag bit 0 is set, and the
  // 24-bit length, which the decoder does not need.
  const std::size_t headerBytes =
      (input[header::kFlags] & header::kExtraBytesFlag) ? header::kExtendedBytes : header::kBytes;
  if (headerBytes > inputLength) return result;
  const std::uint8_t* in = input + headerBytes;
  const std::uint8_t* const inEnd = input + inputLength;
  std::uint8_t* out = output;
  std::uint8_t* const outEnd = output + outputCapacity;

  // The fast loops run while a whole command with its literals, and the
  // widest scratch write, fit in what is left of both buffers. Once the
  // output holds more than the longest distance, no distance can reach
  // before its start, and the second loop leaves that test out.
  if (inputLength - headerBytes > kInputMargin && outputCapacity > kOutputMargin) {
    const std::uint8_t* const inFastEnd = inEnd - kInputMargin;
    std::uint8_t* const outFastEnd = outEnd - kOutputMargin;
    std::uint8_t* const outNearEnd = outputCapacity - kOutputMargin > form::kMaxLongDistance
                                         ? output + form::kMaxLongDistance
                                         : outFastEnd;
    if (DecodeFast<true>(in, out, inFastEnd, outNearEnd, output)) {
      DecodeFast<false>(in, out, inFastEnd, outFastEnd, output);
    }
  }

  while (in < inEnd) {
    const std::size_t inputLeft = static_cast<std::size_t>(inEnd - in);
    // The command is parsed from a copy, so that near the end of the input
    // it reads no byte past it; a command longer than what is left ends here.
    std::uint8_t bytes[form::kMaxCommandBytes] = {};
    std::memcpy(bytes, in, inputLeft < sizeof bytes ? inputLeft : sizeof bytes);
    const Command c = ParseCommand(bytes);
    if (c.commandBytes > inputLeft || c.literals > inputLeft - c.commandBytes) break;
    const std::size_t room = static_cast<std::size_t>(outEnd - out);
    if (c.literals > room || c.length > room - c.literals) {
      result.outputFull = true;
      break;
    }
    if (c.distance > static_cast<std::size_t>(out - output) + c.literals) break;
    if (c.literals > 0) std::memcpy(out, in + c.commandBytes, c.literals);
    out += c.literals;
    in += c.commandBytes + c.literals;
    if (c.form == Form::Stop) {
      result.complete = true;
      break;
    }
    CopyMatchExact(out, c.distance, c.length);
    out += c.length;
  }
  result.outputCount = static_cast<std::uint32_t>(out - output);
  return result;
}

}  // namespace shp
