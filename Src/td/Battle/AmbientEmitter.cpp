/*
 * Plays an episode's decoration effect at points read from the level's picture folder. load makes
 * one emitter per point, update counts each one's time and starts effects, and clear deletes the
 * emitters but not the effects, which belong to the list they were added to.
 */
#include "Battle/AmbientEmitter.h"

#include "Battle/EffectRandom.h"
#include "Content/TDEmitter.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"

namespace {

// Indexed by episode, so the order matters: episode 2 gives "tr1" with an interval of 30.
const AmbientEffect kEpisodeEffects[] = {
    {L"btfly", 0.0f}, {L"sh_snow", 0.0f}, {L"tr1", 30.0f}, {L"bird", 30.0f}, {L"lava_3", 30.0f}, {L"fire_fly_2", 0.0f},
};

constexpr float kShortestWait = 20.0f;

} // namespace

AmbientEffect ambientEffectOf(int episode) {
  if (episode < 0 || episode >= static_cast<int>(sizeof(kEpisodeEffects) / sizeof(kEpisodeEffects[0]))) return {};
  return kEpisodeEffects[episode];
}

// The first start is rolled per emitter, so points of one level need not begin together; a roll of
// 0.4 gives 3 + 5 * 0.4 = 5 seconds.
AmbientEmitter::AmbientEmitter(const AmbientEffect& effect, float px, float py)
    : effectName(effect.name), x(px), y(py), looping(effect.interval == 0.0f),
      firstDelay(3.0f + 5.0f * effectRandom()), interval(effect.interval) {}

void AmbientEmitter::scheduleNext() {
  wait = looping ? 0.0f : effectRandomRange(kShortestWait, interval);
  timer = 0.0f;
}

void AmbientEmitter::update(float dt, std::vector<TDEmitter*>& topEffects) {
  if (!started) {
    timer += dt;
    if (timer > firstDelay) {
      start(topEffects);
      scheduleNext();
    }
    return;
  }
  // A looping effect is started once and then left to its own loop.
  if (looping) return;
  timer += dt;
  if (timer > wait) {
    start(topEffects);
    scheduleNext();
  }
}

void AmbientEmitter::start(std::vector<TDEmitter*>& topEffects) {
  // Set even when there is no name, so an episode outside the table passes its first delay once
  // and then stays idle.
  started = true;
  if (effectName.empty()) return;
  auto* effect = new TDEmitter(base::ToNarrow(effectName, base::Utf8));
  // An effect without an emitter still joins the list, which then owns it.
  if (effect->emitter) {
    effect->emitter->SetPosition(math::Point2(x, y), 1);
    effect->emitter->SetLoopMode(looping ? 1 : 0);
    effect->emitter->SetState(render::ParticlePlaying);
  }
  topEffects.push_back(effect);
  lastEmitter = effect;
}

void AmbientEmitterList::load(file::ImageContainer& folder, int episode, std::vector<AmbientEmitter*>& list) {
  const AmbientEffect effect = ambientEffectOf(episode);
  file::FileList names;
  folder.ListImages(L"fx", false, names, false);
  for (const std::wstring& name : names) {
    const base::ImageInfo* record = folder.FindImage(name);
    if (!record) continue;
    list.push_back(new AmbientEmitter(effect, record->mRect.x, record->mRect.y));
  }
}

void AmbientEmitterList::update(std::vector<AmbientEmitter*>& list, float dt, std::vector<TDEmitter*>& topEffects) {
  for (AmbientEmitter* emitter : list) emitter->update(dt, topEffects);
}

void AmbientEmitterList::clear(std::vector<AmbientEmitter*>& list) {
  for (AmbientEmitter* emitter : list) delete emitter;
  list.clear();
}
