// The image decoder and PNG encoder the texture conversion uses, for builds
// without a system stb library (Windows, WebAssembly): the single-header
// implementations, compiled once here.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
