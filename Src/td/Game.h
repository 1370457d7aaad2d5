#pragma once
#include "Ostrane/Framework/GameApplication.h"

// The game's application object.
class Game : public framework::GameApplication {
 public:
  Game();
  ~Game() override;
};
