/*
 * Checks reference-counted handles and the delegates that are held in them. The handle tests watch
 * use counts and an outside deletion counter while handles are copied, assigned, reset and
 * released. The delegate tests call member functions and a plain function through the common
 * Delegate types, and compare results, reference arguments and the addresses reported by Object
 * and Method. A class with two bases covers the case where the listener's address differs from
 * that of the whole object.
 */
#include "Ostrane/Core/Base/Delegate.h"
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Base/SharedHandle.h"

#include <gtest/gtest.h>

namespace {

using base::SharedHandle;

// Counts its own destruction so double or missing deletes show.
class Tracked : public base::Delegate0<int> {
 public:
  explicit Tracked(int* deletions) : mDeletions(deletions) {}
  // The counter belongs to the test and not to the object, so it can still be read after the
  // delete. It has to outlive every handle.
  ~Tracked() override { ++*mDeletions; }
  base::DelegateTarget Object() const override { return this; }
  base::DelegateTarget Method() const override { return nullptr; }
  int Invoke() override { return 42; }

 private:
  int* mDeletions;
};

TEST(SharedHandle, EmptyHandles) {
  SharedHandle<Tracked> empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.UseCount(), 0);
  empty.Release();
  EXPECT_TRUE(empty.IsEmpty());

  SharedHandle<Tracked> fromNull(nullptr);
  EXPECT_EQ(fromNull.UseCount(), 0);
  int deletions = 0;
  SharedHandle<Tracked> held(new Tracked(&deletions));
  // The only holder lets go, so the object is deleted at once. Null gets no count of its own,
  // which is why UseCount is 0 afterwards and not 1.
  held.Reset(nullptr);
  EXPECT_EQ(deletions, 1);
  EXPECT_TRUE(held.IsEmpty());
  EXPECT_EQ(held.UseCount(), 0);

  SharedHandle<Tracked> copyOfEmpty = empty;
  EXPECT_TRUE(copyOfEmpty.IsEmpty());
}

TEST(SharedHandle, LastHolderDeletesOnce) {
  int deletions = 0;
  SharedHandle<Tracked> first(new Tracked(&deletions));
  EXPECT_EQ(first.UseCount(), 1);
  SharedHandle<Tracked> second = first;
  EXPECT_EQ(first.UseCount(), 2);
  EXPECT_EQ(second.Get(), first.Get());

  first.Release();
  EXPECT_TRUE(first.IsEmpty());
  EXPECT_EQ(deletions, 0);
  EXPECT_EQ(second.UseCount(), 1);
  EXPECT_EQ(second->Invoke(), 42);

  first.Release();  // already empty
  second.Release();
  EXPECT_EQ(deletions, 1);
  second.Release();
  EXPECT_EQ(deletions, 1);

  {
    SharedHandle<Tracked> scoped(new Tracked(&deletions));
    SharedHandle<Tracked> copy(scoped);
  }
  // One deletion came from the first pair of handles and one from the scoped pair, whose two
  // holders together delete once.
  EXPECT_EQ(deletions, 2);
}

TEST(SharedHandle, AssignmentLifetimes) {
  int deletionsA = 0, deletionsB = 0;
  SharedHandle<Tracked> a(new Tracked(&deletionsA));
  SharedHandle<Tracked> b(new Tracked(&deletionsB));

  // Assignment lets go of what the target held.
  b = a;
  EXPECT_EQ(deletionsB, 1);
  EXPECT_EQ(a.UseCount(), 2);

  // Between two handles of the same object the count stays 2.
  a = b;
  EXPECT_EQ(deletionsA, 0);
  EXPECT_EQ(a.UseCount(), 2);

  // Self-assignment keeps the object, also for the only holder.
  b.Release();
  // The reference names the same handle, so the assignment below has one object on both sides with
  // a count of 1. Letting go of the old object before taking the new one would delete it here.
  SharedHandle<Tracked>& alias = a;
  a = alias;
  EXPECT_EQ(deletionsA, 0);
  EXPECT_EQ(a.UseCount(), 1);
  EXPECT_EQ(a->Invoke(), 42);

  // Resetting to the object already held neither deletes it nor gives it a
  // second count.
  a.Reset(a.Get());
  EXPECT_EQ(deletionsA, 0);
  EXPECT_EQ(a.UseCount(), 1);
  SharedHandle<Tracked> c = a;
  // c already shares its count with a. A fresh count for the same pointer would leave two
  // independent last holders, and the object would be deleted twice.
  c.Reset(a.Get());
  EXPECT_EQ(a.UseCount(), 2);
  a.Release();
  c.Release();
  EXPECT_EQ(deletionsA, 1);

  // Assigning an empty handle releases.
  int deletionsD = 0;
  SharedHandle<Tracked> d(new Tracked(&deletionsD));
  d = SharedHandle<Tracked>();
  EXPECT_EQ(deletionsD, 1);
  EXPECT_TRUE(d.IsEmpty());
}

class Counter {
 public:
  int Next() { return ++mValue; }
  void Add(int amount) { mValue += amount; }
  OEResultEnum Check(int limit, int& seen) {
    seen = mValue;
    // A value equal to the limit still passes. With mValue at 11, a limit of 20 gives OE_OK and a
    // limit of 5 gives OE_FAIL.
    return mValue > limit ? OE_FAIL : OE_OK;
  }
  int mValue = 0;
};

TEST(Delegate, MemberDelegatesForwardArgumentsAndResults) {
  Counter counter;
  SharedHandle<base::Delegate0<int>> next(new base::MemberDelegate0<Counter, int>(&counter, &Counter::Next));
  SharedHandle<base::Delegate1<int, void>> add(new base::MemberDelegate1<Counter, int, void>(&counter, &Counter::Add));
  SharedHandle<base::Delegate2<int, int&, OEResultEnum>> check(
      new base::MemberDelegate2<Counter, int, int&, OEResultEnum>(&counter, &Counter::Check));

  EXPECT_EQ(next->Invoke(), 1);
  add->Invoke(10);
  // Both delegates act on the same counter: 1 from Next, then 10 from Add.
  EXPECT_EQ(counter.mValue, 11);
  int seen = 0;
  EXPECT_EQ(check->Invoke(20, seen), OE_OK);
  EXPECT_EQ(seen, 11);  // a reference argument reaches the member unchanged
  EXPECT_EQ(check->Invoke(5, seen), OE_FAIL);

  EXPECT_EQ(next->Object(), &counter);
  EXPECT_NE(next->Method(), nullptr);
}

// A listener reached as the second base: calls through it must arrive with
// the listener's own address, and virtual overrides must see the whole
// object.
class Listener {
 public:
  virtual ~Listener() = default;
  virtual OEResultEnum OnDraw(int layer, float alpha) { return OE_OK; }
  OEResultEnum Remember(int layer, float alpha) {
    mSelf = this;
    mLayer = layer;
    return OE_OK;
  }
  const Listener* mSelf = nullptr;
  int mLayer = 0;
};

class Padding {
 public:
  virtual ~Padding() = default;
  // This base comes first and has data, so the Listener part of a Widget sits at a later address
  // than the Widget itself.
  long mFill[3] = {1, 2, 3};
};

class Widget : public Padding, public Listener {
 public:
  OEResultEnum OnDraw(int layer, float alpha) override {
    mDrawnBy = this;
    // The sum carries both arguments back in the result, so 3 and 4.0f must come out as 7.
    return static_cast<OEResultEnum>(layer + static_cast<int>(alpha));
  }
  const Widget* mDrawnBy = nullptr;
};

TEST(Delegate, MemberOfSecondaryBaseGetsTheAdjustedObject) {
  Widget widget;
  Listener* listener = &widget;
  // If the two addresses were equal, the checks below would pass even without any pointer
  // adjustment.
  ASSERT_NE(static_cast<void*>(listener), static_cast<void*>(&widget));

  base::MemberDelegate2<Listener, int, float, OEResultEnum> draw(listener, &Listener::OnDraw);
  EXPECT_EQ(draw.Invoke(3, 4.0f), static_cast<OEResultEnum>(7));
  // The call went in with the Listener address, and the virtual call moved it back to the start of
  // the whole Widget.
  EXPECT_EQ(widget.mDrawnBy, &widget);

  // A plain member runs with the listener's own address.
  base::MemberDelegate2<Listener, int, float, OEResultEnum> remember(listener, &Listener::Remember);
  EXPECT_EQ(remember.Invoke(9, 0.0f), OE_OK);
  EXPECT_EQ(widget.mSelf, listener);
  EXPECT_EQ(widget.mLayer, 9);
}

OEResultEnum Twice(int& value, const int& by) {
  // The product is written back through the reference: 30 times 3 is 90 and passes, then 90 times
  // 2 is 180, above 100, and fails.
  value *= by;
  return value > 100 ? OE_FAIL : OE_OK;
}

TEST(Delegate, StaticDelegateCallsThePlainFunction) {
  SharedHandle<base::Delegate2<int&, const int&, OEResultEnum>> handle(
      new base::StaticDelegate2<int&, const int&, OEResultEnum>(&Twice));
  int value = 30;
  EXPECT_EQ(handle->Invoke(value, 3), OE_OK);
  EXPECT_EQ(value, 90);
  EXPECT_EQ(handle->Invoke(value, 2), OE_FAIL);
  EXPECT_EQ(handle->Method(), nullptr);
  // A static delegate has no object, so it reports the function's address as its Object and null
  // as its Method, unlike a member delegate.
  EXPECT_EQ(handle->Object(), reinterpret_cast<base::DelegateTarget>(&Twice));
}

} // namespace
