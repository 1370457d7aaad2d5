#pragma once
// What the screens' picture tables share: a row of a table (a layer's name,
// place, size and drawing), the walk that writes a table as a picture folder,
// and the button face and trimmed panel most screens draw with.
#include "Canvas.h"
#include "DataTree.h"
#include "Palette.h"

#include <functional>
#include <string>
#include <vector>

namespace datagen::art {

using Drawing = std::function<Canvas(int w, int h)>;

struct Row {
  std::string name;
  int x, y, w, h;
  Drawing draw;  // empty: a place
};

// The rows in order, the first the top layer; a row without a drawing is
// listed as a place.
void WriteFolder(const DataTree& tree, const std::string& folder, const std::vector<Row>& rows);

// A button face: gradient, gold trim, a light top edge. The over look is
// lighter with a soft glow around it; the glow needs the 6 px margin every
// button canvas keeps.
Canvas RaisedButton(int w, int h, const Colour& base, bool over);

// A rounded panel with a soft drop shadow inside the canvas, a gradient body,
// the gold trim and a faint inner line.
Canvas TrimmedPanel(int w, int h, const Colour& top, const Colour& bottom, double radius);

} // namespace datagen::art
