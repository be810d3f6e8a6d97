#include "plugin/ShpImporter.h"

#include <cstring>
#include <new>

#include "convert/ImportRun.h"

namespace {
constexpr char kTitle[] = "Quivermoth SHP...";
static_assert(sizeof kTitle <= ShpImporter::kTitleCapacity, "the title must fit its array");
}  // namespace

#if defined(SHP_MSVC_ABI) && defined(__i386__)
// The object as the host was built to see it: its vtable pointer, then the
// title array.
static_assert(sizeof(ShpImporter) == 4 + ShpImporter::kTitleCapacity, "the object is 68 bytes");
#endif

ShpImporter::ShpImporter() noexcept {
  // Copies 18 bytes with the NUL; the rest stays unset.
  std::memcpy(title_, kTitle, sizeof kTitle);
}

#if defined(SHP_MSVC_ABI)
void* ShpImporter::DeletingDestructor(unsigned int flags) noexcept {
  // Destroys without freeing; bit 0 alone decides about the memory.
  this->~ShpImporter();
  // CreatePlugIn took the memory from this library's heap; it goes back there.
  if (flags & 1u) ::operator delete(this);
  return this;
}
#endif

int ShpImporter::Kind() noexcept {
  return 1;
}

const char* ShpImporter::Title() noexcept {
  return title_;
}

int ShpImporter::Run(zkModel model) noexcept {
  return convert::Run(model);
}
