// EncodeBlock on large.shp in both modes; each stream is checked once to
// decode to exactly the input before it is timed.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shp/RefPackEncoder.h"
#include "shp/ShpFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void RunPack(benchmark::State& state, shp::PackMode mode) {
  std::ifstream in(std::string(SHP_BENCH_DIR) + "/large.shp", std::ios::binary);
  const Bytes input(std::istreambuf_iterator<char>(in), {});
  if (input.empty()) {
    state.SkipWithError("large.shp not found under " SHP_BENCH_DIR);
    return;
  }
  const Bytes first = shp::EncodeBlock(input.data(), input.size(), mode);
  // Exactly as long as the input, so the vector comparison below covers every byte; a stream that
  // decodes short leaves zeros at the end.
  Bytes output(input.size());
  const shp::DecodeResult decoded =
      shp::ShpFile::DecodeBlock(first.data(), first.size(), output.data(), output.size());
  if (!decoded.complete || output != input) {
    state.SkipWithError("the stream does not decode to large.shp");
    return;
  }
  for (auto _ : state) {
    // Each iteration builds a new vector, so allocating and freeing the packed stream is part of
    // the time.
    Bytes packed = shp::EncodeBlock(input.data(), input.size(), mode);
    benchmark::DoNotOptimize(packed.data());
  }
  // The size of the stream checked above, which lets the two modes be compared by what they save
  // as well as by time.
  state.counters["bytes_out"] = static_cast<double>(first.size());
  // The rate counts input bytes: the modes may pack to different sizes, but both read the same
  // file.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input.size()));
}

void BM_PackBest(benchmark::State& state) {
  RunPack(state, shp::PackMode::Smallest);
}
void BM_PackFast(benchmark::State& state) {
  RunPack(state, shp::PackMode::Fast);
}

}  // namespace

BENCHMARK(BM_PackBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackFast)->Unit(benchmark::kMillisecond);
