// Cost of one device period of the mix: every effect slot and the music ring playing at once.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/dsound/mixer.h"

static void BM_MixPeriod(benchmark::State& state) {
  dsound::Mixer mixer(96000, 512);
  std::vector<std::unique_ptr<dsound::SoundBuffer>> buffers;
  buffers.push_back(mixer.CreateBuffer({2, 96000, 24}, 245760));
  for (int i = 1; i < state.range(0); ++i) buffers.push_back(mixer.CreateBuffer({2, 44100, 16}, 176400));
  for (auto& b : buffers) {
    b->SetVolume(-450);
    b->Play(true);
  }
  std::vector<float> out(2 * 512);
  for (auto _ : state) {
    mixer.Mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixPeriod)->Arg(1)->Arg(5)->Arg(20);

BENCHMARK_MAIN();
