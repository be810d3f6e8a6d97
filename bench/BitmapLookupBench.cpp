// A model whose 2,000 materials name bitmaps that are not there, imported
// and exported to .glb beside 3,000 other files and in an empty folder: the
// input's folder is listed once, so the crowded folder should cost at most a
// few times the empty one (the listing), not a scan per missing name.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "fileimport/ImportShp.h"
#include "fileimport/ModelExport.h"
#include "fileimport/OutputFormat.h"
#include "testsupport/FileBytes.h"
#include "testsupport/ScopedWorkDir.h"
#include "testsupport/ShpWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMissingBitmaps = 2000;

testsupport::shpwriter::Bytes ManyTexturesShp() {
  testsupport::shpwriter::Object object;
  object.name = "wall";
  object.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (int slot = 0; slot < kMissingBitmaps; ++slot) {
    object.textures.push_back("missing-" + std::to_string(slot));
    testsupport::shpwriter::Face face;
    face.slot = slot;
    object.faces.push_back(face);
  }
  return testsupport::shpwriter::WriteModel({object});
}

void BM_MissingBitmaps(benchmark::State& state) {
  testsupport::ScopedWorkDir dir;
  fs::create_directory("input");
  fs::create_directory("work");
  testsupport::WriteFileBytes("input/wall.shp", ManyTexturesShp());
  for (int i = 0; i < state.range(0); ++i) {
    std::ofstream("input/other-" + std::to_string(i) + ".txt") << i;
  }
  fileimport::ImportRequest request;
  request.input = (dir.path() / "input/wall.shp").string();
  request.workDir = dir.path() / "work";
  std::size_t warnings = 0;
  for (auto _ : state) {
    model::Model model;
    fileimport::ImportReport report;
    if (!fileimport::ImportShp(request, model, report)) {
      state.SkipWithError("the model does not import");
      return;
    }
    const fileimport::ExportResult exported = fileimport::ExportModel(
        model, fileimport::DefaultOutputFormat(), dir.path() / "wall.glb", dir.path() / "input");
    warnings = exported.warnings.size();
  }
  state.counters["missing"] = static_cast<double>(warnings);
}

}  // namespace

BENCHMARK(BM_MissingBitmaps)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond);
