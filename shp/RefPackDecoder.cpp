// DecodeBlock: the RefPack command stream, checked command by command.
//
// Each command is checked whole before any of it is written: its command
// bytes and literals against the input left, its output against the room
// left and its distance against what has been written. A command that fails
// writes nothing and ends the decode incomplete, so the output count always
// covers whole commands only. The copies after the checks are unchecked and
// may write up to 15 bytes of scratch beyond the command's end while the
// output's capacity allows it; later commands overwrite that scratch.
#include <cstdint>
#include <cstring>

#include "shp/ShpFile.h"

namespace {

constexpr std::size_t kWide = 16;

inline void Copy16(std::uint8_t* to, const std::uint8_t* from) {
  std::memcpy(to, from, 16);
}
inline void Copy8(std::uint8_t* to, const std::uint8_t* from) {
  std::memcpy(to, from, 8);
}

// Appends `count` bytes of `from` at `to`; `inputSlack` and `outputSlack`
// say how many bytes may be touched from each.
inline void CopyLiterals(std::uint8_t* to, const std::uint8_t* from, std::size_t count,
                         std::size_t inputSlack, std::size_t outputSlack) {
  if (count <= 4 && inputSlack >= 4 && outputSlack >= 4) {
    std::memcpy(to, from, 4);
    return;
  }
  std::size_t rounded = (count + kWide - 1) & ~(kWide - 1);
  if (rounded <= inputSlack && rounded <= outputSlack) {
    for (std::size_t i = 0; i < count; i += kWide) Copy16(to + i, from + i);
    return;
  }
  std::memcpy(to, from, count);
}

// Appends `count` bytes that start `distance` bytes back from `to`, as a
// one-byte-at-a-time copy would: a distance below the count repeats the
// last `distance` bytes. `outputSlack` bytes may be written from `to`.
inline void CopyMatch(std::uint8_t* to, std::size_t distance, std::size_t count,
                      std::size_t outputSlack) {
  const std::uint8_t* from = to - distance;
  // A wide step reads only bytes that lie before its own destination, so it
  // reads what is already final.
  if (distance >= 16 && ((count + 15) & ~std::size_t{15}) <= outputSlack) {
    for (std::size_t i = 0; i < count; i += 16) Copy16(to + i, from + i);
  } else if (distance >= 8 && ((count + 7) & ~std::size_t{7}) <= outputSlack) {
    for (std::size_t i = 0; i < count; i += 8) Copy8(to + i, from + i);
  } else if (distance >= count) {
    std::memcpy(to, from, count);
  } else if (distance == 1) {
    std::memset(to, *from, count);
  } else {
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
  }
}

}  // namespace

DecodeResult ShpFile::DecodeBlock(const std::uint8_t* input, std::size_t inputLength,
                                  std::uint8_t* output, std::size_t outputCapacity) noexcept {
  DecodeResult result;
  if (!input || inputLength < 2) return result;
  // The count is 32 bits wide; no real output comes near that.
  if (outputCapacity > UINT32_MAX) outputCapacity = UINT32_MAX;

  // Flags, signature, three extra bytes when flag bit 0 is set, and the
  // 24-bit length, which the decoder does not need.
  std::size_t position = (input[0] & 0x01) ? 8 : 5;
  if (position > inputLength) return result;
  std::size_t written = 0;

  while (position < inputLength) {
    const std::size_t inputLeft = inputLength - position;
    const std::uint8_t* command = input + position;
    const unsigned b0 = command[0];
    std::size_t commandBytes;
    std::size_t literals;
    std::size_t copyLength = 0;
    std::size_t distance = 0;
    bool stop = false;
    if ((b0 & 0x80) == 0) {
      commandBytes = 2;
      if (inputLeft < commandBytes) break;
      const unsigned b1 = command[1];
      literals = b0 & 0x03;
      copyLength = ((b0 >> 2) & 0x07) + 3;
      distance = (((b0 >> 5) & 0x03) << 8 | b1) + 1;
    } else if ((b0 & 0x40) == 0) {
      commandBytes = 3;
      if (inputLeft < commandBytes) break;
      const unsigned b1 = command[1];
      const unsigned b2 = command[2];
      literals = b1 >> 6;
      copyLength = (b0 & 0x3F) + 4;
      distance = ((b1 & 0x3F) << 8 | b2) + 1;
    } else if ((b0 & 0x20) == 0) {
      commandBytes = 4;
      if (inputLeft < commandBytes) break;
      const unsigned b1 = command[1];
      const unsigned b2 = command[2];
      const unsigned b3 = command[3];
      literals = b0 & 0x03;
      copyLength = (((b0 >> 2) & 0x03) << 8 | b3) + 5;
      distance = (((b0 >> 4) & 0x01) << 16 | b1 << 8 | b2) + 1;
    } else if (b0 >= 0xFC) {
      commandBytes = 1;
      literals = b0 & 0x03;
      stop = true;
    } else {
      commandBytes = 1;
      literals = ((b0 & 0x1F) + 1) * 4;
    }

    const std::size_t literalsLeft = inputLeft - commandBytes;
    const std::size_t room = outputCapacity - written;
    if (literals > literalsLeft || literals > room || copyLength > room - literals) break;
    if (distance > written + literals) break;

    std::uint8_t* to = output + written;
    if (literals > 0) {
      CopyLiterals(to, command + commandBytes, literals, literalsLeft, room);
    }
    position += commandBytes + literals;
    written += literals;
    if (stop) {
      result.complete = true;
      break;
    }
    if (copyLength > 0) CopyMatch(to + literals, distance, copyLength, room - literals);
    written += copyLength;
  }
  result.outputCount = static_cast<std::uint32_t>(written);
  return result;
}
