/*
 * Builds the designer panel: a scrolling column of idea cards, each painting the slide with one
 * idea applied, followed by scope rows and an apply button once something is chosen. The host
 * hands everything in through setInputs(), which stores it in in_ and rebuilds the whole column. A
 * tap changes no slide here; it reports a new choice, scope or apply request through the callbacks
 * in in_, and the panel shows the outcome when the host sends inputs again. The set of layout
 * ideas on show is the panel's own state, so "More ideas" rebuilds without asking the host.
 */
#include "features/slides/ui/editor/za4_slide_designer.h"

#include "features/slides/ui/canvas/slide_thumbnail_cache.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tivro {
namespace {

// One idea: the slide with this idea alone applied, its name and "Current" or its type.
class DesignerCard : public Za4Pressable {
 public:
  DesignerCard(std::shared_ptr<SlideThumbnailCache> cache, Slide preview, QString name, QString trailing,
               bool selected, QWidget* parent)
      : Za4Pressable(parent), cache_(std::move(cache)), preview_(std::move(preview)), name_(std::move(name)),
        trailing_(std::move(trailing)), selected_(selected) {
    setMinimumHeight(110);
    // The cache may have no picture yet when the card first paints; the repaint asks for it again.
    // The handler ignores which picture is ready, so every card repaints for each one.
    connect(cache_.get(), &SlideThumbnailCache::pictureReady, this, [this] { update(); });
  }
  QSize sizeHint() const override { return QSize(120, 110); }
  bool hasHeightForWidth() const override { return true; }
  // A 16:9 picture with a 1 pixel margin at each side, plus 24 for the text line. At w = 202 the
  // picture is 200 by 112.5, rounded to 113, so the card is 137 high; the text line painted below
  // it ends at 134.5.
  int heightForWidth(int w) const override { return qRound((w - 2) * 9.0 / 16.0) + 24; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The same sum as in heightForWidth(). Change both together, or the text line no longer fits
    // the card.
    const double picH = (width() - 2) * 9.0 / 16.0;
    const QRectF pic(1, 1, width() - 2, picH);
    const qreal dpr = devicePixelRatioF();
    // Asked for in device pixels: at a ratio of 2, a 200 by 112 picture is requested as 400 by 224
    // and drawn back into pic, which keeps it sharp.
    const QImage image = cache_->picture(preview_, (pic.size() * dpr).toSize());
    QPainterPath clip;
    clip.addRoundedRect(pic, t.px(6), t.px(6));
    p.save();
    p.setClipPath(clip);
    // The slide's own background colour stands in while the picture is still null.
    p.fillRect(pic, QColor::fromRgba(static_cast<QRgb>(preview_.background.colorValue)));
    if (!image.isNull()) p.drawImage(pic, image);
    p.restore();
    const Za4PressState s = pressState();
    // Drawn after restore(), because the stroke is centred on the edge of pic and the clip would
    // cut off its outer half. Selection wins over hover.
    if (selected_ || s.hovered) {
      p.setPen(QPen(selected_ ? t.color(&Za4Colors::selectionRing) : t.color(&Za4Colors::sepS), selected_ ? 2 : 1));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(pic, t.px(6), t.px(6));
    }
    const QFont font = t.font(Za4Type::callout);
    const QFontMetricsF fm(font);
    p.setFont(font);
    const QRectF line(2, picH + 4, width() - 4, 18);
    // The name comes first; "Current" or the type label takes the room left, cut if need be.
    const bool current = trailing_ == QStringLiteral("Current");
    const double reserved = current ? fm.horizontalAdvance(trailing_) + 6 : 0;
    const QString name = fm.elidedText(name_, Qt::ElideRight, line.width() - reserved);
    const double nameW = fm.horizontalAdvance(name);
    p.setPen(t.color(&Za4Colors::text));
    p.drawText(line, Qt::AlignVCenter | Qt::AlignLeft, name);
    const double room = line.width() - nameW - 6;
    const QString trailing = fm.elidedText(trailing_, Qt::ElideRight, room);
    // A label with no room for a single letter comes back as a lone ellipsis or as nothing;
    // neither is drawn.
    if (!trailing_.isEmpty() && trailing != QStringLiteral("\u2026") && !trailing.isEmpty()) {
      p.setPen(current ? t.color(&Za4Colors::accentText) : t.color(&Za4Colors::text3));
      p.drawText(line, Qt::AlignVCenter | Qt::AlignRight, trailing);
    }
  }

 private:
  std::shared_ptr<SlideThumbnailCache> cache_;
  Slide preview_;
  QString name_;
  QString trailing_;
  bool selected_;
};

Za4TextView* heading(const QString& text, QWidget* parent) {
  return new Za4TextView(text, Za4Type::labelStrong, &Za4Colors::text2, parent);
}

}  // namespace

// A toggle on the layout half only. With layout A and theme B chosen, tapping A leaves B alone,
// and tapping C gives C with B.
Za4DesignerChoice Za4SlideDesigner::choiceForLayout(const Za4DesignerChoice& current, const Za4LayoutIdea& idea) {
  Za4DesignerChoice next = current;
  next.layout = current.layout == idea ? std::nullopt : std::optional<Za4LayoutIdea>(idea);
  return next;
}

// The same toggle for the theme half; the chosen layout is carried over.
Za4DesignerChoice Za4SlideDesigner::choiceForTheme(const Za4DesignerChoice& current, const Za4ThemeIdea& idea) {
  Za4DesignerChoice next = current;
  next.theme = current.theme == idea ? std::nullopt : std::optional<Za4ThemeIdea>(idea);
  return next;
}

Za4SlideDesigner::Za4SlideDesigner(std::shared_ptr<SlideThumbnailCache> thumbnails, QWidget* parent)
    : Za4Widget(parent), thumbnails_(std::move(thumbnails)), scroll_(new QScrollArea(this)) {
  setObjectName(QStringLiteral("za4-slide-designer"));
  scroll_->setWidgetResizable(true);
  za4StyleScrollArea(scroll_, themeForLayout());
}

void Za4SlideDesigner::ambientChanged() {
  Za4Widget::ambientChanged();
  // The cards read theme() each time they paint, but the scroll area's style is set from outside
  // and has to be set again.
  za4StyleScrollArea(scroll_, theme());
}

// Each call replaces every card and row, so a pointer to one of them must not be kept across it.
void Za4SlideDesigner::setInputs(Za4SlideDesignerInputs inputs) {
  in_ = std::move(inputs);
  rebuild();
}

void Za4SlideDesigner::rebuild() {
  // Read before content_ is replaced, and put back at the end so that a rebuild doesn't send the
  // user to the top. The first build has no content and starts at 0.
  const int scrollY = content_ ? scroll_->verticalScrollBar()->value() : 0;
  content_ = new QWidget;
  content_->setAutoFillBackground(false);
  auto* col = new QVBoxLayout(content_);
  col->setContentsMargins(14, 12, 14, 16);
  col->setSpacing(8);

  // Layout ideas need a text element to arrange. Without one, "More ideas" gets no handler and a
  // note takes the place of the layout cards; the theme cards stay.
  const bool hasText = slideDesignerPrimaryTextElement(in_.slide).has_value();
  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  header->addWidget(new Za4GlyphView(TivroIcons::magic, 16, &Za4Colors::accentText));
  header->addWidget(new Za4TextView(QStringLiteral("Designer"), Za4Type::subheading));
  header->addStretch(1);
  auto* more = new Za4Button(QStringLiteral("More ideas"), Za4ButtonKind::plain, Za4ControlSize::small);
  more->setObjectName(QStringLiteral("za4-designer-more"));
  if (hasText) more->setOnTap([this] {
    // Flips between sets 0 and 1: 1 - 0 is 1, and 1 - 1 is 0.
    layoutSet_ = 1 - layoutSet_;
    rebuild();
  });
  header->addWidget(more);
  auto* close = new Za4IconButton(TivroIcons::close, QStringLiteral("Close Designer"), Za4ControlSize::small);
  close->setObjectName(QStringLiteral("za4-designer-close"));
  // Checked at tap time, since calling an empty std::function throws.
  close->setOnTap([this] { if (in_.onClose) in_.onClose(); });
  header->addWidget(close);
  col->addLayout(header);
  auto* intro = new Za4TextView(
      QStringLiteral("Ideas for slide %1 \u00b7 same words, new arrangement").arg(in_.slideNumber), Za4Type::callout,
      &Za4Colors::text2);
  intro->setWrap(true);
  col->addWidget(intro);

  auto addGrid = [&](const QList<QWidget*>& cards) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // Two columns, filled row by row: card 3 lands in row 1, column 1.
    for (int i = 0; i < cards.size(); ++i) grid->addWidget(cards[i], i / 2, i % 2);
    // The cards have no parent until now. Adding the grid to col, which belongs to content_, makes
    // them children of content_, so they are deleted along with it.
    col->addLayout(grid);
  };
  auto* layoutRow = new QHBoxLayout;
  layoutRow->addWidget(heading(QStringLiteral("Layout"), nullptr));
  layoutRow->addStretch(1);
  const QList<Za4LayoutIdea>& layouts = za4LayoutIdeas(layoutSet_);
  if (hasText) layoutRow->addWidget(new Za4TextView(QStringLiteral("%1 ideas").arg(layouts.size()), Za4Type::label, &Za4Colors::text3));
  col->addSpacing(6);
  col->addLayout(layoutRow);
  if (!hasText) {
    auto* none = new Za4TextView(QStringLiteral("Add a text box to get layout ideas."), Za4Type::callout, &Za4Colors::text2);
    none->setWrap(true);
    col->addWidget(none);
  } else {
    QList<QWidget*> cards;
    for (const Za4LayoutIdea& idea : layouts) {
      // Two separate marks: current means the slide already looks like this idea, chosen means the
      // idea is part of the choice being tried out. Current sets the label, chosen draws the ring.
      const bool current = idea.matches(in_.slide);
      const bool chosen = in_.choice.layout == idea;
      auto* card = new DesignerCard(thumbnails_, idea.apply(in_.slide), idea.name,
                                    current ? QStringLiteral("Current") : QString(), chosen, nullptr);
      card->setObjectName(QStringLiteral("za4-designer-idea-") + idea.name);
      card->setAccessibleName(idea.name + (current ? QStringLiteral(", current") : QString()));
      // The idea is captured by value because the loop variable is gone by the time of a tap.
      // in_.choice is read during the tap, so the new choice builds on the latest one.
      card->setOnTap([this, idea] { if (in_.onPreview) in_.onPreview(choiceForLayout(in_.choice, idea)); });
      cards << card;
    }
    addGrid(cards);
  }

  auto* themeRow = new QHBoxLayout;
  themeRow->addWidget(heading(QStringLiteral("Theme"), nullptr));
  themeRow->addStretch(1);
  themeRow->addWidget(new Za4TextView(QStringLiteral("Colours and type for the words"), Za4Type::label, &Za4Colors::text3));
  col->addSpacing(6);
  col->addLayout(themeRow);
  QList<QWidget*> themeCards;
  for (const Za4ThemeIdea& idea : za4ThemeIdeas()) {
    const bool current = idea.matches(in_.slide);
    const bool chosen = in_.choice.theme == idea;
    auto* card = new DesignerCard(thumbnails_, idea.apply(in_.slide), idea.name,
                                  current ? QStringLiteral("Current") : idea.typeLabel, chosen, nullptr);
    card->setObjectName(QStringLiteral("za4-designer-idea-") + idea.name);
    card->setAccessibleName(idea.name + (current ? QStringLiteral(", current") : QString()));
    card->setOnTap([this, idea] { if (in_.onPreview) in_.onPreview(choiceForTheme(in_.choice, idea)); });
    themeCards << card;
  }
  addGrid(themeCards);

  if (!in_.choice.isEmpty()) {
    col->addSpacing(8);
    col->addWidget(heading(QStringLiteral("Apply to"), nullptr));
    const QString name = in_.slide.name.trimmed();
    // A slide with a blank name gets no group row, so the group scope falls back to this slide;
    // otherwise no row would be marked.
    const Za4ApplyScope effective =
        in_.scope == Za4ApplyScope::group && name.isEmpty() ? Za4ApplyScope::slide : in_.scope;
    auto addScope = [&](Za4ApplyScope scope, const QString& label) {
      auto* row = new Za4SelectableRow(new Za4TextView(label, Za4Type::body), 30);
      row->setObjectName(QStringLiteral("za4-designer-scope-") + za4ApplyScopeName(scope));
      row->setSelected(effective == scope);
      row->setOnTap([this, scope] { if (in_.onScope) in_.onScope(scope); });
      col->addWidget(row);
    };
    addScope(Za4ApplyScope::slide, QStringLiteral("This slide"));
    if (!name.isEmpty()) addScope(Za4ApplyScope::group, QStringLiteral("All slides in ") + name);
    addScope(Za4ApplyScope::presentation, QStringLiteral("Whole presentation"));
    auto* apply = new Za4Button(QStringLiteral("Apply ") + in_.choice.name(), Za4ButtonKind::prominent,
                                Za4ControlSize::medium);
    apply->setObjectName(QStringLiteral("za4-designer-apply"));
    apply->setExpand(true);
    apply->setOnTap([this] { if (in_.onApply) in_.onApply(); });
    col->addWidget(apply);
    // Without a deck, the slide counts as a deck of one for the targets and the hint.
    const QList<Slide> deck = in_.slides.isEmpty() ? QList<Slide>{in_.slide} : in_.slides;
    const QList<Slide> targets = za4DesignerTargets(effective, in_.slide, deck);
    auto* hint = new Za4TextView(za4DesignerApplyHint(targets, deck, in_.liveSlideId), Za4Type::label, &Za4Colors::text2);
    hint->setObjectName(QStringLiteral("za4-designer-hint"));
    hint->setWrap(true);
    col->addWidget(hint);
    if (targets.size() > 1) {
      auto* undoNote = new Za4TextView(QStringLiteral("Only this slide can be undone."), Za4Type::label, &Za4Colors::text3);
      undoNote->setWrap(true);
      col->addWidget(undoNote);
    }
  }
  // Takes up the spare height, so the sections stay packed at the top of a tall panel.
  col->addStretch(1);
  scroll_->setWidget(content_);  // deletes the old content
  scroll_->verticalScrollBar()->setValue(scrollY);
}

void Za4SlideDesigner::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  scroll_->setGeometry(rect());
}

void Za4SlideDesigner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), theme().color(&Za4Colors::panel));
}

}  // namespace tivro

#include "moc_za4_slide_designer.cpp"
