// DecodeBlock against the one-byte-at-a-time baseline on the same stream:
// model.rp, which decodes to the 3,000,000 bytes of model.bin.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shp/ShpFile.h"
#include "testsupport/BaselineDecoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Decoder = shp::DecodeResult (*)(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t);

// A file that cannot be opened gives an empty vector rather than an error; RunDecoder relies on
// that to report a missing input.
Bytes ReadInput(const char* name) {
  std::ifstream in(std::string(SHP_BENCH_DIR) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void RunDecoder(benchmark::State& state, Decoder decode) {
  const Bytes input = ReadInput("model.rp");
  const Bytes expected = ReadInput("model.bin");
  if (input.empty() || expected.empty()) {
    state.SkipWithError("model.rp or model.bin not found under " SHP_BENCH_DIR);
    return;
  }
  // Room for the largest output the format allows, not just for model.bin, and allocated once so
  // that no allocation is timed.
  Bytes output(shp::ShpFile::kMaxDecodedBytes);
  const shp::DecodeResult first = decode(input.data(), input.size(), output.data(), output.size());
  // The count is compared before the bytes, so std::equal looks only at bytes the decoder reported
  // as written.
  if (!first.complete || first.outputCount != expected.size() ||
      !std::equal(expected.begin(), expected.end(), output.begin())) {
    state.SkipWithError("decoded output differs from model.bin");
    return;
  }
  for (auto _ : state) {
    shp::DecodeResult result = decode(input.data(), input.size(), output.data(), output.size());
    // Nothing reads the result or the buffer inside the loop; these two calls keep the compiler
    // from dropping the decode or its writes.
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  // The rate counts decoded bytes, not the packed ones read, so both decoders are measured by the
  // same yardstick.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(expected.size()));
}

void BM_DecodeBlock(benchmark::State& state) {
  RunDecoder(state, &shp::ShpFile::DecodeBlock);
}
void BM_DecodeBlockBaseline(benchmark::State& state) {
  RunDecoder(state, &testsupport::BaselineDecodeBlock);
}

}  // namespace

BENCHMARK(BM_DecodeBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeBlockBaseline)->Unit(benchmark::kMicrosecond);
