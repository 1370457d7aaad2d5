// The options dialog "td/options.psd", the one screen read from a layered
// Photoshop file (its message box uses the screens' dialog box "td/data/mm").
// One table: layer name, place, size and what is drawn there. Text places are
// clear pictures: the game writes its own strings there.
#include "Canvas.h"
#include "GameArt.h"
#include "PictureFolder.h"
#include "PsdLayers.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace datagen::art {

namespace {

using namespace palette;

using Draw = std::function<void(Canvas&)>;

struct Layer {
  const char* name;
  int x, y, w, h;
  Draw draw;
};

// The dialog's panel: parchment with a gold trim, a slate header band and
// the row icons painted in, over a soft drop shadow (8 px margin).
void Panel(Canvas& c, double headerHeight) {
  const double w = c.Width() - 16.0, h = c.Height() - 16.0;
  for (int i = 6; i >= 1; --i) {
    c.RoundedRect(8 - i + 4, 8 - i + 8, w + 2 * i - 8, h + 2 * i - 8, 12 + i);
    c.Flat(Colour::Hex(0x000000, 0.06));
  }
  c.RoundedRect(8, 8, w, h, 12);
  c.Vertical(kParchment.Lighter(0.3), kParchment.Darker(0.08), 8, 8 + h, true);
  c.Stroke(kGold.Darkest(), 6);
  c.RoundedRect(8, 8, w, h, 12);
  c.Stroke(kGold, 3);
  if (headerHeight > 0) {
    c.RoundedRect(20, 20, w - 24, headerHeight, 9);
    c.Vertical(kPanelRaised, kPanel, 20, 20 + headerHeight, true);
    c.Stroke(kGold, 2);
  }
}

// A raised button face; the over state is lighter with an outer glow.
void Face(Canvas& c, const Colour& base, bool over, double radius) {
  const double m = 6, w = c.Width() - 2 * m, h = c.Height() - 2 * m;
  if (over) {
    for (int i = 5; i >= 1; --i) {
      c.RoundedRect(m - i, m - i, w + 2 * i, h + 2 * i, radius + i);
      c.Flat(kGold.Lighter(0.4).WithAlpha(0.07));
    }
  }
  const Colour top = over ? base.Lighter(0.35) : base.Lighter(0.12);
  const Colour bottom = over ? base.Darker(0.05) : base.Darker(0.3);
  c.RoundedRect(m, m, w, h, radius);
  c.Vertical(top, bottom, m, m + h, true);
  c.Stroke(kGold.Darkest(), 4);
  c.RoundedRect(m, m, w, h, radius);
  c.Stroke(over ? kGold.Lighter(0.3) : kGold, 2);
  // The lit upper rim.
  c.RoundedRect(m + 4, m + 3, w - 8, h * 0.4, radius - 3);
  c.Flat(kWhite.WithAlpha(over ? 0.18 : 0.1));
}

Draw Button(const Colour& base, bool over, const std::string& caption, double size) {
  return [=](Canvas& c) {
    Face(c, base, over, 10);
    if (!caption.empty()) {
      c.Caption(caption, c.Width() / 2.0, c.Height() / 2.0 + size * 0.36, size, kWhite, kTextOutline, 2);
    }
  };
}

// A round button with a pictogram: "-", "+" or the close cross.
Draw RoundButton(char sign, bool over, const Colour& base) {
  return [=](Canvas& c) {
    Face(c, base, over, c.Height() / 2.0 - 6);
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0, r = c.Height() * 0.2;
    cairo_t* cr = c.Cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto stroke = [&](double x0, double y0, double x1, double y1) {
      cairo_new_path(cr);
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x1, y1);
      c.Stroke(kTextOutline, 9);
      cairo_new_path(cr);
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x1, y1);
      c.Stroke(kWhite, 5);
    };
    if (sign == 'x') {
      stroke(cx - r, cy - r, cx + r, cy + r);
      stroke(cx - r, cy + r, cx + r, cy - r);
      return;
    }
    stroke(cx - r, cy, cx + r, cy);
    if (sign == '+') stroke(cx, cy - r, cx, cy + r);
  };
}

void Clear(Canvas&) {}

Draw Shadow(double alpha) {
  return [alpha](Canvas& c) { c.Shadow(c.Width() / 2.0, c.Height() / 2.0, c.Width() * 0.95, alpha); };
}

// A soft plate under a control, so it sits on the parchment.
Draw Underlay(double alpha) {
  return [alpha](Canvas& c) {
    for (int i = 4; i >= 1; --i) {
      c.RoundedRect(4 - i, 6 - i, c.Width() - 8 + 2 * i, c.Height() - 10 + 2 * i, 12 + i);
      c.Flat(Colour::Hex(0x000000, alpha / 4));
    }
  };
}

// The groove a volume bar runs in.
void Groove(Canvas& c) {
  c.RoundedRect(1, 1, c.Width() - 2, c.Height() - 2, c.Height() / 2.0 - 1);
  c.Vertical(kPanel.Darker(0.3), kPanelRaised, 1, c.Height() - 1, true);
  c.Stroke(kGold.Darkest(), 2);
}

// The filled part: drawn full length, the game shows it up to the thumb.
Draw Fill(const Colour& colour) {
  return [colour](Canvas& c) {
    c.RoundedRect(3, 3, c.Width() - 6, c.Height() - 6, c.Height() / 2.0 - 3);
    c.Vertical(colour.Lighter(0.35), colour.Darker(0.15), 3, c.Height() - 3, true);
    c.Stroke(colour.Darkest(), 1.5);
    c.RoundedRect(8, 5, c.Width() - 16, (c.Height() - 10) * 0.4, 3);
    c.Flat(kWhite.WithAlpha(0.3));
  };
}

// The thumb: a gold knob with grip lines.
void Thumb(Canvas& c) {
  c.Shadow(c.Width() / 2.0 + 2, c.Height() - 6, c.Width() * 0.9);
  c.RoundedRect(4, 2, c.Width() - 8, c.Height() - 8, 8);
  c.Shaded(kGold);
  for (int i = -1; i <= 1; ++i) {
    const double x = c.Width() / 2.0 + i * 6;
    c.Limb(x, 12, x, c.Height() - 18, 2, kGold.Darker(0.35));
  }
}

// One side of the window / full-screen choice.
Draw Choice(int look) {
  return [look](Canvas& c) {
    // 0 not selected, 1 hover, 2 selected.
    const Colour base = look == 2 ? kGold.Darker(0.1) : kPanelRaised;
    Face(c, base, look == 1, 12);
    if (look == 2) {
      // A tick in the corner marks the choice made.
      cairo_t* cr = c.Cr();
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_new_path(cr);
      const double x = c.Width() - 30, y = 18;
      cairo_move_to(cr, x, y + 6);
      cairo_line_to(cr, x + 6, y + 12);
      cairo_line_to(cr, x + 16, y);
      c.Stroke(kTextOutline, 7);
      cairo_new_path(cr);
      cairo_move_to(cr, x, y + 6);
      cairo_line_to(cr, x + 6, y + 12);
      cairo_line_to(cr, x + 16, y);
      c.Stroke(kHealth, 4);
    }
  };
}

// Row icons painted into the panel: a speaker for the effects, a note for
// the music, as white pictograms on coloured discs.
void Speaker(Canvas& c, double cx, double cy) {
  c.Ellipse(cx, cy, 22, 22);
  c.Shaded(kTeal);
  c.Polygon({{cx - 10, cy - 5}, {cx - 4, cy - 5}, {cx + 5, cy - 12}, {cx + 5, cy + 12}, {cx - 4, cy + 5}, {cx - 10, cy + 5}});
  c.Flat(kWhite);
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_arc(cr, cx + 6, cy, 9, -0.8, 0.8);
  c.Stroke(kWhite, 2.5);
}

void Note(Canvas& c, double cx, double cy) {
  c.Ellipse(cx, cy, 22, 22);
  c.Shaded(kPurple);
  c.Ellipse(cx - 5, cy + 8, 6, 4.5);
  c.Flat(kWhite);
  c.Limb(cx + 0.5, cy + 8, cx + 0.5, cy - 12, 2, kWhite);
  c.Polygon({{cx, cy - 13}, {cx + 10, cy - 8}, {cx + 10, cy - 3}, {cx, cy - 8}});
  c.Flat(kWhite);
}

// Design positions of the panel (its picture has an 8 px shadow margin).
constexpr int kPanelX = 192, kPanelY = 64, kPanelW = 640, kPanelH = 640;
constexpr int kSoundRow = 226, kMusicRow = 290;

std::vector<Layer> OptionsLayout() {
  const auto panel = [](Canvas& c) {
    Panel(c, 60);
    Speaker(c, 256 - (kPanelX - 8), kSoundRow - (kPanelY - 8));
    Note(c, 256 - (kPanelX - 8), kMusicRow - (kPanelY - 8));
    // Slate ribbons carry the white section captions on the parchment.
    for (int y : {156, 338, 482}) {
      c.RoundedRect(352 - (kPanelX - 8), y + 1 - (kPanelY - 8), 320, 32, 10);
      c.Vertical(kPanelRaised, kPanel, y + 1 - (kPanelY - 8), y + 33 - (kPanelY - 8), true);
      c.Stroke(kGold, 2);
    }
    // Thin gold rules between the sections.
    for (int y : {328, 472}) {
      c.RoundedRect(232 - (kPanelX - 8), y - (kPanelY - 8), 560, 2, 1);
      c.Flat(kGold.Darker(0.2).WithAlpha(0.7));
    }
  };
  const Colour slate = kPanelRaised, red = kRed.Darker(0.1), green = kGrass;
  // Top layer first.
  return {
      {"buttons/close/close_caption", 402, 610, 220, 64, Clear},
      {"buttons/close/ok_ac", 402, 610, 220, 64, Button(green, true, "", 0)},
      {"buttons/close/ok_in", 402, 610, 220, 64, Button(green, false, "", 0)},
      {"buttons/cheat/cheat_ac", 392, 526, 240, 56, Button(slate, true, "Developer keys", 20)},
      {"buttons/cheat/cheat_in", 392, 526, 240, 56, Button(slate, false, "Developer keys", 20)},
      {"buttons/menu/menu_ac", 770, 76, 52, 52, RoundButton('x', true, red)},
      {"buttons/menu/menu_in", 770, 76, 52, 52, RoundButton('x', false, red)},
      // Every button lays this under itself, so it is kept faint.
      {"buttons/menu/menu_sh", 772, 84, 52, 52, Shadow(0.05)},
      {"buttons/sound_dec/b_ac", 292, kSoundRow - 26, 52, 52, RoundButton('-', true, slate)},
      {"buttons/sound_dec/b_in", 292, kSoundRow - 26, 52, 52, RoundButton('-', false, slate)},
      {"buttons/sound_inc/b_ac", 676, kSoundRow - 26, 52, 52, RoundButton('+', true, slate)},
      {"buttons/sound_inc/b_in", 676, kSoundRow - 26, 52, 52, RoundButton('+', false, slate)},
      {"buttons/music_dec/b_ac", 292, kMusicRow - 26, 52, 52, RoundButton('-', true, slate)},
      {"buttons/music_dec/b_in", 292, kMusicRow - 26, 52, 52, RoundButton('-', false, slate)},
      {"buttons/music_inc/b_ac", 676, kMusicRow - 26, 52, 52, RoundButton('+', true, slate)},
      {"buttons/music_inc/b_in", 676, kMusicRow - 26, 52, 52, RoundButton('+', false, slate)},
      {"main_options/options_title", 352, 76, 320, 60, Clear},
      {"main_options/sounds_and_music", 232, 156, 560, 34, Clear},
      {"main_options/window_type", 232, 338, 560, 34, Clear},
      {"main_options/game_type", 232, 482, 560, 34, Clear},
      {"main_options/sound/sound_begunok", 356, kSoundRow - 22, 34, 44, Thumb},
      {"main_options/sound/sound_bar", 356, kSoundRow - 13, 304, 26, Fill(kGem.Darker(0.1))},
      {"main_options/sound/sound_back", 356, kSoundRow - 13, 304, 26, Groove},
      {"main_options/music/music_begunok", 356, kMusicRow - 22, 34, 44, Thumb},
      {"main_options/music/music_bar", 356, kMusicRow - 13, 304, 26, Fill(kViolet)},
      {"main_options/music/music_back", 356, kMusicRow - 13, 304, 26, Groove},
      {"main_options/window/window_ac", 266, 384, 228, 80, Choice(1)},
      {"main_options/window/window_nonselected", 266, 384, 228, 80, Choice(0)},
      {"main_options/window/window_in", 266, 384, 228, 80, Choice(2)},
      {"main_options/window/window_sh", 266, 388, 228, 80, Underlay(0.3)},
      {"main_options/fullscreen/fullscreen_ac", 530, 384, 228, 80, Choice(1)},
      {"main_options/fullscreen/fullscreen_nonselected", 530, 384, 228, 80, Choice(0)},
      {"main_options/fullscreen/main_menu_in", 530, 384, 228, 80, Choice(2)},
      {"main_options/fullscreen/main_menu_sh", 530, 388, 228, 80, Underlay(0.3)},
      {"title", kPanelX - 8, kPanelY - 8, kPanelW + 16, kPanelH + 16, panel},
  };
}

} // namespace

void WriteOptionsArt(const DataTree& tree) {
  std::vector<PsdPicture> pictures;
  for (const Layer& layer : OptionsLayout()) {
    Canvas canvas(layer.w, layer.h);
    layer.draw(canvas);
    pictures.push_back(PictureOf(layer.name, layer.x, layer.y, canvas));
  }
  const std::vector<uint8_t> psd = WriteLayeredPsd(1024, 768, pictures);
  tree.WriteBytes("td/options.psd", psd.data(), psd.size());
}

} // namespace datagen::art
