#pragma once
// The path layer: every link stamped along its curve with one picture,
// drawn over the map while a spell is aimed. Without a picture the layer
// stays transparent (the road is painted into the level's art).
#include "Level/TDLink.h"
#include "Level/TDPoint.h"
#include "Ostrane/Core/Base/Math/Rect.h"

namespace render {
class Graphics;
class Image;
class Render;
class RenderTarget;
} // namespace render

// The picture centred at the link's start and every 25 pixels after it,
// moved right by shiftX.
void drawLinkStamps(const TDPointList& points, const TDLink* link, render::Graphics& graphics,
                    const render::Image* picture, float shiftX = 0.0f);
void drawLinks(const TDPointList& points, const TDLinkList& links, render::Graphics& graphics,
               const render::Image* picture, float shiftX = 0.0f);
// A new target the size of the visible design area, cleared to transparent
// black, with every link stamped, shifted left by the area's x. Null when
// the target cannot be made.
render::RenderTarget* renderPathLayer(render::Render& render, const math::RectF& viewRect,
                                      const TDPointList& points, const TDLinkList& links,
                                      const render::Image* picture);
