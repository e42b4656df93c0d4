/*
 * Shows the slide editor's ribbon, a strip of tabs above one row of controls, and turns taps into
 * calls on the host's actions. The ribbon displays a snapshot of the slide and does not alter it:
 * setInputs stores a new snapshot, and refresh pushes it into the controls if something they show
 * has changed. Text changes travel as transforms through edit to onMutateText, and the new look
 * arrives with the next setInputs. Popup questions are coroutines that may outlast the selection
 * or the ribbon, so they check a QPointer, and for text boxes the id too, before acting. The strip
 * and the rows have no layout; relayout places them by hand after a refresh or a resize.
 */
#include "features/slides/ui/editor/za4_slide_ribbon.h"

#include "features/slides/ui/editor/slide_editor_geometry.h"
#include "features/slides/ui/editor/za4_font_picker.h"
#include "features/slides/ui/editor/za4_slide_editor_bars.h"
#include "features/slides/ui/editor/za4_slide_navigator.h"
#include "features/slides/ui/editor/za4_slide_side_panel_logic.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_color_well.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_number_field.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_switch.h"
#include "ui/za4/za4_text_block.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

namespace tivro {
namespace {

// Lengths before scaling by the theme's px. The strip and the row take 32 + 47 = 79 of the 80 px
// in sizeHint; the last one is left for the line that paintEvent draws along the bottom.
constexpr double kRibbonTabStrip = 32;
constexpr double kRibbonRowHeight = 47;
constexpr double kRibbonInset = 12;
constexpr quint32 kRibbonColourFill = 0x99000000;  // black at 60 %

// The key becomes the object name. Most icons are made without a parent and get one when a group
// or a well puts them into its layout.
Za4IconButton* ribbonIcon(TivroGlyph glyph, const QString& tip, const QString& key, QWidget* parent = nullptr,
                          Za4ControlSize size = Za4ControlSize::small) {
  auto* b = new Za4IconButton(glyph, tip, size, parent);
  b->setObjectName(key);
  return b;
}

// One tab of the strip: a 24 px label, filled while its row is shown.
class RibbonTabButton : public Za4Pressable {
 public:
  // The object name is the prefix plus the visible label, spaces included, as in
  // "za4-ribbon-tab-Text box", so rewording a label also changes the name the tab is found by.
  RibbonTabButton(const QString& label, bool accent, QWidget* parent) : Za4Pressable(parent), label_(label), accent_(accent) {
    setObjectName(QStringLiteral("za4-ribbon-tab-") + label);
    setAccessibleName(label);
    za4SetAccessibleRole(this, QAccessible::PageTab);
  }
  // Asks for a repaint but not for a new layout. The label is heavier while shown (600 instead of
  // 500), which can change sizeHint, so the strip has to be laid out again afterwards;
  // Za4SlideRibbon::refresh does that by ending in relayout.
  void setShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    update();
  }
  bool isShown() const { return shown_; }
  // Adds up the same lengths that paintEvent steps through: 10 px on both sides of the label, and
  // for the accent tab a 14 px glyph with a 5 px gap. A label 40 px wide needs 60 px, or 79 px
  // with the glyph, before scaling. Change both methods together or the label is cut off.
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    double w = t.px(10) * 2 + QFontMetricsF(font(t)).horizontalAdvance(label_);
    if (accent_) w += t.px(14) + t.px(5);
    return QSize(qCeil(w), qRound(t.px(24)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the centre of the 1 px outline on pixel centres, which keeps its
    // straight edges sharp and inside the widget.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, t.px(6), t.px(6));
    if (shown_) {
      p.fillPath(path, t.color(&Za4Colors::surface));
      p.setPen(QPen(t.color(&Za4Colors::sep), 1));
      p.drawPath(path);
    } else if (pressState().hovered) {
      p.fillPath(path, t.color(&Za4Colors::fillH));
    }
    // The accent tab keeps its colour whether shown or not; for the other tabs the colour tells
    // the shown one from the rest.
    const QColor color = accent_ ? t.color(&Za4Colors::accentText)
                                 : t.color(shown_ ? &Za4Colors::text : &Za4Colors::text2);
    double x = t.px(10);
    if (accent_) {
      za4PaintGlyph(p, QRectF(x, (height() - t.px(14)) / 2, t.px(14), t.px(14)), TivroIcons::textBox, color);
      x += t.px(14) + t.px(5);
    }
    p.setFont(font(t));
    p.setPen(color);
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
  }
  void pressStateChanged() override { update(); }

 private:
  QFont font(const Za4Theme& t) const { return t.font(Za4Type::callout, 12, accent_ || shown_ ? 600 : 500); }
  QString label_;
  bool accent_;
  bool shown_ = false;
};

// A rounded 28 px group on the kit's fill colour, its controls 2 px apart.
class RibbonWell : public Za4Widget {
 public:
  // Adding the children to the layout makes the well their parent, so it owns them from here on.
  // The height of 28 less the 2 px margins leaves 24 px for the controls.
  explicit RibbonWell(QList<QWidget*> children, QWidget* parent = nullptr) : Za4Widget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (QWidget* c : children) row->addWidget(c, 0, Qt::AlignVCenter);
    setFixedHeight(28);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), t.px(7), t.px(7));
    p.fillPath(path, t.color(&Za4Colors::fill));
  }
};

// A thin vertical line. The fixed size keeps a row layout from stretching it to the height of its
// neighbours.
class RibbonSeparator : public Za4Widget {
 public:
  explicit RibbonSeparator(QWidget* parent = nullptr) : Za4Widget(parent) { setFixedSize(1, 18); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), theme().color(&Za4Colors::sepS));
  }
};

// The text colour control: a swatch of the colour and the caption.
class RibbonColourControl : public Za4Pressable {
 public:
  explicit RibbonColourControl(QWidget* parent = nullptr) : Za4Pressable(parent) {
    setObjectName(QStringLiteral("za4-ribbon-text-colour"));
    za4SetAccessibleRole(this, QAccessible::Button);
    // Goes through the setter so that the accessible name exists before the first refresh.
    setColour(0xFFFFFFFF);
  }
  // The accessible name includes the colour's hex text, because the swatch alone says nothing to a
  // screen reader. It has to be renewed with each new colour.
  void setColour(quint32 colour) {
    colour_ = colour;
    setAccessibleName(QStringLiteral("Text colour ") + za4HexOf(colour));
    update();
  }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    // Must match paintEvent: 8 px, the 16 px swatch, a 6 px gap, the caption, and 8 px at the end.
    const double w = t.px(8) + t.px(16) + t.px(6) + QFontMetricsF(t.font(Za4Type::callout)).horizontalAdvance(caption()) + t.px(8);
    return QSize(qCeil(w), qRound(t.px(28)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (pressState().hovered) {
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()), t.px(7), t.px(7));
      p.fillPath(path, t.color(&Za4Colors::fillH));
    }
    const QRectF swatch(t.px(8), (height() - t.px(16)) / 2, t.px(16), t.px(16));
    QPainterPath well;
    well.addRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), t.px(4), t.px(4));
    p.fillPath(well, QColor::fromRgba(colour_));
    p.setPen(QPen(t.color(&Za4Colors::sepS), 1));
    p.drawPath(well);
    p.setFont(t.font(Za4Type::callout));
    // Having a tap handler is what counts as enabled here. HomeRow::refresh passes an empty
    // handler when no text box is selected, and the caption then turns to the disabled colour.
    p.setPen(t.color(hasOnTap() ? &Za4Colors::text : &Za4Colors::dis));
    p.drawText(QRectF(swatch.right() + t.px(6), 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, caption());
  }
  void pressStateChanged() override { update(); }

 private:
  static QString caption() { return QStringLiteral("Text colour"); }
  quint32 colour_ = 0xFFFFFFFF;
};

// A line of items centred vertically, 8 px apart, that scrolls sideways when it does not fit.
QScrollArea* ribbonRow(QList<QWidget*> items, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  // Lets the line grow to the width of the viewport, so that the stretch at its end has room to
  // take up. When the items need more than that, the line keeps its minimum width and the scroll
  // bar appears.
  area->setWidgetResizable(true);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setAutoFillBackground(false);
  auto* line = new QWidget(area);
  line->setAutoFillBackground(false);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(qRound(kRibbonInset), 0, qRound(kRibbonInset), 0);
  row->setSpacing(8);
  for (QWidget* item : items) row->addWidget(item, 0, Qt::AlignVCenter);
  // Takes the spare width, so the items stay together at the left instead of spreading out.
  row->addStretch(1);
  // Called once the line has its layout and items, since a scroll area may not show a widget whose
  // layout is added later. The area takes ownership of the line.
  area->setWidget(line);
  area->viewport()->setAutoFillBackground(false);
  return area;
}

// The group has no parent yet; it gets one when ribbonRow adds it to its layout.
QWidget* ribbonGroup(QList<QWidget*> buttons) {
  auto* g = new Za4ToolbarGroup;
  for (QWidget* b : buttons) g->addWidget(b);
  return g;
}

Za4TextView* ribbonCaption(const QString& text) {
  return new Za4TextView(text, Za4Type::label, &Za4Colors::text2);
}

// The menu the ribbon opens below a control, or the test's answer.
QCoro::Task<std::optional<QString>> askRibbonMenu(const Za4RibbonPopups& popups, QWidget* anchor,
                                                 std::vector<TivroContextMenuEntry<QString>> entries, double width) {
  // An injected menu replaces the real one completely and receives the same entries and width, so
  // both paths give the same kind of answer: the value of an entry, or none, which the callers
  // treat as no change.
  if (popups.menu) {
    QCoro::Task<std::optional<QString>> asking = popups.menu(anchor, std::move(entries), width);
    co_return co_await std::move(asking);
  }
  // The menu is placed in screen coordinates, with its corner at the bottom left of the control.
  // The anchor is used before the first wait, so it has to be alive when the question is asked.
  const QPoint below = anchor->mapToGlobal(anchor->rect().bottomLeft());
  Za4MenuOptions options;
  options.width = width;
  QCoro::Task<std::optional<QString>> asking = showZa4Menu<QString>(anchor, below, std::move(entries), options);
  co_return co_await std::move(asking);
}

}  // namespace

// These labels also end up in the object names of the tab buttons.
QString za4RibbonTabLabel(Za4RibbonTab tab) {
  switch (tab) {
    case Za4RibbonTab::home: return QStringLiteral("Home");
    case Za4RibbonTab::insert: return QStringLiteral("Insert");
    case Za4RibbonTab::design: return QStringLiteral("Design");
    case Za4RibbonTab::arrange: return QStringLiteral("Arrange");
    case Za4RibbonTab::transitions: return QStringLiteral("Transitions");
    case Za4RibbonTab::textBox: break;
  }
  // Reached by the text box tab, which breaks out of the switch, and by a value outside the
  // enumeration, so the function has a result for any input.
  return QStringLiteral("Text box");
}

// Copies whitespace unchanged and treats each run of other characters as one word, whose first
// character is raised and whose rest is lowered. "hELLO  big-TIME" becomes "Hello  Big-time": both
// spaces stay, and the hyphen does not start a new word. Capitals inside a word are lost, and
// empty text stays empty.
QString za4TitleCase(const QString& text) {
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    if (text[i].isSpace()) {
      out += text[i++];
      continue;
    }
    qsizetype end = i;
    while (end < text.size() && !text[end].isSpace()) ++end;
    const QString word = text.mid(i, end - i);
    // A character outside the basic plane takes two QString units, and both must go to toUpper
    // together; split, neither half would be recognised as a letter. The word holds at least one
    // unit here, because the loop above stopped on something other than a space.
    const qsizetype first = word.size() >= 2 && word[0].isHighSurrogate() && word[1].isLowSurrogate() ? 2 : 1;
    out += word.first(first).toUpper() + word.mid(first).toLower();
    i = end;
  }
  return out;
}

// Video wins over image when both paths are set, and a path of nothing but spaces counts as not
// set. completeBaseName removes just the last suffix, so a video called "sky.loop.mp4" is shown as
// "sky.loop motion".
Za4RibbonBackgroundLabel za4RibbonBackgroundLabel(const SlideBackground& b) {
  const QString video = b.videoPath.value_or(QString()).trimmed();
  const QString image = b.imagePath.value_or(QString()).trimmed();
  auto baseName = [](const QString& path) { return QFileInfo(za4LastPathComponent(path)).completeBaseName(); };
  if (!video.isEmpty()) return {baseName(video) + QStringLiteral(" motion"), TivroIcons::video};
  if (!image.isEmpty()) return {baseName(image), TivroIcons::image};
  return {QStringLiteral("Colour"), TivroIcons::palette};
}

// The width is fixed at 1920 and the height follows from the ratio: 16:9 gives 1080, 4:3 gives
// 1440, and 2.35 gives 817.02, rounded to 817. A ratio that is zero, negative, infinite or not a
// number falls back to 16:9, which also keeps the division from failing.
QString za4RibbonSlideSize(const Slide& slide) {
  const double r = slide.aspectRatio > 0 && std::isfinite(slide.aspectRatio) ? slide.aspectRatio : 16.0 / 9.0;
  return slideAspectLabel(r) + QStringLiteral(" · 1920") + QChar(0x00D7) +
         QString::number(std::lround(1920 / r));
}

// ---- home row

QString HomeRow::spacing(double v) {
  // Whole numbers get one decimal, so 1 is shown as "1.0" while 1.15 stays "1.15". The text is
  // also the value of the line height menu's entries and is parsed again after a choice; the
  // shortest exact form reads back as the same double.
  if (std::isfinite(v) && v == std::floor(v)) return QString::number(v, 'f', 1);
  return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Needs a colour that is not fully transparent and also some blur or offset. The top byte is the
// alpha: 0x66000000 gives 0x66, which is visible. A shadow with neither blur nor offset counts as
// absent even in a solid colour.
bool HomeRow::hasShadow(const TextSlideElement& t) {
  const bool visible = ((static_cast<quint64>(t.shadowColorValue) >> 24) & 0xFF) > 0;
  return visible && (t.blurSigma > 0 || t.shadowOffsetX != 0 || t.shadowOffsetY != 0);
}

// On sets one preset: blur 12, black at 40 % (0x66 is 102 of 255), 4 down. Off clears all four
// values, so a shadow styled elsewhere is not remembered and switching on again brings the preset.
// Both results agree with hasShadow, which the toggle depends on.
TextSlideElement HomeRow::withShadow(const TextSlideElement& t, bool on) {
  if (on) return t.copyWith({.blurSigma = 12, .shadowColorValue = 0x66000000, .shadowOffsetX = 0, .shadowOffsetY = 4});
  return t.copyWith({.blurSigma = 0, .shadowColorValue = 0, .shadowOffsetX = 0, .shadowOffsetY = 0});
}

HomeRow::HomeRow(QWidget* parent)
    : Za4Widget(parent),
      font_(new Za4SlidePill),
      sizeDown_(ribbonIcon(TivroIcons::minus, QStringLiteral("Decrease size"), QStringLiteral("za4-ribbon-size-down"))),
      sizeUp_(ribbonIcon(TivroIcons::plus, QStringLiteral("Increase size"), QStringLiteral("za4-ribbon-size-up"))),
      size_(new Za4NumberField({.min = 8, .max = 400, .step = 1, .compact = true, .padding = QMargins(2, 0, 2, 0),
                                .textAlign = Qt::AlignHCenter})),
      bold_(ribbonIcon(TivroIcons::textBold, QStringLiteral("Bold"), QStringLiteral("za4-ribbon-bold"))),
      italic_(ribbonIcon(TivroIcons::textItalic, QStringLiteral("Italic"), QStringLiteral("za4-ribbon-italic"))),
      underline_(ribbonIcon(TivroIcons::textUnderline, QStringLiteral("Underline"), QStringLiteral("za4-ribbon-underline"))),
      lineHeight_(new Za4SlidePill),
      colour_(new RibbonColourControl),
      fill_(new Za4SlidePill),
      shadow_(new Za4Button(QStringLiteral("Shadow"), Za4ButtonKind::plainNeutral, Za4ControlSize::small)) {
  // The controls were created without parents in the initialiser list. They come to belong to this
  // row when they are added to its layout below, directly or inside a well.
  setObjectName(QStringLiteral("za4-ribbon-home"));
  font_->setObjectName(QStringLiteral("za4-ribbon-font"));
  font_->setFixedWidth(168);
  size_->setObjectName(QStringLiteral("za4-ribbon-size"));
  size_->setFixedWidth(32);
  lineHeight_->setObjectName(QStringLiteral("za4-ribbon-line-height"));
  fill_->setObjectName(QStringLiteral("za4-ribbon-fill"));
  shadow_->setObjectName(QStringLiteral("za4-ribbon-shadow"));
  shadow_->setIcon(TivroIcons::blur);
  shadow_->setHeight(28);
  const struct {
    SlideTextAlign align;
    TivroGlyph glyph;
    const char* id;
    const char* tip;
  } aligns[] = {{SlideTextAlign::left, TivroIcons::textAlignLeft, "text-left", "Align left"},
                {SlideTextAlign::center, TivroIcons::textAlignCenter, "text-center", "Align centre"},
                {SlideTextAlign::right, TivroIcons::textAlignRight, "text-right", "Align right"},
                {SlideTextAlign::justify, TivroIcons::textAlignJustify, "text-justify", "Justify"}};
  QList<QWidget*> alignButtons;
  for (const auto& a : aligns) {
    auto* b = ribbonIcon(a.glyph, QString::fromLatin1(a.tip), QStringLiteral("za4-ribbon-") + QLatin1String(a.id));
    // Kept in pairs so that refresh can match a button with its alignment without relying on the
    // order.
    aligns_.push_back({a.align, b});
    alignButtons << b;
  }
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  for (QWidget* item : QList<QWidget*>{font_, new RibbonWell({sizeDown_, size_, sizeUp_}), new RibbonSeparator,
                                       new RibbonWell({bold_, italic_, underline_}), new RibbonWell(alignButtons),
                                       lineHeight_, new RibbonSeparator, colour_, fill_, shadow_})
    row->addWidget(item, 0, Qt::AlignVCenter);

  // Connected once, unlike the tap handlers, which refresh replaces. The clamp repeats the field's
  // own limits so that the transform stays within 8 to 400 whatever value arrives.
  size_->setOnChanged([this](double v) {
    const double size = std::clamp(v, 8.0, 400.0);
    edit([size](const TextSlideElement& t) { return t.copyWith({.fontSize = size}); });
  });
  // Gives the controls their labels and their inactive state before any inputs have been set.
  refresh();
}

// With show false just the stored copy changes and the controls stay as they are. That suits a
// move or a keystroke in the same box: nothing visible differs, but ask must still find the
// current text.
void HomeRow::setInputs(Inputs inputs, bool show) {
  in_ = std::move(inputs);
  if (show) refresh();
}

// Runs a popup question for the selected text box and passes its answer on. The question gets the
// box as it was when asked, the answer gets the box as it is when the popup closes; the two can
// differ if the box was edited in between.
template <class T>
void HomeRow::ask(QPointer<QWidget> anchor, std::function<QCoro::Task<std::optional<T>>(QWidget*, TextSlideElement)> question,
                  std::function<void(const TextSlideElement&, T)> answer) {
  if (!in_.text || !anchor) return;
  QPointer<HomeRow> self = this;
  // A copy, because setInputs may replace in_.text while the popup is open.
  const TextSlideElement asked = *in_.text;
  za4RunDetached([self, anchor, question, answer, asked]() -> QCoro::Task<> {
    QCoro::Task<std::optional<T>> asking = question(anchor, asked);
    const std::optional<T> got = co_await std::move(asking);
    // The answer belongs to the text box it was asked for.
    if (!self || !got || !self->in_.text || self->in_.text->id != asked.id) co_return;
    // Read again after the wait, and not before the check on self above: the answer callbacks
    // capture this, so they may run only while the row still exists.
    const TextSlideElement now = *self->in_.text;
    answer(now, *got);
  });
}

void HomeRow::refresh() {
  const std::optional<TextSlideElement>& t = in_.text;
  const bool on = t.has_value();
  using Tap = std::function<void()>;
  // Without a text box the handlers are left empty, which makes the controls inactive, so the
  // operations below can count on a box having been there when they were set.
  auto tap = [on](Tap f) { return on ? f : Tap(); };
  // The questions capture this copy instead of reading it through the row. As a result new popups
  // take effect once refresh has run again.
  const Za4RibbonPopups popups = in_.popups;
  QPointer<QWidget> fontAnchor = font_;
  font_->setInputs({.label = on ? t->fontFamily : QStringLiteral("Font"),
                    .onTap = tap([this, fontAnchor, popups] {
                      const bool system = in_.includeSystemFonts;
                      ask<QString>(
                          fontAnchor,
                          [popups, system](QWidget* at, TextSlideElement text) {
                            return popups.font ? popups.font(at, system, text.fontFamily)
                                               : showZa4FontPicker(at, system, text.fontFamily);
                          },
                          [this](const TextSlideElement&, QString family) {
                            edit([family](const TextSlideElement& x) { return x.copyWith({.fontFamily = family}); });
                          });
                    }),
                    .expand = true});
  sizeDown_->setOnTap(tap([this] {
    // The size is worked out from the box handed to the transform, not from the one shown here, so
    // a step builds on the latest value. The clamp makes steps at the ends harmless: 8.5 goes down
    // to 8 and then stays there.
    edit([](const TextSlideElement& x) { return x.copyWith({.fontSize = std::clamp(x.fontSize - 1, 8.0, 400.0)}); });
  }));
  sizeUp_->setOnTap(tap([this] {
    edit([](const TextSlideElement& x) { return x.copyWith({.fontSize = std::clamp(x.fontSize + 1, 8.0, 400.0)}); });
  }));
  // Without a text box the field is given 0 and disabled, since its change handler stays connected
  // and cannot be withheld like the taps.
  size_->setValue(on ? t->fontSize : 0);
  size_->setEnabled(on);

  // 700 and above counts as bold, both here and in the toggle. A weight of 600 is shown as not
  // bold and a tap raises it to 700; a weight of 900 drops to 400, and the next tap gives 700, not
  // 900.
  bold_->setSelected(on && t->fontWeightValue >= 700);
  bold_->setOnTap(tap([this] {
    edit([](const TextSlideElement& x) { return x.copyWith({.fontWeightValue = x.fontWeightValue >= 700 ? 400 : 700}); });
  }));
  italic_->setSelected(on && t->italic);
  italic_->setOnTap(tap([this] { edit([](const TextSlideElement& x) { return x.copyWith({.italic = !x.italic}); }); }));
  underline_->setSelected(on && t->underline);
  underline_->setOnTap(
      tap([this] { edit([](const TextSlideElement& x) { return x.copyWith({.underline = !x.underline}); }); }));
  for (const auto& [align, button] : aligns_) {
    button->setSelected(on && t->textAlign == align);
    // The capture makes a copy of the alignment, because the handler outlives the loop variable.
    button->setOnTap(tap([this, a = align] { edit([a](const TextSlideElement& x) { return x.copyWith({.textAlign = a}); }); }));
  }

  QPointer<QWidget> lineAnchor = lineHeight_;
  lineHeight_->setInputs({.label = on ? spacing(t->lineHeight) : QStringLiteral("-"),
                          .onTap = tap([this, lineAnchor, popups] {
                            ask<QString>(
                                lineAnchor,
                                [popups](QWidget* at, TextSlideElement text) {
                                  std::vector<TivroContextMenuEntry<QString>> entries;
                                  // The tick is an exact comparison, so a line height that is not
                                  // in the list leaves no entry ticked.
                                  for (double v : kLineHeights)
                                    entries.push_back(TivroContextMenuAction<QString>{
                                        .value = spacing(v), .label = spacing(v), .checked = v == text.lineHeight});
                                  return askRibbonMenu(popups, at, std::move(entries), 160);
                                },
                                [this](const TextSlideElement&, QString value) {
                                  const double v = value.toDouble();
                                  edit([v](const TextSlideElement& x) { return x.copyWith({.lineHeight = v}); });
                                });
                          }),
                          .icon = TivroIcons::lineSpacing,
                          .monospace = true});

  // The member has the base type, and the cast is valid because the constructor puts a
  // RibbonColourControl there. The model holds the colour in 64 bits, of which the low 32 are the
  // ARGB value.
  static_cast<RibbonColourControl*>(colour_)->setColour(on ? static_cast<quint32>(t->colorValue) : 0xFFFFFFFF);
  QPointer<Za4Pressable> colourAnchor = colour_;
  colour_->setOnTap(tap([this, colourAnchor, popups] {
    ask<quint32>(
        QPointer<QWidget>(colourAnchor.data()),
        [popups](QWidget* at, TextSlideElement text) {
          if (popups.colour) return popups.colour(at, static_cast<quint32>(text.colorValue));
          // The popover is placed against a rectangle in screen coordinates, not against the
          // widget, so the control's position has to be mapped first.
          const QRect anchor(at->mapToGlobal(QPoint(0, 0)), at->size());
          return showZa4ColorPopover(anchor, static_cast<quint32>(text.colorValue), at, QStringLiteral("Text colour"));
        },
        [this](const TextSlideElement&, quint32 c) {
          // Widening from an unsigned value keeps the stored number positive: 0xFF112233 is stored
          // as 4279312947 and not as a negative number.
          edit([c](const TextSlideElement& x) { return x.copyWith({.colorValue = static_cast<qint64>(c)}); });
        });
  }));

  const Fill fill = on ? za4FillOf(*t) : Fill::none;
  const QString fillName = fill == Fill::media ? QStringLiteral("Media") : fill == Fill::colour ? QStringLiteral("Colour")
                                                                                               : QStringLiteral("None");
  QPointer<QWidget> fillAnchor = fill_;
  fill_->setInputs({.label = QStringLiteral("Fill"),
                    .onTap = tap([this, fillAnchor, popups] {
                      ask<QString>(
                          fillAnchor,
                          [popups](QWidget* at, TextSlideElement text) {
                            const Fill now = za4FillOf(text);
                            std::vector<TivroContextMenuEntry<QString>> entries = {
                                TivroContextMenuAction<QString>{.value = QStringLiteral("none"), .label = QStringLiteral("None"),
                                                                .checked = now == Fill::none},
                                TivroContextMenuAction<QString>{.value = QStringLiteral("colour"),
                                                                .label = QStringLiteral("Colour"), .checked = now == Fill::colour},
                                TivroContextMenuAction<QString>{.value = QStringLiteral("media"), .label = QStringLiteral("Media"),
                                                                .checked = now == Fill::media}};
                            return askRibbonMenu(popups, at, std::move(entries), 160);
                          },
                          [this](const TextSlideElement& now, QString value) {
                            const Fill chosen = value == QLatin1String("media")    ? Fill::media
                                                : value == QLatin1String("colour") ? Fill::colour
                                                                                   : Fill::none;
                            // Choosing the fill that is already set does nothing. Without this,
                            // Colour would overwrite a custom colour with the default one, and
                            // Media would open the file choice again. The comparison uses the box
                            // as it is now, not as it was when the menu opened.
                            if (chosen == za4FillOf(now)) return;
                            if (chosen == Fill::media) {
                              // Media needs a file, so the host's task does the whole change and
                              // no edit is made here; if the user cancels, this row has altered
                              // nothing.
                              za4RunDetached(in_.pickTextFill);
                              return;
                            }
                            // Colour and None share one edit and differ just in this value. Both
                            // also reset the media path, so that earlier media does not stay
                            // behind the new choice.
                            const quint32 colour = chosen == Fill::colour ? kRibbonColourFill : 0;
                            edit([colour](const TextSlideElement& x) {
                              return x.copyWith({.backgroundColorValue = static_cast<qint64>(colour), .backgroundMediaPath = QString()});
                            });
                          });
                    }),
                    .icon = TivroIcons::fillDrip,
                    .value = fillName});

  const bool shadowOn = on && hasShadow(*t);
  // The tinted kind marks the shadow as on, so the selected flag stays off.
  shadow_->setKind(shadowOn ? Za4ButtonKind::tinted : Za4ButtonKind::plainNeutral);
  shadow_->setSelected(false);
  // Tests the box given to the transform instead of capturing shadowOn, so the toggle goes by the
  // state at the moment it is applied.
  shadow_->setOnTap(tap([this] { edit([](const TextSlideElement& x) { return withShadow(x, !hasShadow(x)); }); }));
}

// ---- ribbon

Za4SlideRibbon::Za4SlideRibbon(QWidget* parent)
    : Za4Widget(parent),
      tabSeparator_(new RibbonSeparator(this)),
      transitionsRow_(new QWidget(this)),
      home_(new HomeRow),
      homeHint_(new Za4TextView(QStringLiteral("Double-click text to edit"), Za4Type::label, &Za4Colors::text3, this)),
      newSlide_(ribbonIcon(TivroIcons::plus, QStringLiteral("New slide"), QStringLiteral("za4-ribbon-new-slide"))),
      duplicateSlide_(ribbonIcon(TivroIcons::duplicate, QStringLiteral("Duplicate slide"),
                                 QStringLiteral("za4-ribbon-duplicate-slide"))),
      insertText_(ribbonIcon(TivroIcons::textBox, QStringLiteral("Text box"), QStringLiteral("za4-ribbon-insert-text"))),
      insertImage_(ribbonIcon(TivroIcons::image, QStringLiteral("Image"), QStringLiteral("za4-ribbon-insert-image"))),
      insertVideo_(ribbonIcon(TivroIcons::video, QStringLiteral("Motion"), QStringLiteral("za4-ribbon-insert-video"))),
      slideGroup_(nullptr),
      background_(new Za4SlidePill),
      slideSize_(new Za4SlidePill),
      designer_(new Za4Button(QStringLiteral("Designer"), Za4ButtonKind::plain, Za4ControlSize::small)),
      letterSpacing_(new Za4NumberField({.label = QStringLiteral("Spacing"), .fractionDigits = 1, .step = 0.5})),
      autoFit_(new Za4Switch) {
  setObjectName(QStringLiteral("za4-slide-ribbon"));
  transitionsRow_->setObjectName(QStringLiteral("za4-ribbon-transitions"));
  // This is the order on screen from left to right. The text box tab has to stay last, because
  // relayout puts the separator in front of it and skips it while it is hidden.
  for (Za4RibbonTab tab : {Za4RibbonTab::home, Za4RibbonTab::insert, Za4RibbonTab::design, Za4RibbonTab::arrange,
                           Za4RibbonTab::transitions, Za4RibbonTab::textBox}) {
    auto* b = new RibbonTabButton(za4RibbonTabLabel(tab), tab == Za4RibbonTab::textBox, this);
    b->setOnTap([this, tab] { choose(tab); });
    tabs_.push_back({tab, b});
  }

  // Home: the row and, fixed at its right end, the hint.
  homeHint_->setObjectName(QStringLiteral("za4-ribbon-hint"));
  rows_.push_back({Za4RibbonTab::home, ribbonRow({home_}, this)});
  // The right margin is dropped because relayout ends this row where the room for the hint begins.
  // It relies on the home row having just been added, so keep it directly after that line.
  rows_.last().second->widget()->layout()->setContentsMargins(qRound(kRibbonInset), 0, 0, 0);

  // Kept in a member so that refresh can hide the group for a template. It is made here because it
  // needs the two buttons created before it.
  slideGroup_ = ribbonGroup({newSlide_, duplicateSlide_});
  rows_.push_back({Za4RibbonTab::insert, ribbonRow({slideGroup_, ribbonGroup({insertText_, insertImage_, insertVideo_})}, this)});

  background_->setObjectName(QStringLiteral("za4-ribbon-background"));
  slideSize_->setObjectName(QStringLiteral("za4-ribbon-slide-size"));
  designer_->setObjectName(QStringLiteral("za4-ribbon-designer"));
  designer_->setIcon(TivroIcons::magic);
  rows_.push_back({Za4RibbonTab::design,
                   ribbonRow({ribbonCaption(QStringLiteral("Background")), background_, ribbonCaption(QStringLiteral("Slide size")),
                              slideSize_, designer_, ribbonCaption(QStringLiteral("Ideas keep to the title-safe area"))},
                             this)});

  // The order is a contract with refresh, which finds the buttons by index: 0 to 5 align, 6 and 7
  // move in the stack, 8 and 9 duplicate and delete. A new entry in the middle would shift the
  // handlers onto the wrong buttons.
  const struct {
    const char* id;
    const char* tip;
    TivroGlyph glyph;
  } arrange[] = {{"align-left", "Align left", TivroIcons::alignLeft},       {"align-center", "Align centre", TivroIcons::alignCenter},
                 {"align-right", "Align right", TivroIcons::alignRight},    {"align-top", "Align top", TivroIcons::alignTop},
                 {"align-middle", "Align middle", TivroIcons::alignMiddle}, {"align-bottom", "Align bottom", TivroIcons::alignBottom},
                 {"forward", "Bring forward", TivroIcons::chevronUp},       {"backward", "Send backward", TivroIcons::chevronDown},
                 {"duplicate", "Duplicate", TivroIcons::duplicate},         {"delete", "Delete", TivroIcons::trash}};
  for (const auto& a : arrange)
    arrange_ << ribbonIcon(a.glyph, QString::fromLatin1(a.tip), QStringLiteral("za4-ribbon-") + QLatin1String(a.id));
  rows_.push_back({Za4RibbonTab::arrange,
                   ribbonRow({ribbonGroup({arrange_[0], arrange_[1], arrange_[2], arrange_[3], arrange_[4], arrange_[5]}),
                              ribbonGroup({arrange_[6], arrange_[7]}), ribbonGroup({arrange_[8], arrange_[9]})},
                             this)});

  QList<QWidget*> textItems;
  const struct {
    const char* label;
    const char* tip;
  } caseButtons[] = {{"Aa", "Title case"}, {"AB", "Uppercase"}, {"ab", "Lowercase"}};
  // refresh pairs these buttons by index with its caseOf functions, so both lists have to keep the
  // order title, upper, lower.
  for (const auto& c : caseButtons) {
    auto* b = new Za4Button(QString::fromLatin1(c.label), Za4ButtonKind::gray, Za4ControlSize::small);
    b->setObjectName(QStringLiteral("za4-ribbon-case-") + QLatin1String(c.label));
    b->setToolTip(za4PlainToolTip(QString::fromLatin1(c.tip)));
    cases_ << b;
    textItems << b;
  }
  letterSpacing_->setObjectName(QStringLiteral("za4-ribbon-letter-spacing"));
  letterSpacing_->setFixedWidth(132);
  // Can be connected once, because edit looks up the selection and the action when it runs.
  letterSpacing_->setOnChanged([this](double v) {
    edit([v](const TextSlideElement& t) { return t.copyWith({.letterSpacing = v}); });
  });
  autoFit_->setObjectName(QStringLiteral("za4-ribbon-auto-fit"));
  // The caption beside the switch is a separate widget, so the switch needs a name of its own for
  // screen readers.
  autoFit_->setSemanticLabel(QStringLiteral("Shrink text to fit box"));
  // Wraps the switch and its caption into one item, which keeps them 6 px apart and lets the row
  // treat them as a unit.
  auto* fit = new QWidget;
  auto* fitRow = new QHBoxLayout(fit);
  fitRow->setContentsMargins(0, 0, 0, 0);
  fitRow->setSpacing(6);
  fitRow->addWidget(autoFit_, 0, Qt::AlignVCenter);
  fitRow->addWidget(ribbonCaption(QStringLiteral("Shrink text to fit box")), 0, Qt::AlignVCenter);
  textItems << letterSpacing_ << fit;
  rows_.push_back({Za4RibbonTab::textBox, ribbonRow(textItems, this)});
  styleRows();
  refresh();
}

void Za4SlideRibbon::styleRows() {
  for (const auto& [tab, area] : rows_) za4StyleScrollArea(area, themeForLayout());
}

// The scroll areas were styled with the theme of that moment, so they need it again when the
// surroundings change.
void Za4SlideRibbon::ambientChanged() {
  Za4Widget::ambientChanged();
  styleRows();
}

void Za4SlideRibbon::setPopups(Za4RibbonPopups popups) {
  popups_ = std::move(popups);
  // Needed because the home row's handlers hold copies of the popups made during the last refresh.
  refresh();
}

// What the controls show; a move, a resize or a keystroke in the selected box changes none of it
// (the controls' operations read the inputs when they run).
static auto ribbonLooks(const Za4SlideRibbonInputs& in) {
  // Box position, rotation and text are blanked so that they cannot make two snapshots differ; the
  // id stays, so selecting another box does. An input that a control newly displays must be added
  // to this comparison, otherwise the control goes stale when nothing else changes.
  std::optional<TextSlideElement> text = in.selectedText;
  if (text) text = text->copyWith({.rect = SlideRect{}, .rotation = 0, .text = QString()});
  return std::tuple(text, in.slide.background, in.slide.aspectRatio, in.hasSelection, in.designerOpen,
                    in.actions.isTemplateDeck, in.includeSystemFonts, in.transitionControls.data());
}

void Za4SlideRibbon::setInputs(Za4SlideRibbonInputs inputs) {
  // Compared before the move, while both the old and the new inputs are intact. The flag lets the
  // first call through even if its inputs equal the defaults.
  const bool same = shownOnce_ && ribbonLooks(inputs) == ribbonLooks(in_);
  in_ = std::move(inputs);
  if (same) {
    // The home row's operations read its own copy of the box.
    home_->setInputs({.text = in_.selectedText,
                      .includeSystemFonts = in_.includeSystemFonts,
                      .edit = [this](Za4TextTransform f) { edit(f); },
                      .pickTextFill = in_.actions.onPickTextFill,
                      .popups = popups_},
                     false);
    return;
  }
  shownOnce_ = true;
  // The transition controls are made by the host and adopted here, so they are destroyed with the
  // row unless they are moved elsewhere first. The parent check avoids repeating this on later
  // calls, and show is needed because setParent hides a widget.
  if (in_.transitionControls && in_.transitionControls->parentWidget() != transitionsRow_) {
    in_.transitionControls->setParent(transitionsRow_);
    in_.transitionControls->show();
  }
  refresh();
}

Za4RibbonTab Za4SlideRibbon::shownTab() const {
  // The choice is kept when the text box is deselected: Home is shown meanwhile, and the Text box
  // tab comes back with the next selected box unless another tab was chosen.
  return chosen_ == Za4RibbonTab::textBox && !in_.selectedText ? Za4RibbonTab::home : chosen_;
}

void Za4SlideRibbon::choose(Za4RibbonTab tab) {
  chosen_ = tab;
  refresh();
}

// Does nothing without a selected text box or a handler, so the callers need no check of their
// own. The transform is not applied here but handed to the host.
void Za4SlideRibbon::edit(const Za4TextTransform& transform) const {
  if (in_.selectedText && in_.actions.onMutateText) in_.actions.onMutateText(transform);
}

void Za4SlideRibbon::refresh() {
  const Za4RibbonTab shown = shownTab();
  const bool text = in_.selectedText.has_value();
  for (const auto& [tab, button] : tabs_) {
    // The member holds a base pointer; the constructor fills the list with RibbonTabButton objects
    // and nothing else, which makes the cast valid.
    static_cast<RibbonTabButton*>(button)->setShown(tab == shown);
    if (tab == Za4RibbonTab::textBox) button->setVisible(text);
  }
  tabSeparator_->setVisible(text);
  for (const auto& [tab, area] : rows_) area->setVisible(tab == shown);
  homeHint_->setVisible(shown == Za4RibbonTab::home);
  transitionsRow_->setVisible(shown == Za4RibbonTab::transitions);

  const Za4SlideEditorActions& a = in_.actions;
  using Tap = std::function<void()>;
  // Updated even while another tab is shown, so the home row is current as soon as it appears.
  home_->setInputs({.text = in_.selectedText,
                    .includeSystemFonts = in_.includeSystemFonts,
                    .edit = [this](Za4TextTransform f) { edit(f); },
                    .pickTextFill = a.onPickTextFill,
                    .popups = popups_});

  // Insert: always enabled; slides are not added to a template.
  slideGroup_->setVisible(!a.isTemplateDeck);
  // The handlers reach the actions through this at the moment of the tap and not through the local
  // reference, because setInputs can replace the actions without running refresh.
  newSlide_->setOnTap([this] { za4RunDetached(in_.actions.onAddSlide); });
  duplicateSlide_->setOnTap([this] { za4RunDetached(in_.actions.onDuplicateSlide); });
  // Calling an empty std::function throws, so the plain callbacks are tested before the call.
  insertText_->setOnTap([this] { if (in_.actions.onAddText) in_.actions.onAddText(); });
  insertImage_->setOnTap([this] { za4RunDetached(in_.actions.onAddImage); });
  insertVideo_->setOnTap([this] { za4RunDetached(in_.actions.onAddVideo); });

  // Design.
  const Za4RibbonBackgroundLabel bg = za4RibbonBackgroundLabel(in_.slide.background);
  // The returned task is dropped. A QCoro task starts at once and keeps running without its
  // handle, which is why openBackgroundMenu guards itself against the ribbon going away.
  background_->setInputs({.label = bg.label, .onTap = [this] { openBackgroundMenu(); }, .icon = bg.glyph});
  // Has no tap handler: the pill just displays the size.
  slideSize_->setInputs({.label = QString(), .value = za4RibbonSlideSize(in_.slide)});
  designer_->setKind(in_.designerOpen ? Za4ButtonKind::tinted : Za4ButtonKind::plain);
  designer_->setOnTap([this] { if (in_.actions.onToggleDesigner) in_.actions.onToggleDesigner(); });

  // Arrange: nothing to arrange without a selection (the host decides about locked elements).
  const SlideAlignmentAction aligns[] = {SlideAlignmentAction::left, SlideAlignmentAction::horizontalCenter,
                                         SlideAlignmentAction::right, SlideAlignmentAction::top,
                                         SlideAlignmentAction::verticalCenter, SlideAlignmentAction::bottom};
  const bool any = in_.hasSelection;
  // The position in aligns must match the button's position in arrange_: index 4 is the "Align
  // middle" button and the verticalCenter action. Without a selection the handler is empty and the
  // button inactive.
  for (int i = 0; i < 6; ++i)
    arrange_[i]->setOnTap(any ? Tap([this, act = aligns[i]] { if (in_.actions.onAlign) in_.actions.onAlign(act); }) : Tap());
  // A positive step brings the element forward, a negative one sends it back.
  arrange_[6]->setOnTap(any ? Tap([this] { if (in_.actions.onMoveOrder) in_.actions.onMoveOrder(+1); }) : Tap());
  arrange_[7]->setOnTap(any ? Tap([this] { if (in_.actions.onMoveOrder) in_.actions.onMoveOrder(-1); }) : Tap());
  arrange_[8]->setOnTap(any ? Tap([this] { if (in_.actions.onDuplicateElement) in_.actions.onDuplicateElement(); }) : Tap());
  arrange_[9]->setOnTap(any ? Tap([this] { if (in_.actions.onDeleteElement) in_.actions.onDeleteElement(); }) : Tap());

  // Text box.
  const std::function<QString(const QString&)> caseOf[] = {
      za4TitleCase, [](const QString& s) { return s.toUpper(); }, [](const QString& s) { return s.toLower(); }};
  // The function is copied into the handler because caseOf ends with this method. The change
  // applies to the whole text of the box, and the earlier capitals cannot be recovered from the
  // result.
  for (int i = 0; i < 3; ++i)
    cases_[i]->setOnTap([this, f = caseOf[i]] { edit([f](const TextSlideElement& t) { return t.copyWith({.text = f(t.text)}); }); });
  // Without a text box this shows 0 and the switch is off; the row is hidden then anyway.
  letterSpacing_->setValue(text ? in_.selectedText->letterSpacing : 0);
  autoFit_->setValue(text && in_.selectedText->autoFit);
  autoFit_->setOnChanged([this](bool on) { edit([on](const TextSlideElement& t) { return t.copyWith({.autoFit = on}); }); });
  // Comes last because the visibility of the text box tab and the weight of the tab labels, both
  // set above, decide where the tabs go.
  relayout();
}

QCoro::Task<> Za4SlideRibbon::openBackgroundMenu() {
  QPointer<Za4SlideRibbon> self = this;
  const SlideBackground b = in_.slide.background;
  // Clear is offered only when there is media to remove. Paths are trimmed as in
  // za4RibbonBackgroundLabel, so the menu and the pill agree on what counts as media.
  const bool media = !b.videoPath.value_or(QString()).trimmed().isEmpty() || !b.imagePath.value_or(QString()).trimmed().isEmpty();
  std::vector<TivroContextMenuEntry<QString>> entries = {
      TivroContextMenuAction<QString>{.value = QStringLiteral("image"), .label = QStringLiteral("Image…"), .icon = TivroIcons::image},
      TivroContextMenuAction<QString>{.value = QStringLiteral("video"), .label = QStringLiteral("Motion…"), .icon = TivroIcons::video},
      TivroContextMenuAction<QString>{.value = QStringLiteral("clear"), .label = QStringLiteral("Clear"), .enabled = media}};
  const Za4RibbonPopups popups = popups_;
  QCoro::Task<std::optional<QString>> asking = askRibbonMenu(popups, background_, std::move(entries), 180);
  const std::optional<QString> chosen = co_await std::move(asking);
  // The ribbon may have been destroyed while the menu was open, so self is tested before any
  // member is touched. No choice means the menu was dismissed.
  if (!self || !chosen) co_return;
  // Read after the wait, so the choice goes to the actions of the current inputs and not to those
  // from when the menu opened.
  const Za4SlideEditorActions a = in_.actions;
  if (*chosen == QLatin1String("image")) za4RunDetached(a.onSetBackgroundImage);
  if (*chosen == QLatin1String("video")) za4RunDetached(a.onSetBackgroundVideo);
  if (*chosen == QLatin1String("clear") && a.onClearBackgroundMedia) a.onClearBackgroundMedia();
}

QSize Za4SlideRibbon::sizeHint() const { return QSize(960, qRound(themeForLayout().px(80))); }

void Za4SlideRibbon::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  relayout();
}

void Za4SlideRibbon::relayout() {
  const Za4Theme t = themeForLayout();
  const int strip = qRound(t.px(kRibbonTabStrip));
  int x = qRound(t.px(kRibbonInset));
  for (const auto& [tab, button] : tabs_) {
    if (tab == Za4RibbonTab::textBox) {
      // A hidden text box tab takes no room, and neither does its separator.
      if (!button->isVisible()) continue;
      // The previous tab already left 2 px, so these 4 make 6 px before the line, the same as the
      // 6 px after it.
      x += 4;
      tabSeparator_->setGeometry(x, (strip - 14) / 2, 1, 14);
      x += 1 + 6;
    }
    const QSize s = button->sizeHint();
    button->setGeometry(x, (strip - s.height()) / 2, s.width(), s.height());
    x += s.width() + 2;
  }
  const QRect row(0, strip, width(), qRound(t.px(kRibbonRowHeight)));
  const QSize hint = homeHint_->sizeHint();
  // The hint's width plus an inset on both sides. With a ribbon 960 px wide, a hint of 150 and
  // insets of 12, the room is 174: the home row ends at 786 and the hint runs from 798 to 948.
  const int hintRoom = hint.width() + 2 * qRound(t.px(kRibbonInset));
  for (const auto& [tab, area] : rows_)
    area->setGeometry(tab == Za4RibbonTab::home ? row.adjusted(0, 0, -hintRoom, 0) : row);
  // QRect::right is one less than left plus width, so the 1 restores the true edge. The hint sits
  // outside the scroll area and therefore stays put when the home row scrolls.
  homeHint_->setGeometry(row.right() + 1 - hintRoom + qRound(t.px(kRibbonInset)), row.top() + (row.height() - hint.height()) / 2,
                         hint.width(), hint.height());
  transitionsRow_->setGeometry(row);
  // The coordinates are relative to the transitions row, so the strip's height is not added. The
  // controls get their preferred width, limited to the row less both insets: at most 936 of 960
  // px.
  if (in_.transitionControls) {
    const QSize s = in_.transitionControls->sizeHint();
    const int inset = qRound(t.px(kRibbonInset));
    in_.transitionControls->setGeometry(inset, (row.height() - s.height()) / 2, std::min(s.width(), row.width() - 2 * inset),
                                        s.height());
  }
}

void Za4SlideRibbon::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.fillRect(rect(), t.color(&Za4Colors::panel));
  // Covers the bottom pixel line, across the full width, that the rows leave free.
  p.fillRect(QRectF(0, height() - 1, width(), 1), t.color(&Za4Colors::sep));
}

}  // namespace tivro

#include "moc_za4_slide_ribbon.cpp"
