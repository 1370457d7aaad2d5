/*
 * Turns a level's links into a transparent overlay texture, stamping one picture at intervals
 * along each curve. renderPathLayer makes the target and hands a drawing context for it to
 * drawLinks, which goes link by link through drawLinkStamps. The caller owns the returned target
 * and has to delete it.
 */
#include "Level/PathLayer.h"

#include "Level/LinkCurves.h"
#include "Ostrane/Core/Base/Math/Transform2D.h"
#include "Ostrane/Core/Render/Color.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/RenderTarget.h"
#include "Ostrane/Core/Render/RenderTypes.h"


void drawLinkStamps(const TDPointList& points, const TDLink* link, render::Graphics& graphics,
                    const render::Image* picture, float shiftX) {
  if (!picture) return;
  for (const math::Point2& at : linkStampPositions(points, link)) {
    math::Transform2D place;
    place.Translate(at.x + shiftX, at.y);
    auto param = graphics.DrawImage(picture).Transform(place);
    param->mAlignX = 2;
    param->mAlignY = 2;
  }
}

void drawLinks(const TDPointList& points, const TDLinkList& links, render::Graphics& graphics,
               const render::Image* picture, float shiftX) {
  for (const TDLink* link : links) drawLinkStamps(points, link, graphics, picture, shiftX);
}

render::RenderTarget* renderPathLayer(render::Render& render, const math::RectF& viewRect,
                                      const TDPointList& points, const TDLinkList& links,
                                      const render::Image* picture) {
  // The test is a negated conjunction so that a NaN size fails it too; a size below 1 would be cut
  // to 0 by the casts below.
  if (!(viewRect.width >= 1.0f && viewRect.height >= 1.0f && viewRect.width < 16384.0f &&
        viewRect.height < 16384.0f))
    return nullptr;
  render::RenderTarget* target = nullptr;
  if (render.CreateRenderTarget(static_cast<uint32_t>(viewRect.width), static_cast<uint32_t>(viewRect.height),
                                &target, true) != OE_OK)
    return nullptr;
  {
    // The scope ends the Graphics before the target is handed out. With viewRect.x at -100, a
    // stamp at map x 0 lands at layer x 100.
    render::Graphics graphics(target);
    const render::Color clear(0.0f, 0.0f, 0.0f, 0.0f);
    graphics.Clear(render::ClearTarget, &clear, 1.0f, 0);
    // The links are in map pixels; the layer starts at the area's left.
    drawLinks(points, links, graphics, picture, -viewRect.x);
  }
  return target;
}
