#pragma once
// Something that sprites follow (a unit) and that may go before its
// followers. The target knows its links and clears them when it is removed
// or deleted, so a follower never reads a target that is gone.
#include "Ostrane/Core/Base/Math/Point.h"

#include <vector>

class TDFollowLink;

class TDFollowTarget {
 public:
  TDFollowTarget() = default;
  TDFollowTarget(const TDFollowTarget&) = delete;
  TDFollowTarget& operator=(const TDFollowTarget&) = delete;
  virtual ~TDFollowTarget();

  // Where followers are drawn.
  virtual math::Point2 drawPosition() const = 0;
  // Every follower lets go; called when the target leaves the level.
  void detachFollowers();
  size_t followerCount() const { return mLinks.size(); }

 private:
  friend class TDFollowLink;
  std::vector<TDFollowLink*> mLinks;
};

// A follower's end: null once the target detached or was deleted.
class TDFollowLink {
 public:
  TDFollowLink() = default;
  TDFollowLink(const TDFollowLink&) = delete;
  TDFollowLink& operator=(const TDFollowLink&) = delete;
  ~TDFollowLink() { reset(); }

  // Follows `target` instead of the previous one; null only lets go.
  void attach(TDFollowTarget* target);
  void reset();
  TDFollowTarget* get() const { return mTarget; }

 private:
  friend class TDFollowTarget;
  TDFollowTarget* mTarget = nullptr;
};
