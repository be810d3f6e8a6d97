// The plug-in object: the SHP import under the title "Quivermoth SHP...".
// It keeps nothing between runs but its title.
#pragma once

#include "plugin/PlugIn.h"

class ShpImporter final : public PlugIn {
 public:
  static constexpr int kTitleCapacity = 64;

  ShpImporter() noexcept;
  ShpImporter(const ShpImporter&) = delete;
  ShpImporter& operator=(const ShpImporter&) = delete;

#if defined(SHP_MSVC_ABI)
  void* DeletingDestructor(unsigned int flags) noexcept override;
#else
  ~ShpImporter() override = default;
#endif

  // Always 1.
  int Kind() noexcept override;
  // The object's own title array: the same address on every call, valid
  // until the object is destroyed.
  const char* Title() noexcept override;
  // One import into `model`; see convert::Run.
  int Run(zkModel model) noexcept override;

 private:
#if defined(SHP_MSVC_ABI)
  ~ShpImporter() = default;
#endif

  char title_[kTitleCapacity];
};
