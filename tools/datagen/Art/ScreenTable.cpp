/*
 * Walks a table of rows into a picture folder, and draws the button face and panel that such rows
 * can use.
 */
#include "ScreenTable.h"

#include "PictureFolder.h"

#include <cmath>

namespace datagen::art {

using namespace palette;

void WriteFolder(const DataTree& tree, const std::string& folder, const std::vector<Row>& rows) {
  PictureFolder pictures(tree, folder);
  for (const Row& row : rows) {
    if (row.draw) {
      // The row's size goes to the drawing, but the listed size is that of the canvas it returns.
      pictures.Add(row.name, row.x, row.y, row.draw(row.w, row.h));
    } else {
      pictures.AddPlace(row.name, row.x, row.y, row.w, row.h);
    }
  }
  pictures.Finish();
}

Canvas RaisedButton(int w, int h, const Colour& base, bool over) {
  Canvas c(w, h);
  // The corner radius stops at half the body height, so a body under 28 px high gets fully round
  // ends.
  const double m = 6, bw = w - 2 * m, bh = h - 2 * m, r = std::fmin(14.0, bh / 2);
  if (over) {
    for (int i = 3; i >= 1; --i) {
      // The widest ring grows by 6 px, exactly the margin, and the overlapping rings add up
      // towards the face.
      c.RoundedRect(m - 2 * i, m - 2 * i, bw + 4 * i, bh + 4 * i, r + 2 * i);
      c.Flat(kGold.Lighter(0.4).WithAlpha(0.14));
    }
  }
  const Colour tone = over ? base.Lighter(0.25) : base;
  c.RoundedRect(m, m + 3, bw, bh, r);
  c.Flat(Colour{0, 0, 0, 0.3});
  c.RoundedRect(m, m, bw, bh, r);
  c.Vertical(tone.Lighter(0.25), tone.Darker(0.25), m, m + bh, true);
  c.Stroke(over ? kGold.Lighter(0.35) : kGold, 3);
  c.RoundedRect(m + 6, m + 4, bw - 12, bh * 0.38, r * 0.7);
  c.Flat(kWhite.WithAlpha(over ? 0.22 : 0.14));
  return c;
}

Canvas TrimmedPanel(int w, int h, const Colour& top, const Colour& bottom, double radius) {
  Canvas c(w, h);
  // Same size as the body but 4 px right and 6 px down, ending 3 px inside the right edge.
  c.RoundedRect(7, 9, w - 10, h - 11, radius);
  c.Flat(Colour{0, 0, 0, 0.35});
  c.RoundedRect(3, 3, w - 10, h - 11, radius);
  c.Vertical(top, bottom, 3, h - 8, true);
  c.Stroke(kGold, 3);
  c.RoundedRect(9, 9, w - 22, h - 23, radius - 4);
  c.Stroke(kGold.WithAlpha(0.35), 1);
  return c;
}

} // namespace datagen::art
