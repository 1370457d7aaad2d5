/*
 * Adds a per-test user folder and freshly loaded profiles to the sound fixture.
 */
#include "content/ContentTestSupport.h"

#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/File/Profiles.h"
#include "Ostrane/Core/File/UserDataFileContainer.h"

// The content services need no application.
app::Application* CreateApplication() { return nullptr; }

namespace contenttest {

void ContentTest::SetUp() {
  SoundTest::SetUp();
  fs::create_directories(UserFolder());
  // The root has to be set before Load, so that the profiles come from this test's folder.
  file::UserDataFileContainer::Create()->SetRoot(win32::Utf8ToWide(UserFolder().string()) + L"/");
  file::Profiles::Instance()->Load();
}

} // namespace contenttest
