// ShpFile::LoadShp, which the path constructor runs: classifies the file, reads a plain one,
// unpacks a compressed one into the temporary file and loads that instead.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/InputFile.h"
#include "platform/LoadSignals.h"
#include "platform/TemporaryFile.h"
#include "platform/Win32Api.h"
#include "shp/FileKind.h"
#include "shp/LoaderMessages.h"
#include "shp/ShpFile.h"
#include "shp/ShpLayout.h"

namespace shp {

namespace {

using shp::kCompressedNoticeCaption;
using shp::kCompressedNoticeText;
using shp::kLoadFailedCaption;
using shp::kNotShpText;
using shp::kOpenErrorFormat;

constexpr std::size_t Length(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// Characters of a path that the open error can show within the message
// buffer: its fixed text ("%s" aside) and the NUL take the rest.
constexpr std::size_t kShownPathLimit =
    ShpFile::kMessageCapacity - (Length(kOpenErrorFormat) - 2) - 1;

void ShowOpenError(const char* path) {
  // Every path reaching here is shorter than kShownPathLimit except an
  // over-long given path, which is shown cut to what fits.
  char shown[kShownPathLimit + 1];
  std::size_t length = 0;
  while (length < kShownPathLimit && path[length] != '\0') ++length;
  std::memcpy(shown, path, length);
  shown[length] = '\0';
  char message[ShpFile::kMessageCapacity];
  wsprintfA(message, kOpenErrorFormat, shown);
  MessageBoxA(nullptr, message, kLoadFailedCaption, MB_ICONERROR);
}

void ShowRefusal() {
  char message[ShpFile::kMessageCapacity];
  wsprintfA(message, "%s", kNotShpText);
  MessageBoxA(nullptr, message, kLoadFailedCaption, MB_ICONERROR);
}

void ShowOutOfMemory() {
  MessageBoxA(nullptr, shp::kOutOfMemoryText, shp::kOutOfMemoryCaption, MB_ICONERROR);
}

void ShowNotice() {
  char message[ShpFile::kMessageCapacity];
  wsprintfA(message, "%s", kCompressedNoticeText);
  MessageBoxA(nullptr, message, kCompressedNoticeCaption, MB_OK);
}

bool IsTempName(const char* path) {
  return std::strcmp(path, platform::TemporaryFilePath()) == 0;
}

// The stream's length in bytes, leaving it at its end; false when the stream
// cannot tell.
bool StreamLength(std::FILE* stream, std::uint64_t& length) {
  if (std::fseek(stream, 0, SEEK_END) != 0) return false;
  const long end = std::ftell(stream);
  if (end < 0) return false;
  length = static_cast<std::uint64_t>(end);
  return true;
}

// The file's last bytes, as many as the kind's rule reads; none when the
// file is shorter.
std::size_t ReadTail(std::FILE* stream, std::uint64_t length,
                     std::uint8_t (&tail)[kKindTailBytes]) {
  if (length < sizeof tail) return 0;
  if (std::fseek(stream, -static_cast<long>(sizeof tail), SEEK_END) != 0) return 0;
  return std::fread(tail, 1, sizeof tail, stream);
}

}  // namespace

void ShpFile::LoadShp(const char* path) noexcept {
  if (!path) path = "";
  // A path that does not fit the path in use is reported as unopenable:
  // opening a cut-short path could load some other file.
  if (std::strlen(path) >= kPathCapacity) {
    ShowOpenError(path);
    return;
  }
  char pathInUse[kPathCapacity];
  std::strcpy(pathInUse, path);

  for (;;) {
    std::FILE* stream = platform::OpenFileToRead(pathInUse);
    if (!stream) {
      ShowOpenError(pathInUse);
      return;
    }
    std::uint64_t length = 0;
    std::uint8_t tail[kKindTailBytes];
    const std::size_t tailSize = StreamLength(stream, length) ? ReadTail(stream, length, tail) : 0;
    std::uint8_t head[kKindHeadBytes];
    std::size_t headSize = 0;
    bool atStart = std::fseek(stream, 0, SEEK_SET) == 0;
    if (atStart) {
      headSize = std::fread(head, 1, sizeof head, stream);
      atStart = std::fseek(stream, 0, SEEK_SET) == 0;
    }
    const FileKind kind = KindOfFile(head, headSize, tail, tailSize);
    const bool plain = kind == FileKind::Plain;

    if (plain && atStart) {
      std::uint64_t bytesLeft = length;
      int result;
      do {
        result = ReadChunk(stream, bytesLeft);
      } while (result == kChunkAppended && !platform::LoadsCancelled());
      std::fclose(stream);
      if (result == kChunkAppended) {
        // Cancelled (never inside the host): the process is ending.
        ReleaseChunks();
        if (IsTempName(pathInUse)) DeleteFileA(pathInUse);
        return;
      }
      if (result == kChunkBroken || result == kChunkNoMemory) {
        // The chunks do not add up to the file, or do not fit in memory:
        // refuse it whole rather than hand on part of a model. A "zztemp"
        // is left for inspection.
        ReleaseChunks();
        if (result == kChunkNoMemory) {
          ShowOutOfMemory();
        } else {
          ShowRefusal();
        }
        return;
      }
      if (IsTempName(pathInUse)) DeleteFileA(pathInUse);
      return;
    }

    const bool compressed = atStart && kind == FileKind::Compressed;
    std::fclose(stream);
    if (!compressed) {
      ShowRefusal();
      return;
    }
    ShowNotice();
    // A temporary path that the path in use cannot hold could not be loaded
    // after the unpack; it is refused like a file that does not unpack.
    const char* temp = platform::TemporaryFilePath();
    const int unpacked = std::strlen(temp) >= kPathCapacity ? 0 : UnpackFile(pathInUse);
    if (unpacked < 0) {
      ShowOutOfMemory();
      return;
    }
    if (unpacked == 0 || IsTempName(pathInUse)) {
      ShowRefusal();
      return;
    }
    std::strcpy(pathInUse, temp);
  }
}

}  // namespace shp
