#include "Ostrane/Core/Base/Singletone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using base::SingletoneBase;
using base::SingletoneRegistry;

// Lives in a registry of the test's own, which deletes it; the destructor
// notes the order and whether the dependencies were still alive.
class Service : public SingletoneBase {
 public:
  Service(SingletoneRegistry& registry, std::vector<std::string>* log = nullptr, std::string name = {})
      : SingletoneBase(registry), mLog(log), mName(std::move(name)) {}
  ~Service() override {
    mDestroyed = true;
    if (!mLog) return;
    std::string entry = mName;
    for (SingletoneBase* d : dependencies) {
      if (static_cast<Service*>(d)->mDestroyed) entry += " after its dependency";
    }
    mLog->push_back(entry);
  }
  std::vector<SingletoneBase*> GetDependencies() const override { return dependencies; }

  std::vector<SingletoneBase*> dependencies;

 private:
  std::vector<std::string>* mLog;
  std::string mName;
  bool mDestroyed = false;
};

std::vector<SingletoneBase*> Order(const SingletoneRegistry& registry) { return registry.Instances(); }

TEST(SingletoneRegistry, WithoutDependenciesCreationOrderStays) {
  std::vector<std::string> log;
  {
    SingletoneRegistry registry;
    auto* a = new Service(registry, &log, "a");
    auto* b = new Service(registry, &log, "b");
    auto* c = new Service(registry, &log, "c");
    registry.Sort();
    EXPECT_EQ(Order(registry), (std::vector<SingletoneBase*>{a, b, c}));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(SingletoneRegistry, DependencySwapsInsteadOfShifting) {
  std::vector<std::string> log;
  SingletoneRegistry registry;
  auto* application = new Service(registry, &log, "application");
  auto* resources = new Service(registry, &log, "resources");
  auto* mainLog = new Service(registry, &log, "log");
  auto* sound = new Service(registry, &log, "sound");
  sound->dependencies = {resources};
  registry.Sort();
  EXPECT_EQ(Order(registry), (std::vector<SingletoneBase*>{application, sound, mainLog, resources}));

  registry.DestroyAll();
  EXPECT_EQ(log, (std::vector<std::string>{"application", "sound", "log", "resources"}));
  EXPECT_TRUE(registry.Instances().empty());
}

TEST(SingletoneRegistry, PairsOrderTheirTwoAndIgnoreStrangers) {
  SingletoneRegistry registry, elsewhere;
  auto* resources = new Service(registry);
  auto* other = new Service(registry);
  auto* application = new Service(registry);
  auto* unregistered = new Service(elsewhere);

  registry.AddPair(resources, other);  // already in order
  registry.AddPair(unregistered, resources);
  registry.AddPair(resources, unregistered);
  registry.Sort();
  EXPECT_EQ(Order(registry), (std::vector<SingletoneBase*>{resources, other, application}));

  // The swap for the new pair breaks the first one; the next pass mends it.
  registry.AddPair(application, resources);
  registry.Sort();
  EXPECT_EQ(Order(registry), (std::vector<SingletoneBase*>{application, resources, other}));
}

TEST(SingletoneRegistry, ChainsSettleAndDependenciesOutliveTheirUsers) {
  std::vector<std::string> log;
  {
    SingletoneRegistry registry;
    std::vector<Service*> s;
    for (int i = 0; i < 6; ++i) s.push_back(new Service(registry, &log, std::to_string(i)));
    // Each must go before the one created before it: the reverse order.
    for (int i = 1; i < 6; ++i) s[i]->dependencies = {s[i - 1]};
    registry.Sort();
    const auto order = Order(registry);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(order[i], s[5 - i]) << i;
  }
  EXPECT_EQ(log, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
}

// Exit-time teardown through the process-wide registry, in a child process
// of its own: each destructor prints its name and whether its dependencies
// are still alive.
bool gAlive[3] = {false, false, false};

void Note(const char* text) {
  std::fputs(text, stderr);
  std::fflush(stderr);
}

class AppLike : public base::Singletone<AppLike> {
 public:
  AppLike() { gAlive[0] = true; }
  ~AppLike() override {
    gAlive[0] = false;
    Note("[app]");
  }
};

class Resources : public base::Singletone<Resources> {
 public:
  Resources() { gAlive[1] = true; }
  ~Resources() override {
    gAlive[1] = false;
    Note("[resources]");
  }
};

class Sound : public base::Singletone<Sound> {
 public:
  Sound() { gAlive[2] = true; }
  ~Sound() override {
    Note(gAlive[1] ? "[sound with resources]" : "[sound without resources]");
    gAlive[2] = false;
  }
  std::vector<SingletoneBase*> GetDependencies() const override { return {Resources::Instance()}; }
};

class Late : public base::Singletone<Late> {
 public:
  ~Late() override { Note("[late]"); }
};

void CreateAndExit() {
  AppLike::Instance();
  Resources::Instance();
  Late::Instance();
  Sound::Instance();
  // The application goes before the resource manager even when created
  // after it; here it is created first, so the pair already holds.
  SingletoneBase::AddDependency(AppLike::Instance(), Resources::Instance());
  std::exit(0);
}

TEST(SingletoneRegistry, ExitDestroysInDependencyOrder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CreateAndExit(), testing::ExitedWithCode(0),
              "^\\[app\\]\\[sound with resources\\]\\[late\\]\\[resources\\]$");
}

} // namespace
