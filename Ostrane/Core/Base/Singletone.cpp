/*
 * Owns registered objects and deletes them in dependency order. The constructors of SingletoneBase
 * hand the new object to a registry, and DestroyAll sorts the list and deletes from the front. An
 * object therefore has to stand before whatever it depends on, and the first of a pair before the
 * second. Registered objects must come from new.
 */
#include "Ostrane/Core/Base/Singletone.h"

#include <algorithm>

namespace base {

namespace {

long IndexOf(const std::vector<SingletoneBase*>& list, const SingletoneBase* item) {
  auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? -1 : static_cast<long>(it - list.begin());
}

} // namespace

SingletoneBase::SingletoneBase() { SingletoneRegistry::Main().Register(this); }

SingletoneBase::SingletoneBase(SingletoneRegistry& registry) { registry.Register(this); }

void SingletoneBase::AddDependency(SingletoneBase* first, SingletoneBase* second) {
  SingletoneRegistry::Main().AddPair(first, second);
}

SingletoneRegistry& SingletoneRegistry::Main() {
  // Built on first use, so objects constructed during static initialization find it ready.
  static SingletoneRegistry registry;
  return registry;
}

SingletoneRegistry::~SingletoneRegistry() { DestroyAll(); }

void SingletoneRegistry::Sort() {
  // Every pass that changes something does one swap per pair or dependency
  // at most; an acyclic relation settles within n*n passes, so the bound only
  // ever stops a cyclic one.
  const size_t limit = (mInstances.size() + 1) * (mInstances.size() + 1) * (mPairs.size() + 1);
  bool changed = true;
  for (size_t pass = 0; changed && pass < limit; ++pass) {
    changed = false;
    for (size_t s = 0; s < mInstances.size() && !changed; ++s) {
      for (SingletoneBase* dependency : mInstances[s]->GetDependencies()) {
        const long d = IndexOf(mInstances, dependency);
        if (d >= 0 && static_cast<size_t>(d) < s) {
          // If B depends on A, the list {A, B} becomes {B, A}, and B is deleted while A still
          // exists. The scan then stops, because positions have changed.
          std::swap(mInstances[s], mInstances[static_cast<size_t>(d)]);
          changed = true;
          break;
        }
      }
    }
    for (const auto& pair : mPairs) {
      // Looked up afresh for each pair, as an earlier swap may have moved either object.
      const long first = IndexOf(mInstances, pair.first);
      const long second = IndexOf(mInstances, pair.second);
      if (first >= 0 && second >= 0 && second < first) {
        std::swap(mInstances[static_cast<size_t>(first)], mInstances[static_cast<size_t>(second)]);
        changed = true;
      }
    }
  }
}

void SingletoneRegistry::DestroyAll() {
  Sort();
  while (!mInstances.empty()) {
    SingletoneBase* front = mInstances.front();
    // Removed before the delete, so the list holds no pointer to an object being destroyed.
    mInstances.erase(mInstances.begin());
    delete front;
  }
  mPairs.clear();
}

} // namespace base
