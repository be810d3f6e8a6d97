// The whole import of large-packed.shp into the in-memory model, against
// the load of the same file alone: the conversion should cost less than the
// load. Both run in a private working directory, since the loader writes
// "zztemp" into the current one.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "convert/ImportRun.h"
#include "hoststandin/Model.h"
#include "platform/PromptHandler.h"
#include "shp/ShpFile.h"
#include "testsupport/ScopedWorkDir.h"

namespace {

const std::string kLargePacked = std::string(SHP_BENCH_DIR) + "/large-packed.shp";

// Answers the dialog with one path and the debris question with one
// button; every other box is closed silently.
class BenchPrompts : public platform::PromptHandler {
 public:
  BenchPrompts(const std::string& path, int debrisAnswer)
      : path_(path), debrisAnswer_(debrisAnswer) {
    previous_ = platform::SetPromptHandler(this);
  }
  ~BenchPrompts() override { platform::SetPromptHandler(previous_); }
  int MessageBox(const char*, const char*, UINT style) override {
    return (style & 0xF) == MB_YESNO ? debrisAnswer_ : IDOK;
  }
  BOOL OpenFileName(OPENFILENAMEA* request) override {
    if (path_.size() + 1 > request->nMaxFile) return 0;
    std::memcpy(request->lpstrFile, path_.c_str(), path_.size() + 1);
    return 1;
  }

 private:
  std::string path_;
  int debrisAnswer_;
  platform::PromptHandler* previous_ = nullptr;
};

struct Counts {
  std::size_t meshes = 0, materials = 0, vertices = 0, triangles = 0;
  bool operator==(const Counts& other) const {
    return meshes == other.meshes && materials == other.materials && vertices == other.vertices &&
           triangles == other.triangles;
  }
};

Counts CountsOf(const model::Model& host) {
  Counts counts{host.meshes.size(), host.materials.size(), 0, 0};
  for (const model::Mesh& mesh : host.meshes) {
    counts.vertices += mesh.vertices.size();
    counts.triangles += mesh.triangles.size();
  }
  return counts;
}

// One import with the given debris answer; false unless it returns 0 and
// adds exactly `expected`.
bool ImportsAs(int debrisAnswer, const Counts& expected) {
  BenchPrompts prompts(kLargePacked, debrisAnswer);
  model::Model host;
  return convert::Run(model::ToHandle(host)) == 0 && CountsOf(host) == expected;
}

void BM_ImportLarge(benchmark::State& state) {
  testsupport::ScopedWorkDir dir;
  // What an independent reading of the format gives for this file.
  if (!ImportsAs(IDNO, {24, 6, 12696, 23232}) || !ImportsAs(IDYES, {20, 6, 10580, 19360})) {
    state.SkipWithError("large-packed.shp does not import to the expected counts");
    return;
  }
  BenchPrompts prompts(kLargePacked, IDNO);
  auto host = std::make_unique<model::Model>();
  for (auto _ : state) {
    state.PauseTiming();
    host = std::make_unique<model::Model>();
    state.ResumeTiming();
    benchmark::DoNotOptimize(convert::Run(model::ToHandle(*host)));
  }
  const Counts counts = CountsOf(*host);
  state.counters["meshes"] = static_cast<double>(counts.meshes);
  state.counters["vertices"] = static_cast<double>(counts.vertices);
  state.counters["triangles"] = static_cast<double>(counts.triangles);
}

void BM_LoadLarge(benchmark::State& state) {
  testsupport::ScopedWorkDir dir;
  BenchPrompts prompts(kLargePacked, IDNO);
  {
    const shp::ShpFile file(kLargePacked.c_str());
    if (!file.next) {
      state.SkipWithError("large-packed.shp does not load");
      return;
    }
  }
  for (auto _ : state) {
    const shp::ShpFile file(kLargePacked.c_str());
    benchmark::DoNotOptimize(file.next);
  }
}

}  // namespace

BENCHMARK(BM_ImportLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLarge)->Unit(benchmark::kMillisecond);
