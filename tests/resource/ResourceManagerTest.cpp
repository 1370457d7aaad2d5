// Named resources shared through counted handles.
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Records what happened to every probe, so tests can see loads, unloads
// and deletions after the objects are gone.
struct Journal {
  int loads = 0;
  int unloads = 0;
  int deletions = 0;
  // What the next DoUnLoad and DoLoad of any probe return. Tests change them midway to make one
  // step fail and must set them back before a later step has to succeed.
  OEResultEnum unloadResult = OE_OK;
  OEResultEnum loadResult = OE_OK;
};

Journal gJournal;

// Kind does nothing inside the class; it only makes separate types. The manager keeps one map per
// type, so a test with its own Kind can count its map without seeing what another test left in the
// shared singleton.
template <int Kind>
class Probe : public resource::Resource {
 public:
  // Counts every destruction, also that of a probe the manager did not create.
  ~Probe() override { ++gJournal.deletions; }
  // The probe does not delete itself. It hands itself to the manager, which decides from the
  // handle count and the unload result whether it goes.
  OEResultEnum Release() override { return resource::ResourceManager::Instance()->Release(this); }

 protected:
  OEResultEnum DoLoad() override {
    // Counted before the result is returned, so refused attempts show up in the journal as well;
    // the same holds for unloads.
    ++gJournal.loads;
    return gJournal.loadResult;
  }
  OEResultEnum DoUnLoad() override {
    ++gJournal.unloads;
    return gJournal.unloadResult;
  }
};

// Fails in the init hook, before any load, so Get has to give up on an object it has just made.
class RefusingProbe : public Probe<99> {
 protected:
  OEResultEnum OnInit() override { return OE_FAIL; }
};

class CapturedLog : public base::LogOutput {
 public:
  explicit CapturedLog(std::wstring* text) : mText(text) {}
  // Appends, so a test can search everything logged since the output was added, whatever else was
  // written in between.
  void Write(const std::wstring& text) override { *mText += text; }

 private:
  // Not owned; the string has to outlive the log that holds this output.
  std::wstring* mText;
};

class ResourceManagerTest : public ::testing::Test {
 protected:
  // The journal is global, so counts and forced results of the previous test would otherwise leak
  // into this one.
  void SetUp() override { gJournal = Journal(); }
  resource::ResourceManager* Manager() { return resource::ResourceManager::Instance(); }
  template <class T>
  size_t Cached() {
    // Counts cached resources, not handles: two handles on one name give 1.
    return Manager()->GetMap<T>().size();
  }
};

TEST_F(ResourceManagerTest, SameNameSharesOneObjectUntilTheLastHandleGoes) {
  using P = Probe<1>;
  auto first = Manager()->Get<P>(L"fonts/a");
  auto second = Manager()->Get<P>(L"fonts/a");
  ASSERT_TRUE(first);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(first.Count(), 2);
  EXPECT_EQ(first->Name(), L"fonts/a");
  EXPECT_FALSE(first->IsLoaded());  // the manager never loads
  // Loaded here so that the last handle has something to unload; the single unload expected below
  // depends on it.
  ASSERT_EQ(first->Load(), OE_OK);

  {
    resource::ResourceHandle<P> copy = first;  // dropping a copy keeps it loaded
    EXPECT_EQ(first.Count(), 3);
  }
  EXPECT_EQ(first.Count(), 2);
  EXPECT_TRUE(first->IsLoaded());

  // The count goes from 2 to 1, so the object stays cached. Only the Reset of second brings it to
  // 0, and then the resource is unloaded, deleted and dropped from the map.
  first.Reset();
  EXPECT_FALSE(first);
  EXPECT_EQ(Cached<P>(), 1u);
  second.Reset();
  EXPECT_EQ(gJournal.unloads, 1);
  EXPECT_EQ(gJournal.deletions, 1);
  EXPECT_EQ(Cached<P>(), 0u);

  // The same name now gives a new object: the old one was loaded, this one is not, and its count
  // starts again at 1.
  auto fresh = Manager()->Get<P>(L"fonts/a");
  EXPECT_FALSE(fresh->IsLoaded());
  EXPECT_EQ(fresh.Count(), 1);
}

TEST_F(ResourceManagerTest, NamesAreComparedExactlyAndTypesHaveTheirOwnMaps) {
  auto a = Manager()->Get<Probe<2>>(L"td/x.png");
  auto upper = Manager()->Get<Probe<2>>(L"td/X.png");
  auto backslash = Manager()->Get<Probe<2>>(L"td\\x.png");
  auto other = Manager()->Get<Probe<3>>(L"td/x.png");
  EXPECT_NE(a.Get(), upper.Get());
  EXPECT_NE(a.Get(), backslash.Get());
  // The two probe types are unrelated, so their pointers can only be compared through the common
  // base.
  EXPECT_NE(static_cast<resource::Resource*>(a.Get()), static_cast<resource::Resource*>(other.Get()));
  EXPECT_EQ(Cached<Probe<2>>(), 3u);
  EXPECT_EQ(Cached<Probe<3>>(), 1u);
}

TEST_F(ResourceManagerTest, AssignmentAndEmptyHandles) {
  using P = Probe<4>;
  // An empty handle has no resource to count, so resetting it or assigning another empty one must
  // change nothing.
  resource::ResourceHandle<P> empty;
  empty.Reset();
  resource::ResourceHandle<P> alsoEmpty;
  empty = alsoEmpty;
  EXPECT_EQ(empty.Count(), 0);

  auto a = Manager()->Get<P>(L"a");
  auto b = Manager()->Get<P>(L"b");
  a = a;  // self-assignment keeps the resource
  EXPECT_EQ(a.Count(), 1);
  EXPECT_EQ(gJournal.deletions, 0);
  // A second handle on "b", so the assignment below makes three: b, c and a.
  resource::ResourceHandle<P> c = b;
  a = b;  // the old "a" goes with its last handle
  EXPECT_EQ(gJournal.deletions, 1);
  EXPECT_EQ(b.Count(), 3);
  // A move hands over c's share instead of adding one, so the count stays at 3 (a, b and moved)
  // and c is left empty.
  resource::ResourceHandle<P> moved = std::move(c);
  EXPECT_FALSE(c);
  EXPECT_EQ(moved.Count(), 3);
  // Assigning an empty handle gives up a's share: 3 becomes 2, held by b and moved.
  a = resource::ResourceHandle<P>();
  EXPECT_EQ(b.Count(), 2);
  resource::ResourceHandle<resource::Resource> base = b;  // a handle of the base type shares the count
  EXPECT_EQ(b.Count(), 3);
}

TEST_F(ResourceManagerTest, DoubleLoadAndUnloadWarnAndSucceed) {
  // The output lives as long as the log, which outlives every static.
  static std::wstring& log = *new std::wstring;
  base::MainLog::Instance()->AddDebugOutput(new CapturedLog(&log));
  auto handle = Manager()->Get<Probe<5>>(L"sound/boom");
  // A resource from Get starts unloaded, so this very first UnLoad is already one too many.
  EXPECT_EQ(handle->UnLoad(), OE_OK);
  EXPECT_NE(log.find(L"Trying to UnLoad already unloaded resource 'sound/boom'."), std::wstring::npos);
  EXPECT_EQ(handle->Load(), OE_OK);
  EXPECT_EQ(handle->Load(), OE_OK);
  // Two Load calls reached DoLoad once: the second one stops at the loaded flag, logs its warning
  // and still reports success.
  EXPECT_EQ(gJournal.loads, 1);
  EXPECT_NE(log.find(L"Trying to Load already loaded resource 'sound/boom'."), std::wstring::npos);
}

TEST_F(ResourceManagerTest, FailedStepsKeepTheFlagAndAFailedUnloadKeepsTheResourceCached) {
  using P = Probe<6>;
  auto handle = Manager()->Get<P>(L"tex");
  // A value cast from a plain number shows that Load passes DoLoad's own result back to the
  // caller.
  gJournal.loadResult = static_cast<OEResultEnum>(7);
  EXPECT_EQ(handle->Load(), 7);
  EXPECT_FALSE(handle->IsLoaded());
  gJournal.loadResult = OE_OK;
  ASSERT_EQ(handle->Load(), OE_OK);

  // Kept for comparison after the handle is gone. It stays valid only because the refused unload
  // below leaves the object alive.
  P* raw = handle.Get();
  gJournal.unloadResult = OE_FAIL;
  handle.Reset();
  EXPECT_EQ(gJournal.deletions, 0);
  EXPECT_EQ(Cached<P>(), 1u);
  // Get finds the cached object although no handle was left, still loaded, and counts from 1
  // again.
  auto again = Manager()->Get<P>(L"tex");
  EXPECT_EQ(again.Get(), raw);
  EXPECT_TRUE(again->IsLoaded());
  EXPECT_EQ(again.Count(), 1);
  // Must be set before the last handle goes, or the resource would stay cached once more.
  gJournal.unloadResult = OE_OK;
  again.Reset();
  EXPECT_EQ(gJournal.deletions, 1);
  EXPECT_EQ(Cached<P>(), 0u);
}

TEST_F(ResourceManagerTest, ReleaseOfAStrangerOrOfAHeldResourceDoesNothing) {
  using P = Probe<7>;
  // The unique_ptr owns this probe and the manager has not seen it. If Release deleted it, it
  // would be destroyed twice.
  auto stranger = std::make_unique<P>();
  stranger->Init(L"x");
  EXPECT_EQ(Manager()->Release(stranger.get()), OE_OK);
  auto held = Manager()->Get<P>(L"x");
  // One handle still holds the resource, so the direct Release reports success but leaves the map
  // and the count as they were.
  EXPECT_EQ(held->Release(), OE_OK);
  EXPECT_EQ(Cached<P>(), 1u);
  EXPECT_EQ(held.Count(), 1);
}

TEST_F(ResourceManagerTest, FailingInitHookGivesAnEmptyHandle) {
  auto handle = Manager()->Get<RefusingProbe>(L"no");
  EXPECT_FALSE(handle);
  // The refused object must not stay in the map, where a later Get of the same name could find it.
  EXPECT_EQ(Cached<RefusingProbe>(), 0u);
}

// The singleton registry tears the manager down at exit; handles that go
// afterwards must not reach into it. Runs in a child process, whose exit
// runs the teardown; the sanitizers fail the child on any use after free.
TEST(ResourceTeardown, HandlesReleasedAfterTheManagerIsGone) {
  // The child's changes to gJournal are not visible to the parent, so the verdict travels as the
  // exit code: 0 for the expected counts, 3 otherwise. The one unload is the refused one of
  // "idle"; the two deletions are "idle" and "held", neither of which is unloaded once the manager
  // is being torn down.
  EXPECT_EXIT(
      {
        using P = Probe<8>;
        static resource::ResourceHandle<P> held;  // destroyed after the registry
        auto* manager = resource::ResourceManager::Instance();
        held = manager->Get<P>(L"held");
        held->Load();
        auto idle = manager->Get<P>(L"idle");
        idle->Load();
        gJournal.unloadResult = OE_FAIL;
        idle.Reset();  // stays cached with no handle
        auto copy = held;
        base::SingletoneRegistry::Main().DestroyAll();
        copy.Reset();
        held.Reset();
        held = resource::ResourceHandle<P>();
        std::exit(gJournal.deletions == 2 && gJournal.unloads == 1 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
