#pragma once
// The base of every game screen and dialog: a plain object (no widget tree)
// that its owner updates, draws and hands input to. It is built from a
// picture folder whose layer names are the screen's vocabulary: top-level
// layers are pictures, layers under "button/" clickable frames reporting
// their base names, layers directly in "text/" places for named texts.
// A window never acts on a click itself; it reports the clicked name. A
// window asks to be closed by clearing `alive`; its owner then calls onClose
// and deletes it.
#include "Content/TDButtonFrame.h"
#include "Content/TDFrameEntry.h"

#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace file {
class ImageContainer;
}
namespace render {
class Graphics;
}

class HUDButtonOver;
class TDMap;

// A text set on a window: the place's name and what is shown there.
struct HUDTextEntry {
  std::wstring name;
  std::wstring text;
};

class HUDWindow {
 public:
  using FontHandle = resource::ResourceHandle<render::Font>;

  // An empty window in the root board's "main_42_3".
  HUDWindow();
  // Loaded from the folder, which is released again at once.
  explicit HUDWindow(const std::wstring& folderPath);
  HUDWindow(const HUDWindow&) = delete;
  HUDWindow& operator=(const HUDWindow&) = delete;
  // Must not touch the game: a window is also destroyed with its owner at
  // exit and when a stack is emptied on purpose. What a window gives back
  // when it goes belongs in onClose, or goes through restoreGameState.
  virtual ~HUDWindow();

  virtual void draw(render::Graphics* graphics);
  virtual void update(float dt);
  virtual void refresh() {}
  virtual void onClose() {}
  virtual void onMouseMove(int x, int y);
  virtual void onMouseUp(int x, int y) {}
  virtual void onMouseDown(int x, int y) {}
  virtual void onWheel(int delta) {}
  virtual void onChar(int character) {}
  virtual void onKeyDown(int keyCode) {}
  // Index of the first clickable frame whose rectangle holds the point,
  // edges included, hidden frames too; -1 for none. Offset and scale do
  // not apply.
  virtual int hitTest(int x, int y);
  // Name of the first visible clickable frame under the point, with the
  // sound tag "simple"; empty (and silent) for none.
  virtual std::wstring click(int x, int y);

  // Opens the folder and keeps it. A folder that cannot be opened leaves
  // the window empty (logged); a listed layer without a record is skipped.
  void loadPsd(const std::wstring& folderPath);
  // loadPsd's pictures and text places, with one hover button per
  // sub-group of "button" in place of clickable frames (the menus and
  // dialogs): labelled by the localised sub-group name, in "main_80" for
  // "b2_play" and "main_42_3" otherwise. The buttons are the caller's.
  void loadHoverButtonScreen(const std::wstring& folderPath, std::vector<HUDButtonOver*>& hoverButtons);
  // Replaces the text of that place, or appends a new entry.
  void setText(const std::wstring& place, const std::wstring& text);
  void setFont(const FontHandle& handle) { font = handle; }
  TDButtonFrame* findButton(const std::wstring& name);
  void setFrameVisible(const std::wstring& name, bool visible);
  // The picture folder from here on is gone.
  void releaseFolder();

  // Writes the level controller's state unless windows are being torn down
  // with their owner (at exit, or a stack emptied by a restart), when the
  // state belongs to whoever tears down.
  static void restoreGameState(TDMap* map, int state);
  static bool tearingDown() { return sTearingDown > 0; }
  // Held by an owner while it deletes its windows because it goes itself.
  class TeardownScope {
   public:
    TeardownScope() { ++sTearingDown; }
    ~TeardownScope() { --sTearingDown; }
    TeardownScope(const TeardownScope&) = delete;
    TeardownScope& operator=(const TeardownScope&) = delete;
  };

  int drawLayer = 0;
  std::unique_ptr<file::ImageContainer> folder;
  std::vector<std::unique_ptr<TDButtonFrame>> buttons;
  std::map<std::wstring, std::unique_ptr<TDFrameEntry>> textPlaces;
  std::vector<std::unique_ptr<TDFrameEntry>> frames;
  std::vector<HUDTextEntry> texts;
  FontHandle font;
  float time = 0.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float scale = 1.0f;
  float pointerX = 0.0f;
  float pointerY = 0.0f;
  bool alive = true;
  int phase = 0;

 protected:
  // Opens the folder as the window's own; false (logged) when it cannot.
  bool openFolder(const std::wstring& folderPath);
  // The folder's top-level layers as pictures and its "text/" layers as
  // places, as loadPsd makes them.
  void loadPictures();
  void loadTextPlaces();
  // The pictures in layer-index order, their draw order.
  void sortFrames();
  // The font of a text other than "caption" and "levelResult": the
  // window's own.
  virtual FontHandle textFont(const std::wstring& place) const { return font; }

 private:
  static int sTearingDown;
};

// The part of a layer path after the last "/" or "\", without the ending
// after its last ".".
std::wstring layerBaseName(const std::wstring& path);
