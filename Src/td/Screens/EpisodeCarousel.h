#pragma once
// The episode select's row of plates, 320 px apart, dragged sideways with
// the pointer: a drag of a quarter page, or a short flick, turns to the
// next or the previous plate, which then slides into the centre. Plates
// shrink away from the centre.
#include "Ostrane/Core/Base/Delegate.h"
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/SharedHandle.h"

#include <memory>
#include <string>
#include <vector>

class TDFrameEntry;
namespace render {
class Graphics;
}

struct EpisodePlate {
  std::unique_ptr<TDFrameEntry> picture; // may be null: the folder lacks it
  const TDFrameEntry* lock = nullptr;    // the window's, shared
  const TDFrameEntry* badge = nullptr;   // the window's, shared
  std::wstring caption;
};

class EpisodeCarousel {
 public:
  static constexpr float kPageWidth = 320.0f;
  static constexpr float kShrink = 0.45f;

  // The page is clamped to the plates added later by clampPage.
  explicit EpisodeCarousel(int startPage);
  ~EpisodeCarousel();

  void addPlate(EpisodePlate plate);
  // Keeps the page on an existing plate (0 without plates).
  void clampPage();
  bool atRest() const { return motion == 0; }
  int count() const { return static_cast<int>(plates.size()); }

  void startDrag(float x, float y);
  void drag(float x, float y);
  void release();
  void update(float dt);
  // Arrow turns, at rest only: the neighbour slides in from its side.
  void turnBack();
  void turnForward();
  // A plate's scale at its drawn x.
  static float plateScale(float x);
  float plateX(int index) const;
  void draw(render::Graphics* graphics);

  std::vector<EpisodePlate> plates;
  math::Point2 lastPoint;
  int page = 0;
  float shrink = kShrink;
  float offset = 0.0f;
  float time = 0.0f;
  float pageWidth = kPageWidth;
  int motion = 0;
  base::SharedHandle<base::Delegate1<int, void>> pageChanged;
  base::SharedHandle<base::Delegate0<void>> dragStarted;
  base::SharedHandle<base::Delegate0<void>> settled;

 private:
  void tellPage();
  void tellDragStarted();
  void tellSettled();
  void settle();
};
