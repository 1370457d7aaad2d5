// Per-frame cost of the dialog effects: evaluating envelopes of every
// shape and applying a whole object to a layer.
#include "Ostrane/Animation/AnimData.h"
#include "Ostrane/Animation/LayerAnim.h"
#include "Ostrane/Gui/Layer.h"

#include <benchmark/benchmark.h>

namespace {

// Builds keys 0.1 apart whose values alternate between -5 and 10, so each span has a real change
// to evaluate; 8 keys reach from 0 to 0.7.
animation::Envelope MakeEnvelope(uint32_t shape, uint32_t keys) {
  animation::Envelope envelope;
  // Time grows without limit in the benchmarks, and repeating keeps the evaluation between keys
  // instead of past the last one.
  envelope.mPreBehaviour = envelope.mPostBehaviour = animation::BehaviourRepeat;
  for (uint32_t i = 0; i < keys; ++i) {
    animation::Key key;
    key.time = 0.1f * i;
    key.value = (i % 2) ? 10.0f : -5.0f;
    key.shape = shape;
    key.p1 = key.p3 = 0.02f;
    key.p2 = key.p4 = 1.0f;
    envelope.mKeys.push_back(key);
  }
  return envelope;
}

void BM_EnvelopeEvaluate(benchmark::State& state) {
  const animation::Envelope envelope = MakeEnvelope(static_cast<uint32_t>(state.range(0)), 8);
  float time = 0.0f;
  for (auto _ : state) {
    // Keeps the compiler from dropping a result nobody reads.
    benchmark::DoNotOptimize(envelope.Evaluate(time));
    // The step does not divide the 0.1 between keys evenly, so the evaluations fall at varying
    // places within a span.
    time += 0.0137f;
  }
}
// TCB, Hermite, linear, 2-D Bezier.
BENCHMARK(BM_EnvelopeEvaluate)->Arg(0)->Arg(1)->Arg(3)->Arg(5);

void BM_LayerAnimApply(benchmark::State& state) {
  animation::AnimObject object(nullptr);
  // Fills every motion channel, so that Apply has them all to evaluate; four keys reach from 0 to
  // 0.3.
  for (animation::Envelope& envelope : object.mMotion) envelope = MakeEnvelope(animation::ShapeTCB, 4);
  layer::Layer layer;
  animation::LayerAnim anim(&layer, &object);
  float time = 0.0f;
  for (auto _ : state) {
    anim.Apply(time);
    // Makes the compiler treat memory as read here, so the writes to the layer are not optimised
    // away.
    benchmark::ClobberMemory();
    time += 0.0166f;
  }
}
BENCHMARK(BM_LayerAnimApply);

} // namespace

BENCHMARK_MAIN();
