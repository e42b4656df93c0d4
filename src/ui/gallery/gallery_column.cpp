/*
 * Builds one column of sample controls in a given appearance and scale. The page frame comes
 * first, with a head row and a vertical layout; the sections are then appended to that layout from
 * top to bottom, so code order is screen order. Controls are created without a parent and rely on
 * the layouts they are added to for one. Tap handlers are empty, so the states on show are those
 * set while building. Three small widgets paint what the kit's controls do not supply here: a
 * slide picture, a dashed tile and a strip of colours.
 */
#include "ui/gallery/gallery_column.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/brand/tivro_mark.h"
#include "ui/gallery/gallery_parts.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_dashed_border.h"
#include "ui/za4/za4_keycaps.h"
#include "ui/za4/za4_spinner.h"
#include "ui/za4/za4_tally.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

namespace {

using gallery::Card;
using gallery::row;
using gallery::section;
using gallery::Text;

// A stand-in for a slide picture: the slide backdrop with a line of lyrics.
class Slide : public Za4Widget {
 public:
  explicit Slide(QString text) : text_(std::move(text)) {}
  QSize sizeHint() const override {
    // The hint is 112 by 63 theme units, a 16:9 shape. The casts drop fractions: a px(63) of 78.75
    // gives 78.
    const Za4Theme t = themeForLayout();
    return {static_cast<int>(t.px(112)), static_cast<int>(t.px(63))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Za4Theme t = theme();
    // Runs from the top left to the bottom right corner. The start colour follows the theme, while
    // the end colour is fixed and stays the same in each appearance.
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, t.color(&Za4Colors::slideBg));
    g.setColorAt(1, QColor(0x2A, 0x2F, 0x45));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(rect()), t.px(12), t.px(12));
    QFont f("VUV Ozor");
    f.setPixelSize(static_cast<int>(t.px(10)));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    // QPainter draws text with the pen, which is still NoPen from filling the backdrop; without
    // this line no lyrics would appear.
    p.setPen(Qt::white);
    // The inset is a plain 6 pixels on each side and does not go through the theme's scaling.
    // Longer lines wrap within what is left.
    p.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, text_);
  }

 private:
  QString text_;
};

// A placeholder tile outlined by the dashed border.
class Placeholder : public Za4Widget {
 public:
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    return {static_cast<int>(t.px(112)), static_cast<int>(t.px(63))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const Za4Theme t = theme();
    Za4DashedBorderPainter{t.color(&Za4Colors::outline), t.px(1), t.px(12), t.px(6), t.px(4)}
        .paint(p, size());
    // Centres a square box for the glyph: in a 112 by 63 tile with s at 20, it starts at x 46 and
    // y 21.5.
    const double s = t.px(20);
    za4PaintGlyph(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), TivroIcons::plus,
                  t.color(&Za4Colors::text3));
  }
};

// Swatches of the main tokens.
class Swatches : public Za4Widget {
 public:
  // The width of 10 is a token request. Twelve squares of 22 with gaps of 6 take 330 units, so the
  // strip depends on its layout to stretch it; whatever lies beyond the widget's edge is clipped.
  QSize sizeHint() const override { return {10, static_cast<int>(themeForLayout().px(22))}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Za4Theme t = theme();
    // Pointers to members let one loop read the same tokens from whichever theme is current.
    // Another entry lengthens the strip by one square and one gap.
    quint32 Za4Colors::*const tokens[] = {
        &Za4Colors::canvas, &Za4Colors::surface,  &Za4Colors::s2,      &Za4Colors::s3,
        &Za4Colors::text,   &Za4Colors::text2,    &Za4Colors::accent,  &Za4Colors::accentTint,
        &Za4Colors::liveFill, &Za4Colors::prevFill, &Za4Colors::armFill, &Za4Colors::info};
    const double s = t.px(22), gap = t.px(6);
    double x = 0;
    for (auto token : tokens) {
      p.setBrush(t.color(token));
      p.setPen(QPen(t.color(&Za4Colors::sepS), 1));
      // The half-pixel offset centres the one pixel outline on whole pixels: with s at 22 the
      // first square spans 0.5 to 21.5, so its border fills pixels 0 and 21.
      p.drawRoundedRect(QRectF(x + 0.5, 0.5, s - 1, s - 1), t.px(6), t.px(6));
      x += s + gap;
    }
  }
};

// Returns a button without a parent, which the caller must add to a layout. `enabled` decides just
// whether a tap handler is installed; no separate disabled flag is set.
Za4Button* button(const QString& label, Za4ButtonKind kind, Za4ControlSize size = Za4ControlSize::medium,
                  bool enabled = true) {
  auto* b = new Za4Button(label, kind, size);
  if (enabled) b->setOnTap([] {});
  return b;
}

}  // namespace

QWidget* buildGalleryColumn(Za4Appearance appearance, double scale, QWidget* parent) {
  // Indexed by the appearance's numeric value, so the order must follow the enum, and a further
  // appearance needs its own note here.
  static const char* notes[] = {"Rehearsal and daytime", "Evening service", "High contrast, opaque chrome"};
  const auto page = gallery::pageColumn(appearance, scale, parent, notes[static_cast<int>(appearance)]);
  auto* column = page.widget;
  auto* v = page.layout;
  auto* head = page.head;
  // Needed for the spinners further down, which take finished colours; the text samples take a
  // pointer to a colour token instead.
  const Za4Theme theme = Za4Theme::of(column);
  auto* zoom = new Za4ZoomControl("Zoom out", "Zoom in");
  // The cast truncates: a scale of 1.25 reads 125%, and 1.999 reads 199%. The label is set once,
  // as the zoom handlers below do nothing.
  zoom->setLabel(QString::number(static_cast<int>(scale * 100)) + "%");
  zoom->setOnZoomIn([] {});
  zoom->setOnZoomOut([] {});
  zoom->setOnReset([] {});
  head->addWidget(zoom);

  auto* bar = new Za4OnAirBar;
  bar->setTitle("Amazing Grace");
  bar->setSubtitle("Verse 2");
  // A fixed sample string; no timer here advances it.
  bar->setElapsed("00:12:48");
  bar->setOutputs("Audience, Stage");
  v->addWidget(bar);

  auto* buttons = section(v, "Buttons");
  auto* r1 = row(buttons);
  auto* go = button("Go live", Za4ButtonKind::prominent);
  go->setIcon(TivroIcons::play);
  r1->addWidget(go);
  r1->addWidget(button("Tinted", Za4ButtonKind::tinted));
  r1->addWidget(button("Gray", Za4ButtonKind::gray));
  r1->addWidget(button("Plain", Za4ButtonKind::plain));
  r1->addWidget(button("Neutral", Za4ButtonKind::plainNeutral));
  // The stretch takes the spare width, so the buttons stay together on the left. The other rows
  // end the same way.
  r1->addStretch(1);
  auto* r2 = row(buttons);
  auto* del = button("Delete", Za4ButtonKind::destructive);
  del->setIcon(TivroIcons::trash);
  r2->addWidget(del);
  r2->addWidget(button("Remove", Za4ButtonKind::destructiveQuiet));
  auto* sel = button("Selected", Za4ButtonKind::gray);
  sel->setSelected(true);
  sel->setShortcut("⌘S");
  r2->addWidget(sel);
  auto* busy = button("Saving", Za4ButtonKind::prominent);
  busy->setBusy(true);
  r2->addWidget(busy);
  r2->addWidget(button("Disabled", Za4ButtonKind::gray, Za4ControlSize::medium, false));
  r2->addStretch(1);
  auto* r3 = row(buttons);
  // Samples for one row in rising size. Vertical centring lets them keep their own heights instead
  // of filling the row.
  const std::pair<const char*, Za4ControlSize> sizes[] = {
      {"Mini", Za4ControlSize::mini}, {"Small", Za4ControlSize::small},
      {"Medium", Za4ControlSize::medium}, {"Large", Za4ControlSize::large},
      {"X-Large", Za4ControlSize::xLarge}};
  for (const auto& [label, size] : sizes) r3->addWidget(button(label, Za4ButtonKind::tinted, size), 0, Qt::AlignVCenter);
  r3->addStretch(1);
  auto* ex = button("Command palette", Za4ButtonKind::gray);
  ex->setIcon(TivroIcons::search);
  ex->setShortcut("Ctrl+Shift+P");
  // Added straight to the section, not to a row with a trailing stretch, so that it has the full
  // width to expand into.
  ex->setExpand(true);
  buttons->addWidget(ex);

  auto* more = section(v, "Capsules, icons and keys");
  auto* r4 = row(more);
  auto* cap1 = new Za4CapsuleButton("Stage", TivroIcons::stage);
  cap1->setOnTap([] {});
  cap1->setSelected(true);
  r4->addWidget(cap1);
  auto* cap2 = new Za4CapsuleButton("Media", TivroIcons::image);
  cap2->setOnTap([] {});
  r4->addWidget(cap2);
  // Placed before the last button, the stretch pushes that one to the right edge.
  r4->addStretch(1);
  auto* done = new Za4DoneButton;
  done->setOnTap([] {});
  r4->addWidget(done);
  auto* r5 = row(more);
  auto* group = new Za4ToolbarGroup;
  const std::pair<TivroGlyph, const char*> tools[] = {
      {TivroIcons::previous, "Previous"}, {TivroIcons::play, "Play"}, {TivroIcons::pause, "Pause"},
      {TivroIcons::next, "Next"}, {TivroIcons::loop, "Loop"}};
  for (const auto& [glyph, label] : tools) {
    auto* ib = new Za4IconButton(glyph, label, Za4ControlSize::large);
    ib->setOnTap([] {});
    // Picks the selected tool by its glyph, so reordering the list does not move the selection.
    if (glyph == TivroIcons::loop) ib->setSelected(true);
    group->addWidget(ib);
  }
  r5->addWidget(group);
  const TivroGlyph loose[] = {TivroIcons::search, TivroIcons::layout, TivroIcons::textBox,
                              TivroIcons::audio, TivroIcons::eye, TivroIcons::more};
  for (TivroGlyph g : loose) {
    auto* ib = new Za4IconButton(g, "Tool");
    ib->setOnTap([] {});
    ib->setFilled(g == TivroIcons::search);
    r5->addWidget(ib);
  }
  r5->addStretch(1);
  auto* r6 = row(more, 14);
  r6->addWidget(new Za4Keycaps("Ctrl+Shift+P"));
  r6->addWidget(new Za4Keycaps("⇧⌘Z"));
  r6->addWidget(new Za4Keycaps("Space"));
  auto* small = new Za4Keycaps;
  small->setRow({"⌘++", false, std::nullopt, Za4KeycapSize::small});
  r6->addWidget(small, 0, Qt::AlignVCenter);
  r6->addStretch(1);
  r6->addWidget(new Za4Spinner(14, theme.color(&Za4Colors::accent), theme.color(&Za4Colors::fillP)));
  r6->addWidget(new Za4Spinner(20, theme.color(&Za4Colors::text2), theme.color(&Za4Colors::fill)));

  auto* tally = section(v, "Tally");
  auto* r7 = row(tally, 6);
  auto* r8 = row(tally, 6);
  const Za4Tally all[] = {Za4Tally::live, Za4Tally::preview, Za4Tally::armed, Za4Tally::standby,
                          Za4Tally::noSignal, Za4Tally::off, Za4Tally::stage, Za4Tally::warning};
  // The first four states go to the upper row and the rest to the lower: standby at index 3 ends
  // the first, noSignal at 4 begins the second. The bound of 8 must match the array's length.
  for (int i = 0; i < 8; ++i) (i < 4 ? r7 : r8)->addWidget(new Za4TallyChip(all[i]));
  r7->addStretch(1);
  r8->addStretch(1);
  auto* r9 = row(tally, 12);
  r9->setContentsMargins(2, 4, 2, 2);
  // Selection is set apart from the tally state, so the samples show selected and unselected
  // frames side by side.
  const std::tuple<Za4Tally, bool, const char*> frames[] = {
      {Za4Tally::live, true, "Amazing grace, how sweet the sound"},
      {Za4Tally::preview, false, "That saved a wretch like me"},
      {Za4Tally::armed, false, "I once was lost"},
      {Za4Tally::standby, true, "But now am found"}};
  for (const auto& [state, selected, text] : frames) {
    r9->addWidget(new Za4TallyFrame(new Slide(text), state, selected));
  }
  r9->addStretch(1);
  auto* r10 = row(tally, 12);
  r10->setContentsMargins(2, 2, 2, 2);
  r10->addWidget(new Za4TallyFrame(new Slide("Blessed assurance"), Za4Tally::noSignal, false));
  r10->addWidget(new Za4TallyFrame(new Slide("Jesus is mine"), Za4Tally::warning, false));
  // Stands without a tally frame, so its own dashed outline is the one seen.
  r10->addWidget(new Placeholder);
  r10->addStretch(1);

  auto* tokens = section(v, "Tokens");
  tokens->addWidget(new Swatches);
  tokens->addWidget(new Text("Title 22 · Heading 17 · Body 13", Za4Type::bodyStrong, &Za4Colors::text));
  tokens->addWidget(new Text("00:04:21.5  1920×1080  59.94 fps", Za4Type::mono, &Za4Colors::text2));
  // Takes up spare height, keeping the sections packed at the top when the page is taller than its
  // content.
  v->addStretch(1);
  return column;
}

}  // namespace tivro
