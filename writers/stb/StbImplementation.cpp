// The image decoder and PNG encoder the texture conversion uses, compiled
// once here from the single-header implementations for every build, with
// their memory taken through the functions below: operator new's nothrow
// form, the one every part of the product (and the tests' allocation
// failures) goes through.
#include <cstddef>
#include <cstring>
#include <new>

#include "writers/stb/StbAllocation.h"

namespace {

// Before every block: its size, for realloc, and for the encoder's blocks
// their place in the list of those the encode in progress holds.
struct alignas(std::max_align_t) BlockHeader {
  std::size_t size;
  BlockHeader* previous;
  BlockHeader* next;
};

BlockHeader* HeaderOf(void* block) {
  return static_cast<BlockHeader*>(block) - 1;
}

void* NewBlock(std::size_t size) noexcept {
  if (size > static_cast<std::size_t>(-1) - sizeof(BlockHeader)) return nullptr;
  void* memory = ::operator new(sizeof(BlockHeader) + size, std::nothrow);
  if (!memory) return nullptr;
  BlockHeader* header = static_cast<BlockHeader*>(memory);
  header->size = size;
  header->previous = header->next = nullptr;
  return header + 1;
}

void* ResizeBlock(void* block, std::size_t size, void* (*allocate)(std::size_t),
                  void (*release)(void*)) {
  if (!block) return allocate(size);
  void* resized = allocate(size);
  if (!resized) return nullptr;  // the old block stays, as realloc leaves it
  const std::size_t old = HeaderOf(block)->size;
  std::memcpy(resized, block, old < size ? old : size);
  release(block);
  return resized;
}

// The decoder's: it checks every allocation itself.
void* DecoderMalloc(std::size_t size) noexcept {
  return NewBlock(size);
}
void DecoderFree(void* block) noexcept {
  if (block) ::operator delete(HeaderOf(block));
}
void* DecoderRealloc(void* block, std::size_t size) noexcept {
  return ResizeBlock(block, size, DecoderMalloc, DecoderFree);
}

// The encoder's: an encode in progress on this thread keeps its blocks in a
// list, and a failed allocation throws back to EncodePngToFunc, which frees
// them. Only stb's own frames lie in between: C code compiled as C++, which
// holds nothing else that would need unwinding. (An exception rather than
// longjmp: WebAssembly's exceptions allow no setjmp beside them.)
struct Encode {
  BlockHeader* blocks = nullptr;
};
struct EncoderOutOfMemory {};
thread_local Encode* currentEncode = nullptr;

void Unlink(BlockHeader* header) {
  if (header->previous) header->previous->next = header->next;
  if (header->next) header->next->previous = header->previous;
  if (currentEncode && currentEncode->blocks == header) currentEncode->blocks = header->next;
}

void EncoderFree(void* block) noexcept {
  if (!block) return;
  BlockHeader* header = HeaderOf(block);
  Unlink(header);
  ::operator delete(header);
}

void* EncoderMalloc(std::size_t size) {
  void* block = NewBlock(size);
  if (!currentEncode) return block;
  if (!block) throw EncoderOutOfMemory();
  BlockHeader* header = HeaderOf(block);
  header->next = currentEncode->blocks;
  if (header->next) header->next->previous = header;
  currentEncode->blocks = header;
  return block;
}

void* EncoderRealloc(void* block, std::size_t size) {
  return ResizeBlock(block, size, EncoderMalloc, EncoderFree);
}

}  // namespace

#define STBI_MALLOC(size) DecoderMalloc(size)
#define STBI_REALLOC(block, size) DecoderRealloc(block, size)
#define STBI_FREE(block) DecoderFree(block)
#define STBIW_MALLOC(size) EncoderMalloc(size)
#define STBIW_REALLOC(block, size) EncoderRealloc(block, size)
#define STBIW_FREE(block) EncoderFree(block)

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace writers::stb {

int EncodePngToFunc(stbi_write_func* func, void* context, int width, int height, int channels,
                    const void* pixels, int strideBytes, bool& outOfMemory) noexcept {
  outOfMemory = false;
  if (currentEncode) return 0;
  Encode encode;
  currentEncode = &encode;
  int written = 0;
  try {
    written = stbi_write_png_to_func(func, context, width, height, channels, pixels, strideBytes);
  } catch (const EncoderOutOfMemory&) {
    for (BlockHeader* header = encode.blocks; header;) {
      BlockHeader* next = header->next;
      ::operator delete(header);
      header = next;
    }
    outOfMemory = true;
  }
  currentEncode = nullptr;
  return written;
}

}  // namespace writers::stb
