/*
 * Draws the theme cards, the booth mode row and a sample strip, and saves the user's choice. A tap
 * does not change a widget directly: it asks the general settings controller to store the value
 * through runSetupChange(), and the settings listener then calls showAppearance(), which updates
 * the cards and the booth row. The pictures and the strip are painted from fixed palettes, so they
 * look the same whichever appearance the app is using. Cards, pictures and the strip derive their
 * height from their width, and the layout code must use the same numbers as the height code.
 */
#include "features/settings/ui/za4_appearance_page.h"

#include "features/settings/ui/settings_radio_mark.h"
#include "features/settings/ui/setup_outcome.h"
#include "features/settings/ui/setup_read_guard.h"
#include "features/commands/shortcuts_providers.h"
#include "state/settings/general_settings.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_keycaps.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_switch.h"
#include "ui/za4/za4_tally.h"
#include "ui/za4/za4_views.h"
#include "ui/za4/motion/za4_state_box.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tivro {
namespace {

// Width over height. ShellPicture and ThemeCard both use it, so the space a card reserves matches
// the height the picture asks for: 232 px wide gives 80 px high.
constexpr double kPictureAspect = 2.9;
constexpr double kCardRadius = 12;
constexpr double kContentInset = 4;  // border plus inner inset, selected or not
constexpr double kCaptionRowHeight = 20;
const QString kBoothCommandId = QStringLiteral("view.toggleBoothMode");

// The themes are function statics, built once and kept until exit. ShellPicture holds on to a
// palette pointer it is given, so a palette from a temporary theme would be left dangling.
const Za4Colors& paletteOf(Za4Appearance appearance) {
  static const Za4Theme light = Za4Theme::forAppearance(Za4Appearance::light);
  static const Za4Theme dark = Za4Theme::forAppearance(Za4Appearance::dark);
  static const Za4Theme booth = Za4Theme::forAppearance(Za4Appearance::booth);
  switch (appearance) {
    case Za4Appearance::light: return light.c();
    case Za4Appearance::dark: return dark.c();
    case Za4Appearance::booth: return booth.c();
  }
  return dark.c();
}

// A corner radius of half the height gives the bar fully round ends.
void roundedBar(QPainter& p, double x, double y, double w, double h, const QColor& color) {
  QPainterPath path;
  path.addRoundedRect(QRectF(x, y, w, h), h / 2, h / 2);
  p.fillPath(path, color);
}

}  // namespace

// Shell picture

ShellPicture::ShellPicture(const Za4Colors& palette, const Za4Colors* leftHalf, QWidget* parent)
    : Za4Widget(parent), palette_(palette), leftHalf_(leftHalf) {
  setObjectName(QStringLiteral("za4-theme-card-picture"));
  // Lets presses pass through to the card, which is the control that handles them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int ShellPicture::heightForWidth(int width) const { return qRound(width / kPictureAspect); }
QSize ShellPicture::sizeHint() const { return {232, heightForWidth(232)}; }

// Widths of the side areas and bars are shares of the box, while thicknesses, gaps and corners are
// pixels times scale. Calling it twice with the same box and scale gives the same geometry in
// other colors, which the split picture relies on.
void ShellPicture::paintShell(QPainter& p, const QRectF& box, const Za4Colors& palette, double scale) {
  const double w = box.width(), h = box.height();
  p.fillRect(box, za4Color(palette.canvas));
  // Sidebar with three bars.
  const double side = 0.16 * w;
  p.fillRect(QRectF(box.left(), box.top(), side, h), za4Color(palette.panel));
  const double bar = 3 * scale, gap = 4 * scale, pad = 6 * scale;
  const QColor strong = za4Color(palette.sepS);
  double y = box.top() + pad;
  // The lengths are shares of the whole picture's width, not of the sidebar's: in a 232 px picture
  // the first bar is 23.2 px long inside a sidebar of 37.1 px.
  for (double length : {0.10, 0.07, 0.09}) {
    roundedBar(p, box.left() + pad, y, length * w, bar, strong);
    y += bar + gap;
  }
  // Inspector with a live box and two bars.
  const double inspector = 0.14 * w;
  const QRectF right(box.right() - inspector, box.top(), inspector, h);
  p.fillRect(right, za4Color(palette.surface));
  const double boxPad = 5 * scale, line = 1.5 * scale;
  const QRectF live(right.left() + boxPad, right.top() + boxPad, right.width() - 2 * boxPad, 16 * scale);
  p.setPen(QPen(za4Color(palette.liveFill), line));
  p.setBrush(Qt::NoBrush);
  // A pen is centred on its path, so the rectangle is drawn in by half the line width to keep the
  // stroke within the live box.
  p.drawRoundedRect(live.adjusted(line / 2, line / 2, -line / 2, -line / 2), 2 * scale, 2 * scale);
  double by = live.bottom() + gap;
  for (double length : {0.08, 0.06}) {
    roundedBar(p, right.left() + boxPad, by, length * w, bar, strong);
    by += bar + gap;
  }
  // Two rows of three tiles between them.
  const double tileGap = 2 * scale, margin = 8 * scale;
  const QRectF middle(box.left() + side + margin, box.top() + margin, w - side - inspector - 2 * margin,
                      h - 2 * margin);
  const double tileW = (middle.width() - 2 * tileGap) / 3;
  // The tiles are 16:9 unless two rows would not fit the height. In a 232 by 80 picture at scale 1
  // the middle is 146.4 by 64, so a tile is 47.5 px wide and 26.7 px high, below the limit of (64
  // - 2) / 2 = 31.
  const double tileH = std::min(tileW * 9 / 16, (middle.height() - tileGap) / 2);
  // The tile color is fixed and does not come from the palette, so the tiles stay dark in the
  // light picture too.
  const QColor tile(0xFF15161A);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col) {
      const QRectF r(middle.left() + col * (tileW + tileGap), middle.top() + row * (tileH + tileGap), tileW, tileH);
      QPainterPath path;
      path.addRoundedRect(r, 4 * scale, 4 * scale);
      p.fillPath(path, tile);
      // Outlines the second tile of the top row with liveFill and the third with prevFill. The
      // empty brush set for the inspector's box is still in force, so the tile's fill is not
      // painted over.
      if (row == 0 && col > 0) {
        p.setPen(QPen(za4Color(col == 1 ? palette.liveFill : palette.prevFill), line));
        p.drawRoundedRect(r.adjusted(line / 2, line / 2, -line / 2, -line / 2), 4 * scale, 4 * scale);
      }
    }
  }
}

void ShellPicture::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), t.px(8), t.px(8));
  p.setClipPath(clip);
  // The whole picture is painted first and the left half is then painted over it with the full
  // box, not half of it. The two shells therefore line up where they meet in the middle.
  paintShell(p, QRectF(rect()), palette_, t.scale);
  if (leftHalf_) {
    // IntersectClip keeps the rounded clip set above; replacing it would square off the left
    // corners.
    p.setClipRect(QRectF(0, 0, width() / 2.0, height()), Qt::IntersectClip);
    paintShell(p, QRectF(rect()), *leftHalf_, t.scale);
  }
}

// Theme card

QString ThemeCard::title(AppearanceTheme theme) {
  switch (theme) {
    case AppearanceTheme::light: return QStringLiteral("Light");
    case AppearanceTheme::dark: return QStringLiteral("Dark");
    case AppearanceTheme::system: return QStringLiteral("System");
  }
  return {};
}

QString ThemeCard::caption(AppearanceTheme theme) {
  switch (theme) {
    case AppearanceTheme::light: return QStringLiteral("Default");
    case AppearanceTheme::dark: return QStringLiteral("Low light");
    case AppearanceTheme::system: return QStringLiteral("Follows the system");
  }
  return {};
}

// The texts, radio mark and picture are plain children without a layout; place() positions them on
// each resize. The card reports itself as a radio button, so its checked state has to be kept in
// step by setSelected().
ThemeCard::ThemeCard(AppearanceTheme theme, bool selected, QWidget* parent)
    : Za4Pressable(parent), theme_(theme), selected_(selected), ring_(this, kCardRadius) {
  setObjectName(QStringLiteral("za4-theme-card-") + appearanceThemeName(theme));
  za4SetAccessibleRole(this, QAccessible::RadioButton);
  za4SetAccessibleChecked(this, selected);
  setAccessibleName(title(theme) + QStringLiteral(" theme"));
  const Za4Colors& light = paletteOf(Za4Appearance::light);
  const Za4Colors& dark = paletteOf(Za4Appearance::dark);
  switch (theme) {
    case AppearanceTheme::light: picture_ = new ShellPicture(light, nullptr, this); break;
    case AppearanceTheme::dark: picture_ = new ShellPicture(dark, nullptr, this); break;
    // The base picture is dark and the light palette covers its left half.
    case AppearanceTheme::system: picture_ = new ShellPicture(dark, &light, this); break;
  }
  radio_ = new SettingsRadioMark(selected, this);
  title_ = new Za4TextView(title(theme), Za4TextStyle{13, 500, 16}, &Za4Colors::text, this);
  caption_ = new Za4TextView(caption(theme), Za4Type::label, &Za4Colors::text2, this);
  caption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Presses over the texts go to the card. The picture sets the same attribute itself.
  for (QWidget* child : {static_cast<QWidget*>(title_), static_cast<QWidget*>(caption_)})
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void ThemeCard::setSelected(bool selected) {
  // showAppearance() calls this for every card, so cards whose state stays the same return without
  // a repaint.
  if (selected_ == selected) return;
  selected_ = selected;
  radio_->setSelected(selected);
  za4SetAccessibleChecked(this, selected);
  update();
}

// Adds the insets, the picture and the caption row, where the extra 12 is 6 above the row and 6
// below. At scale 1 a card 240 px wide has 232 inside, an 80 px picture and a height of 8 + 80 +
// 32 = 120. A change here needs the matching change in place().
int ThemeCard::heightForWidth(int width) const {
  const Za4Theme t = themeForLayout();
  const double inner = width - 2 * t.px(kContentInset);
  return qRound(2 * t.px(kContentInset) + inner / kPictureAspect + t.px(kCaptionRowHeight + 12));
}

QSize ThemeCard::sizeHint() const { return {240, heightForWidth(240)}; }
QSize ThemeCard::minimumSizeHint() const { return {120, heightForWidth(120)}; }

// Lays out from the top: inset, picture, a gap of 6, then one row with the radio mark, the title
// and the caption. With the 240 by 120 card the row starts at 4 + 80 + 6 = 90 and ends at 110.
void ThemeCard::place() {
  const Za4Theme t = themeForLayout();
  const double inset = t.px(kContentInset);
  const double inner = width() - 2 * inset;
  const double pictureH = inner / kPictureAspect;
  picture_->setGeometry(QRectF(inset, inset, inner, pictureH).toRect());
  const double rowTop = inset + pictureH + t.px(6);
  const double rowH = t.px(kCaptionRowHeight);
  const double pad = t.px(6);
  const QSize mark = radio_->sizeHint();
  radio_->setGeometry(QRectF(inset + pad, rowTop + (rowH - mark.height()) / 2, mark.width(), mark.height()).toRect());
  const double textLeft = inset + pad + mark.width() + t.px(8);
  const double titleW = std::min<double>(title_->sizeHint().width(), inner - textLeft);
  title_->setGeometry(QRectF(textLeft, rowTop, titleW, rowH).toRect());
  const double captionLeft = textLeft + titleW + t.px(8);
  // The caption gets what the title leaves over, up to the right padding. The lower bound of 0
  // prevents a negative width in a narrow card.
  caption_->setGeometry(QRectF(captionLeft, rowTop, std::max(0.0, width() - inset - pad - captionLeft), rowH).toRect());
}

void ThemeCard::resizeEvent(QResizeEvent* e) {
  Za4Pressable::resizeEvent(e);
  place();
}

void ThemeCard::pressStateChanged() {
  // The ring follows focusVisible and not mere focus; the press state decides when that is set.
  ring_.setVisible(pressState().focusVisible);
  update();
}

void ThemeCard::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  // The selected border is 2 px and the other 1 px. Both fit in the content inset of 4, so
  // selecting a card does not shift what is inside it.
  const Za4Decoration box{.color = t.color(&Za4Colors::s2),
                          .radius = t.px(kCardRadius),
                          .borderColor = t.color(selected_ ? &Za4Colors::accent : &Za4Colors::sep),
                          .borderWidth = t.px(selected_ ? 2 : 1)};
  za4PaintDecoration(p, QRectF(rect()), box);
}

// Booth row

BoothRow::BoothRow(bool booth, std::optional<QString> shortcut, QWidget* parent)
    : Za4Pressable(parent), booth_(booth), ring_(this, 4) {
  setObjectName(QStringLiteral("appearance-booth-row"));
  za4SetAccessibleRole(this, QAccessible::CheckBox);
  za4SetAccessibleChecked(this, booth);
  setAccessibleName(QStringLiteral("Booth mode"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(12);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  auto* title = new Za4TextView(QStringLiteral("Booth mode"), Za4Type::bodyStrong, &Za4Colors::text);
  auto* caption = new Za4TextView(
      QStringLiteral("High-contrast dark for stage use: black canvas, 4 px tally frames, glass off. Overrides the theme."),
      Za4Type::callout, &Za4Colors::text2);
  caption->setWrap(true);
  text->addWidget(title);
  text->addWidget(caption);
  row->addLayout(text, 1);
  // A missing or empty shortcut leaves the keycaps out, and the switch then follows the text
  // directly.
  if (shortcut && !shortcut->isEmpty()) {
    keycaps_ = new Za4Keycaps(*shortcut);
    row->addWidget(keycaps_, 0, Qt::AlignVCenter);
  }
  track_ = new Za4SwitchTrack(booth, true);
  row->addWidget(track_, 0, Qt::AlignVCenter);
  // Must stay after the last child is added, because findChildren() sees only what exists by then.
  // It makes the whole row one target: the switch track shows the value and does not take the
  // press itself.
  for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Shows a value and saves nothing. On this page it is called from showAppearance(), so the switch
// follows the settings and not the tap.
void BoothRow::setBooth(bool booth) {
  booth_ = booth;
  track_->setValue(booth);
  za4SetAccessibleChecked(this, booth);
}

void BoothRow::pressStateChanged() {
  ring_.setVisible(pressState().focusVisible);
  update();
}

void BoothRow::paintEvent(QPaintEvent*) {
  // Without hover nothing is painted, and the section's own background shows through.
  if (!pressState().hovered) return;
  QPainter p(this);
  za4PaintDecoration(p, QRectF(rect()), {theme().color(&Za4Colors::fillH), theme().px(4)});
}

// Booth strip

BoothStrip::BoothStrip(QWidget* parent) : Za4Widget(parent) {
  setObjectName(QStringLiteral("appearance-booth-strip"));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Measures and paints in one pass: it places the items from left to right, wraps them as words
// wrap, and returns the height used. With a null painter it only measures. Using one routine for
// both keeps the reserved height and the painted lines in agreement.
double BoothStrip::flow(double width, QPainter* p) const {
  const Za4Theme t = themeForLayout();
  // The chips are sized and painted with the booth theme whatever the app shows, while the
  // distances follow the layout theme.
  const Za4Theme booth = Za4Theme::forAppearance(Za4Appearance::booth);
  const double inset = t.px(8), across = t.px(12), between = t.px(8);
  const QSizeF frame(t.px(72), t.px(40));
  const QString label = QStringLiteral("Solid chrome, white text, tally frames 4 px");
  const QFont font = t.font(Za4Type::label);
  const QFontMetricsF metrics(font);
  struct Item {
    QSizeF size;
    int kind;  // 0 red frame, 1 live chip, 2 green frame, 3 preview chip, 4 plain frame, 5 text
  };
  const Item items[] = {{frame, 0},
                        {za4TallyChipSize(booth, Za4Tally::live), 1},
                        {frame, 2},
                        {za4TallyChipSize(booth, Za4Tally::preview), 3},
                        {frame, 4},
                        {QSizeF(metrics.horizontalAdvance(label) + 1, metrics.height()), 5}};
  double x = inset, y = inset, lineH = 0;
  for (const Item& item : items) {
    // The first test keeps an item wider than the strip from wrapping at the start of a line,
    // which would leave an empty line above it. At width 160 and scale 1 the second item starts at
    // 8 + 72 + 12 = 92 and stays on the line if it is at most 152 - 92 = 60 wide.
    if (x > inset && x + item.size.width() > width - inset) {
      x = inset;
      y += lineH + between;
      lineH = 0;
    }
    // The tallest item sets the line's height. Items are aligned at the top, so shorter chips sit
    // level with the upper edge of the frames.
    lineH = std::max(lineH, item.size.height());
    if (p) {
      const QRectF r(QPointF(x, y), item.size);
      const double border = t.px(4);
      switch (item.kind) {
        case 0:
        case 2:
        case 4: {
          p->fillRect(r, QColor(0xFF111114));
          if (item.kind != 4) {
            p->setPen(QPen(QColor(item.kind == 0 ? 0xFFD7261B : 0xFF30D158), border));
            p->setBrush(Qt::NoBrush);
            // Moving the path in by half of the border keeps the full 4 px inside the frame, so
            // the frame takes exactly the size that was measured.
            p->drawRect(r.adjusted(border / 2, border / 2, -border / 2, -border / 2));
          }
          break;
        }
        case 1: za4PaintTallyChip(*p, r.topLeft(), booth, Za4Tally::live); break;
        case 3: za4PaintTallyChip(*p, r.topLeft(), booth, Za4Tally::preview); break;
        case 5:
          p->setPen(Qt::white);
          p->setFont(font);
          p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, label);
          break;
      }
    }
    x += item.size.width() + across;
  }
  // Adds the last line's height, which the loop adds only when it wraps. A single line whose
  // tallest item is the 40 px frame gives 8 + 40 + 8 = 56.
  return y + lineH + inset;
}

// Rounds up, so that a fractional height does not cut off the last line.
int BoothStrip::heightForWidth(int width) const { return qCeil(flow(width, nullptr)); }
QSize BoothStrip::sizeHint() const { return {560, heightForWidth(560)}; }
QSize BoothStrip::minimumSizeHint() const { return {160, heightForWidth(160)}; }

void BoothStrip::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath box;
  box.addRoundedRect(QRectF(rect()), t.px(6), t.px(6));
  p.fillPath(box, Qt::black);
  // The clip is set after the background is filled and keeps the items within the rounded corners.
  p.setClipPath(box);
  flow(width(), &p);
}

// Page

Za4AppearancePage::Za4AppearancePage(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-appearance-page"));
  // Selecting the appearance part means that changes to other general settings do not reach this
  // page. The widgets are built with these values, so no extra first update is needed.
  const AppearanceSettings appearance = container.read(generalSettingsProvider.select(&GeneralSettings::appearance));
  ProviderContainer* c = &container;

  auto* themes = new Za4Widget;
  themes->setObjectName(QStringLiteral("appearance-theme-cards"));
  auto* column = new QVBoxLayout(themes);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(new Za4SectionLabel(QStringLiteral("Theme")));
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  for (AppearanceTheme theme : kAppearanceThemes) {
    auto* card = new ThemeCard(theme, theme == appearance.theme);
    // The handler keeps its own copy of the loop's theme. The card is not marked here; the mark
    // moves when the stored setting changes.
    card->setOnTap([this, c, theme] {
      runSetupChange(this, *c, c->read(generalSettingsProvider.controller()).setAppearanceTheme(theme),
                     QStringLiteral("The theme could not be saved."));
    });
    cards_.push_back(card);
    row->addWidget(card, 1, Qt::AlignTop);
  }
  column->addLayout(row);
  column->addWidget(
      new Za4SettingsFooter(QStringLiteral("Applies to this computer only. Outputs and stage displays are never themed.")));

  const std::optional<QString> shortcut = container.read(shortcutsServiceProvider)->primaryLabelForCommand(kBoothCommandId);
  boothRow_ = new BoothRow(appearance.booth, shortcut);
  // The current value is read at the tap, not when the row is built, so each tap asks for the
  // opposite of what the row shows then.
  boothRow_->setOnTap([this, c] {
    runSetupChange(this, *c, c->read(generalSettingsProvider.controller()).setBoothMode(!boothRow_->booth()),
                   QStringLiteral("Booth mode could not be saved."));
  });
  auto* strip = new BoothStrip;
  auto* stripBox = new QWidget;
  auto* stripLayout = new QVBoxLayout(stripBox);
  stripLayout->setContentsMargins(12, 4, 12, 12);
  stripLayout->addWidget(strip);
  auto* mode = new Za4SettingsSection(QStringLiteral("Mode"), {boothRow_, stripBox});

  // The theme cards are the guard's content, while the mode section is passed to it separately and
  // laid out by the page below the guard.
  auto* guarded = new SetupReadGuard(container, {QString::fromLatin1(kGeneralSettingsKey)}, QStringLiteral("the appearance settings"), themes, {mode});
  page_ = new Za4SettingsPage({guarded, mode}, 816, this);
  // Added after the cards and the booth row exist, because the callback writes to both.
  watch_ = container.listen(generalSettingsProvider.select(&GeneralSettings::appearance),
                            [this](const AppearanceSettings& a) { showAppearance(a); });
}

Za4AppearancePage::~Za4AppearancePage() = default;

// Returns null for a theme that has no card, so callers have to check.
ThemeCard* Za4AppearancePage::card(AppearanceTheme theme) const {
  for (ThemeCard* card : cards_)
    if (card->cardTheme() == theme) return card;
  return nullptr;
}

void Za4AppearancePage::showAppearance(const AppearanceSettings& appearance) {
  // Goes through all the cards, which clears the old mark in the same pass that sets the new one.
  for (ThemeCard* card : cards_) card->setSelected(card->cardTheme() == appearance.theme);
  boothRow_->setBooth(appearance.booth);
}

void Za4AppearancePage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // No layout manages page_, so it would keep its old size without this line.
  page_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_za4_appearance_page.cpp"
