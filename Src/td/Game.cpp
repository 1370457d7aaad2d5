#include "Game.h"

Game::Game() {
  SetFolderNames(L"Quillo", L"Ramparton");
  SetDesignSizes(1024, 768, 1366);
}

Game::~Game() = default;
