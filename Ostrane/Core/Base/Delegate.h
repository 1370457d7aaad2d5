#pragma once
// Callbacks as small polymorphic objects, one interface per argument count,
// bound to an object and one of its member functions or to a plain
// function. Holders keep them in a base::SharedHandle.
#include <utility>

namespace base {

// What Object() and Method() return: the bound target (object or function),
// and where the bound member is stored in the delegate (null for a plain
// function). Opaque; the engine itself never reads them.
using DelegateTarget = const void*;

template <class R>
class Delegate0 {
 public:
  virtual DelegateTarget Object() const = 0;
  virtual DelegateTarget Method() const = 0;
  virtual ~Delegate0() = default;
  virtual R Invoke() = 0;
};

template <class A1, class R>
class Delegate1 {
 public:
  virtual DelegateTarget Object() const = 0;
  virtual DelegateTarget Method() const = 0;
  virtual ~Delegate1() = default;
  virtual R Invoke(A1 a1) = 0;
};

template <class A1, class A2, class R>
class Delegate2 {
 public:
  virtual DelegateTarget Object() const = 0;
  virtual DelegateTarget Method() const = 0;
  virtual ~Delegate2() = default;
  virtual R Invoke(A1 a1, A2 a2) = 0;
};

// A member function of T called on an object. When T is reached as a
// secondary base of the object's class, the pointer to member carries the
// this-adjustment and the call applies it.
template <class T, class R>
class MemberDelegate0 : public Delegate0<R> {
 public:
  using MethodType = R (T::*)();
  MemberDelegate0(T* object, MethodType method) : mMethod(method), mObject(object) {}

  DelegateTarget Object() const override { return mObject; }
  DelegateTarget Method() const override { return &mMethod; }
  R Invoke() override { return (mObject->*mMethod)(); }

 private:
  MethodType mMethod;
  T* mObject;
};

template <class T, class A1, class R>
class MemberDelegate1 : public Delegate1<A1, R> {
 public:
  using MethodType = R (T::*)(A1);
  MemberDelegate1(T* object, MethodType method) : mMethod(method), mObject(object) {}

  DelegateTarget Object() const override { return mObject; }
  DelegateTarget Method() const override { return &mMethod; }
  R Invoke(A1 a1) override { return (mObject->*mMethod)(std::forward<A1>(a1)); }

 private:
  MethodType mMethod;
  T* mObject;
};

template <class T, class A1, class A2, class R>
class MemberDelegate2 : public Delegate2<A1, A2, R> {
 public:
  using MethodType = R (T::*)(A1, A2);
  MemberDelegate2(T* object, MethodType method) : mObject(object), mMethod(method) {}

  DelegateTarget Object() const override { return mObject; }
  DelegateTarget Method() const override { return &mMethod; }
  R Invoke(A1 a1, A2 a2) override { return (mObject->*mMethod)(std::forward<A1>(a1), std::forward<A2>(a2)); }

 private:
  T* mObject;
  MethodType mMethod;
};

// A plain function; Method() is null.
template <class A1, class A2, class R>
class StaticDelegate2 : public Delegate2<A1, A2, R> {
 public:
  using FunctionType = R (*)(A1, A2);
  explicit StaticDelegate2(FunctionType function) : mFunction(function) {}

  DelegateTarget Object() const override { return reinterpret_cast<DelegateTarget>(mFunction); }
  DelegateTarget Method() const override { return nullptr; }
  R Invoke(A1 a1, A2 a2) override { return mFunction(std::forward<A1>(a1), std::forward<A2>(a2)); }

 private:
  FunctionType mFunction;
};

} // namespace base
