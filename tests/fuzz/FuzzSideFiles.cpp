/*
 * Builds small valid animations, a mesh library and its pictures in memory with the fixture
 * writers, then stores them below the scratch folder. The renderer is independent of those files:
 * the first request makes it and later ones share it.
 */
#include "FuzzSideFiles.h"

#include "FuzzScratch.h"
#include "draw/PictureRecordingRender.h"
#include "animation/AnimFixtures.h"

#include <string>

namespace fuzz {

namespace {

void Write(const std::string& relative, const fixtures::Bytes& bytes) {
  WriteScratchFile(relative, bytes.data(), bytes.size());
}

}  // namespace

void WriteMeshLibrary(const char* folder) {
  const std::string base(folder);
  Write(base + "/quads.lib", fixtures::WriteLibrary(fixtures::TwoQuadLibrary()));
  Write(base + "/images/quad.tga", fixtures::WriteTga(4, 2, 0xFF336699u));
  Write(base + "/images/sub/other.tga", fixtures::WriteTga(2, 2, 0xFF000000u));
}

void WriteDialogAnimations() {
  fixtures::AnimDesc show;
  fixtures::ObjectDesc slide;
  slide.motion[0] = fixtures::Linear({{0.0f, 0.0f}, {1.0f, 100.0f}});
  slide.motion[9] = fixtures::Linear({{0.0f, 1.0f}, {1.0f, 0.0f}});
  show.objects = {slide};
  fixtures::AnimDesc hide;
  hide.end = 0.5f;
  fixtures::ObjectDesc fade;
  // Starts from the values the show animation ends on, 100 for motion 0 and 0 for motion 9, so
  // hiding continues without a jump.
  fade.motion[0] = fixtures::Constant(100.0f);
  fade.motion[9] = fixtures::Linear({{0.0f, 0.0f}, {0.5f, 1.0f}});
  hide.objects = {fade};
  // Copied before the push, so `show` keeps its single object.
  fixtures::AnimDesc two = show;
  two.objects.push_back(slide);
  Write("fx/show.anim", fixtures::WriteAnim(show));
  Write("fx/hide.anim", fixtures::WriteAnim(hide));
  Write("fx/two.anim", fixtures::WriteAnim(two));
  WriteMeshLibrary("fx");
}

render::Render* SideRender() {
  // Never deleted, so callers may hold the pointer until the process ends.
  static render::Render* render = [] {
    auto* made = new draw_test::PictureRecordingRender();
    render::RenderInitParam param;
    param.mWidth = 256;
    param.mHeight = 256;
    if (made->InitRender(nullptr, param) != OE_OK) __builtin_trap();
    return made;
  }();
  return render;
}

}  // namespace fuzz
