// stb's image decoder and PNG encoder take their memory from our own
// functions (see StbImplementation.cpp), so that memory running out is an
// error the caller is told of: the decoder returns null by itself, and the
// encoder, which would assert and then write through a null pointer, is
// left through EncodePngToFunc.
#pragma once

#include <stb/stb_image_write.h>

namespace writers::stb {

// stbi_write_png_to_func, except that when memory runs out it frees what the
// encoder had, sets `outOfMemory` and returns 0, never having called `func`
// with a part of the file. Not reentrant on one thread (`func` must not
// encode).
int EncodePngToFunc(stbi_write_func* func, void* context, int width, int height, int channels,
                    const void* pixels, int strideBytes, bool& outOfMemory) noexcept;

}  // namespace writers::stb
