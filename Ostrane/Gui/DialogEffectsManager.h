#pragma once
// Which dialog appears and disappears with which effect: the "DialogEffects"
// element of the game settings, read once at start-up. Entries under
// "Data" are made by creators registered by element name (the engine has
// "Anim"); entries under "Dialogs" map a dialog's name to a data entry.
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Base/Singletone.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"

#include <map>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace animation {
class AnimData;
}

namespace render {
class Render;
}

namespace widget {

class Dialog;
class DialogEffects;

class DialogEffectsData {
 public:
  virtual ~DialogEffectsData() = default;
  virtual OEResultEnum Load(const tinyxml2::XMLElement* element) = 0;
  // A new effects object for the dialog, or a failure and nothing.
  virtual OEResultEnum CreateEffects(Dialog* dialog, DialogEffects** out) = 0;
};

// "Anim": a show and a hide animation file, loaded at start-up with
// "preload", else whenever a dialog appears.
class DialogAnimEffectsData : public DialogEffectsData {
 public:
  OEResultEnum Load(const tinyxml2::XMLElement* element) override;
  OEResultEnum CreateEffects(Dialog* dialog, DialogEffects** out) override;

  std::wstring mShowPath;
  std::wstring mHidePath;
  resource::ResourceHandle<animation::AnimData> mPreloadedShow;
  resource::ResourceHandle<animation::AnimData> mPreloadedHide;
  bool mPreload = false;
};

class DialogEffectsDataCreatorBase {
 public:
  virtual ~DialogEffectsDataCreatorBase() = default;
  virtual DialogEffectsData* Create() = 0;
};

template <class T>
class DialogEffectsDataCreator : public DialogEffectsDataCreatorBase {
 public:
  DialogEffectsData* Create() override { return new T(); }
};

class DialogEffectsManager : public base::Singletone<DialogEffectsManager> {
 public:
  DialogEffectsManager();
  ~DialogEffectsManager() override;

  // Preloaded animations are resources: the resource manager must outlive
  // this manager.
  std::vector<base::SingletoneBase*> GetDependencies() const override;

  // Entries stored before a failure stay.
  OEResultEnum Load(const tinyxml2::XMLElement* element);
  // A dialog whose name is not configured gets none (null, 0); a name
  // whose data entry is missing fails with 1.
  OEResultEnum CreateEffectsFor(Dialog* dialog, DialogEffects** out);
  // The renderer the effect animations get (for their meshes' textures).
  void SetRender(render::Render* render) { mRender = render; }
  render::Render* GetRender() const { return mRender; }
  // Forgets every data entry and dialog; the creators stay.
  void Clear();

  const std::map<std::string, DialogEffectsData*>& Data() const { return mData; }
  const std::map<std::string, std::string>& Dialogs() const { return mDialogs; }

 private:
  std::map<std::string, DialogEffectsDataCreatorBase*> mCreators;
  std::map<std::string, DialogEffectsData*> mData;
  std::map<std::string, std::string> mDialogs;
  render::Render* mRender = nullptr;
};

// The cached animation of that path, given the manager's renderer and
// loaded unless it already is; 1 (and an empty handle) when it cannot be.
OEResultEnum FetchDialogAnimation(const std::wstring& path, resource::ResourceHandle<animation::AnimData>& out);

} // namespace widget
