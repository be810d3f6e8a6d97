/*
 * Re-encodes an in-memory image as PNG in stages: check the byte count, read the dimensions from
 * the header, decode to raw pixels, then encode them into a growing byte vector. Each stage that
 * fails returns a fresh PngImage holding only a reason, so a partly written PNG never reaches the
 * caller.
 */
#include "writers/TextureImage.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <climits>
#include <memory>

#include "writers/stb/StbAllocation.h"

namespace writers {
namespace {

struct StbPixelsDeleter {
  void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

struct PngSink {
  std::vector<std::uint8_t>* out;
  bool failed = false;
};

// Called from C: nothing may be thrown through it.
void AppendToSink(void* context, void* data, int size) {
  auto* sink = static_cast<PngSink*>(context);
  if (sink->failed || size < 0) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  try {
    // Growing the vector can throw; the flag carries that past the C frames, and later chunks are
    // then dropped.
    sink->out->insert(sink->out->end(), bytes, bytes + size);
  } catch (...) {
    sink->failed = true;
  }
}

PngImage Failure(std::string reason) {
  PngImage image;
  image.error = std::move(reason);
  return image;
}

// Must be asked right after a failed stb call. ConvertToPng compares this memory sentence word for
// word, so change both together.
std::string DecoderReason() {
  const char* reason = stbi_failure_reason();
  if (reason && std::string(reason) == "outofmem") return "not enough memory to decode the image";
  return reason ? reason : "unknown format";
}

}  // namespace

PngImage ConvertToPng(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return Failure("the file is empty");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Failure("the file is too large");
  const int length = static_cast<int>(bytes.size());

  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
    return Failure(DecoderReason());
  }
  // Multiplied as long long because 65536 x 65536 would overflow an int; 8192 x 8192 is exactly
  // the limit and passes.
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxTexturePixels) {
    return Failure("the image is too large (" + std::to_string(width) + " x " +
                   std::to_string(height) + " pixels)");
  }
  // The final 0 keeps the image's own channel count, so the row stride below is width * channels.
  std::unique_ptr<unsigned char, StbPixelsDeleter> pixels(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 0));
  if (!pixels) {
    PngImage failure = Failure(DecoderReason());
    failure.outOfMemory = failure.error == "not enough memory to decode the image";
    return failure;
  }

  PngImage image;
  image.width = width;
  image.height = height;
  image.channels = channels;
  PngSink sink{&image.png};
  bool outOfMemory = false;
  const int written = stb::EncodePngToFunc(AppendToSink, &sink, width, height, channels,
                                           pixels.get(), width * channels, outOfMemory);
  // Tested before `written`, since the encoder cannot see that the sink failed.
  if (outOfMemory || sink.failed) {
    PngImage failure = Failure("not enough memory to encode the PNG");
    failure.outOfMemory = true;
    return failure;
  }
  if (!written) return Failure("the PNG could not be encoded");
  return image;
}

}  // namespace writers
