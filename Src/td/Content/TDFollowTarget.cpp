/*
 * Ties followers to a target from both sides: each link points at its target and the target lists
 * its links, so whichever goes first clears the other's side.
 */
#include "Content/TDFollowTarget.h"

#include <algorithm>

TDFollowTarget::~TDFollowTarget() { detachFollowers(); }

void TDFollowTarget::detachFollowers() {
  // The pointer is cleared directly, because calling reset here would erase from mLinks while the
  // loop walks it.
  for (TDFollowLink* link : mLinks) link->mTarget = nullptr;
  mLinks.clear();
}

void TDFollowLink::attach(TDFollowTarget* target) {
  if (target == mTarget) return;
  reset();
  if (!target) return;
  mTarget = target;
  target->mLinks.push_back(this);
}

void TDFollowLink::reset() {
  if (!mTarget) return;
  auto& links = mTarget->mLinks;
  links.erase(std::remove(links.begin(), links.end(), this), links.end());
  mTarget = nullptr;
}
