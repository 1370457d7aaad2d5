#include "Ostrane/Framework/GameApplication.h"

namespace framework {

// Runs the game's frame hook and keeps the application alive until the tree
// is finished (a close request or a stop signal).
class MainTask : public base::Task {
 public:
  explicit MainTask(GameApplication& application) : base::Task(true, false, true, true), mApplication(application) {}

 protected:
  OEResultEnum OnUpdate(float dt) override { return mApplication.OnFrame(dt); }

 private:
  GameApplication& mApplication;
};

GameApplication::GameApplication() : app::Application(true, false) {}

GameApplication::~GameApplication() = default;

OEResultEnum GameApplication::Init() {
  OE_RETURN_IF_FAILED(OnPreInit());
  AddChild(new MainTask(*this));
  return OnInit();
}

} // namespace framework
