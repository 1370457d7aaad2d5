#pragma once
// Process-wide services: created on first access, registered in creation
// order, destroyed at exit in an order that respects declared dependencies.
#include "Ostrane/Core/Base/NoCopy.h"

#include <utility>
#include <vector>

namespace base {

class SingletoneRegistry;

class SingletoneBase : public NoCopy {
 public:
  // Registers this object in the process-wide registry before the derived
  // constructor runs, so a singleton registers before the ones it creates.
  SingletoneBase();
  // Registers in `registry` instead, which then alone owns the object: a
  // registry of one's own (tests) must not share objects with the
  // process-wide one, or both would delete them.
  explicit SingletoneBase(SingletoneRegistry& registry);
  virtual ~SingletoneBase() = default;

  // Singletons that must still exist while this one is destroyed.
  virtual std::vector<SingletoneBase*> GetDependencies() const { return {}; }

  // `first` is destroyed before `second`.
  static void AddDependency(SingletoneBase* first, SingletoneBase* second);
};

// The registry. The process-wide one is a function-local static whose
// destructor runs DestroyAll at exit; tests may build their own.
class SingletoneRegistry {
 public:
  SingletoneRegistry() = default;
  ~SingletoneRegistry();
  SingletoneRegistry(const SingletoneRegistry&) = delete;
  SingletoneRegistry& operator=(const SingletoneRegistry&) = delete;

  static SingletoneRegistry& Main();

  void Register(SingletoneBase* instance) { mInstances.push_back(instance); }
  void AddPair(SingletoneBase* first, SingletoneBase* second) { mPairs.emplace_back(first, second); }

  // Orders the instances so every singleton stands before all it depends on
  // and the first of every pair before its second. The relation must be
  // acyclic; a cycle is broken after a bounded number of passes.
  void Sort();
  // Sorts, then deletes the instances front to back.
  void DestroyAll();

  const std::vector<SingletoneBase*>& Instances() const { return mInstances; }

 private:
  std::vector<SingletoneBase*> mInstances;
  std::vector<std::pair<SingletoneBase*, SingletoneBase*>> mPairs;
};

// One instance of T per process, made on first access through Instance().
template <class T>
class Singletone : public SingletoneBase {
 public:
  static T* Instance() {
    if (!sInstance) sInstance = new T();
    return sInstance;
  }
  static bool HasInstance() { return sInstance != nullptr; }

 protected:
  static T* sInstance;
};

template <class T>
T* Singletone<T>::sInstance = nullptr;

} // namespace base
