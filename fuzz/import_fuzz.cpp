// The whole import on arbitrary bytes: the bytes after the first are the
// file that the dialog returns; bit 0 of the first byte answers the debris
// question (set: Yes). Every other box is closed with OK. The import runs
// into a fresh in-memory model each time and must neither crash, read
// outside its data, nor throw.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "convert/ImportRun.h"
#include "hoststandin/Model.h"
#include "platform/PromptHandler.h"
#include "testsupport/FileBytes.h"

namespace {

constexpr char kInputName[] = "import-fuzz-input.shp";

class FuzzPrompts : public platform::PromptHandler {
 public:
  int debrisAnswer = IDNO;
  int MessageBox(const char*, const char*, UINT style) override {
    return (style & 0xF) == MB_YESNO ? debrisAnswer : IDOK;
  }
  BOOL OpenFileName(OPENFILENAMEA* request) override {
    if (sizeof kInputName > request->nMaxFile) return 0;
    std::memcpy(request->lpstrFile, kInputName, sizeof kInputName);
    return 1;
  }
};

FuzzPrompts prompts;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (!testsupport::WriteFileBytes(kInputName, data + 1, size - 1)) return 0;

  prompts.debrisAnswer = (data[0] & 1) ? IDYES : IDNO;
  platform::SetPromptHandler(&prompts);
  model::Model host;
  const int result = convert::Run(model::ToHandle(host));
  platform::SetPromptHandler(nullptr);
  if (result != 0 && result != -1) __builtin_trap();
  // Every triangle corner names a vertex of its own mesh.
  for (const model::Mesh& mesh : host.meshes) {
    for (const model::Triangle& triangle : mesh.triangles) {
      for (std::uint16_t index : triangle.index) {
        if (index >= mesh.vertices.size()) __builtin_trap();
      }
    }
  }
  std::remove(kInputName);
  return 0;
}
