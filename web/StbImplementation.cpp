// stb's decoder and PNG encoder, compiled here: emscripten has no libstb,
// and the native build links Debian's. The headers are Debian's own.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
// Files are handed to the decoder as bytes; its stdio readers are unused.
#define STBI_NO_STDIO
#define STBI_WRITE_NO_STDIO

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
