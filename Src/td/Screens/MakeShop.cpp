/*
 * Allocates the shop window and hands the caller the raw pointer.
 */
#include "Hud/ScreenFactory.h"
#include "Screens/HUDShopWindow.h"

HUDWindow* makeShop(int afterLevel) { return new HUDShopWindow(afterLevel); }
