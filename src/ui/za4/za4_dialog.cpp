/*
 * Lays out, paints and opens modal cards with a title, an optional icon, message and body, and a
 * row of actions. One geometry calculation serves measuring, placing and painting, so a change to
 * the layout belongs there. The opening functions build a card, wire its buttons and keys to pop
 * the route it is in, and push it centred over a scrim; the coroutine forms wait for that route's
 * result. The card must exist before its actions are wired, because they find the route through
 * it.
 */
#include "ui/za4/za4_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "ui/za4/za4_button.h"
#include "ui/za4/za4_key_bindings.h"
#include "ui/za4/za4_text_block.h"

namespace tivro {

namespace {

constexpr double kBadge = 40;
constexpr double kBadgeGap = 12;
constexpr double kSection = 16;
constexpr double kActionGap = 8;

// Turns Escape and Enter on one widget into callbacks. It is a child of the widget it watches, so
// it lives exactly as long and nobody else has to keep it.
class Za4DialogKeyFilter : public QObject {
 public:
  Za4DialogKeyFilter(QWidget* watched, std::function<void()> onEscape, std::function<void()> onEnter)
      : QObject(watched), onEscape_(std::move(onEscape)), onEnter_(std::move(onEnter)) {
    watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Returning true consumes the key before the watched widget sees it; with no handler set, the
    // key goes on as usual.
    if (key == Qt::Key_Escape && onEscape_) return onEscape_(), true;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && onEnter_) return onEnter_(), true;
    return false;
  }

 private:
  std::function<void()> onEscape_, onEnter_;
};

int alertCeil(double v) { return static_cast<int>(std::ceil(v)); }

// The column inside the alert card.
class AlertContent : public Za4Widget {
 public:
  AlertContent(const Za4AlertDialogParams& params, QWidget* body, QList<QWidget*> actions)
      : params_(params), body_(body), actions_(std::move(actions)) {
    if (body_) body_->setParent(this);
    for (QWidget* a : actions_) a->setParent(this);
    setSizePolicy(za4HeightForWidthPolicy());
  }

  struct Geometry {
    QRectF badge, title, message;
    QRect body, actions;
    std::vector<QRect> actionRects;
    double height = 0;
  };

  // Works down the column from y = 0 and depends only on the width, the theme and the children's
  // hints, so it can be asked about widths the widget does not have yet. Absent parts keep empty
  // rectangles.
  Geometry geometryFor(double width) const {
    const Za4Theme t = themeForLayout();
    Geometry g;
    double textX = 0;
    if (params_.icon) {
      g.badge = QRectF(0, 0, t.px(kBadge), t.px(kBadge));
      textX = t.px(kBadge + kBadgeGap);
    }
    // Kept at 1 or more so that text can still be measured when the width is less than the badge
    // and its gap.
    const double textW = std::max(1.0, width - textX);
    const double titleH = title().heightFor(t, textW);
    g.title = QRectF(textX, 0, textW, titleH);
    double textBottom = titleH;
    if (!params_.message.isEmpty()) {
      const double msgH = message().heightFor(t, textW);
      g.message = QRectF(textX, titleH + t.px(6), textW, msgH);
      textBottom = g.message.bottom();
    }
    // The badge may be taller than the text: at scale 1, a title 20 high with no message still
    // leaves y at 40. Without an icon the badge's bottom is 0 and the text decides.
    double y = std::max(textBottom, g.badge.bottom());
    if (body_) {
      y += t.px(kSection);
      const int w = static_cast<int>(width);
      const int wanted = body_->hasHeightForWidth() ? body_->heightForWidth(w) : body_->sizeHint().height();
      // Within the body's own limits, as a layout would: a scroll sized to its list is fixed.
      const int h = std::clamp(wanted, body_->minimumHeight(), std::max(body_->minimumHeight(), body_->maximumHeight()));
      g.body = QRect(0, alertCeil(y), w, h);
      // QRect::bottom() is the last row inside the rectangle, so the next free row is one further
      // down.
      y = g.body.bottom() + 1;
    }
    if (!actions_.isEmpty()) {
      y += t.px(kSection);
      const int gap = static_cast<int>(std::lround(t.px(kActionGap)));
      int rowH = 0, total = 0, expanding = 0;
      std::vector<int> widths;
      for (QWidget* a : actions_) {
        const QSize hint = a->sizeHint();
        rowH = std::max(rowH, hint.height());
        widths.push_back(hint.width());
        total += hint.width();
        if (a->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) ++expanding;
      }
      total += gap * (static_cast<int>(actions_.size()) - 1);
      int spare = static_cast<int>(width) - total;
      // Too wide: the later actions give up width first, down to their minimum.
      for (int i = static_cast<int>(actions_.size()) - 1; i >= 0 && spare < 0; --i) {
        const int minW = actions_[i]->minimumSizeHint().width();
        // With widths 80 and 200, a gap of 8 and 240 to fill, spare is -48: the second action
        // drops to 152 if its minimum allows, and the first keeps its 80. What it cannot give is
        // asked of the action before it.
        const int give = std::min(widths[i] - minW, -spare);
        if (give > 0) {
          widths[i] -= give;
          spare += give;
        }
      }
      if (expanding && spare > 0) {
        for (int i = 0; i < actions_.size(); ++i) {
          // The division is whole, so up to expanding - 1 pixels stay unused at the right end of
          // the row.
          if (actions_[i]->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) widths[i] += spare / expanding;
        }
        spare = 0;
      }
      // Expanding actions have set spare to 0, so their row starts at the left edge. A row still
      // too wide after shrinking also starts there and runs over on the right.
      int x = std::max(0, spare);  // right-aligned
      g.actions = QRect(0, alertCeil(y), static_cast<int>(width), rowH);
      for (int i = 0; i < actions_.size(); ++i) {
        // Actions keep their own height and are centred in the tallest one's row.
        g.actionRects.emplace_back(x, g.actions.top() + (rowH - actions_[i]->sizeHint().height()) / 2, widths[i],
                                   actions_[i]->sizeHint().height());
        x += widths[i] + gap;
      }
      y = g.actions.bottom() + 1;
    }
    g.height = std::ceil(y);
    return g;
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return static_cast<int>(geometryFor(w).height); }
  QSize sizeHint() const override {
    // 38 is the card's padding of 19 on both sides, which cardSizeFor() also takes off: a maximum
    // of 320 leaves 282 for the column.
    const int w = static_cast<int>(themeForLayout().px(params_.maxWidth - 38));
    return {w, heightForWidth(w)};
  }
  Geometry current() const { return geometryFor(width()); }

 protected:
  bool event(QEvent* e) override {
    // The body grew or shrank (a row that appears later): the card asks for its new height and
    // the actions move below the body instead of under it.
    if (e->type() == QEvent::LayoutRequest) {
      // The new height has to be announced as well as applied, since place() only arranges the
      // children within the size this widget already has.
      updateGeometry();
      place();
    }
    return Za4Widget::event(e);
  }
  void resizeEvent(QResizeEvent*) override { place(); }
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    const Geometry g = current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (params_.icon) {
      p.setPen(Qt::NoPen);
      p.setBrush(params_.iconBackground.value_or(t.color(&Za4Colors::fill)));
      p.drawEllipse(g.badge);
      const double s = t.px(22);
      za4PaintGlyph(p, QRectF(g.badge.center().x() - s / 2, g.badge.center().y() - s / 2, s, s), *params_.icon,
                    params_.iconColor.value_or(t.color(&Za4Colors::text2)));
    }
    title().paint(p, t, g.title.topLeft(), g.title.width(), params_.titleColor.value_or(t.color(&Za4Colors::text)));
    if (!params_.message.isEmpty()) {
      message().paint(p, t, g.message.topLeft(), g.message.width(), t.color(&Za4Colors::text2));
    }
  }

 private:
  // actionRects has one entry per action in the same order, which the shared index relies on. Body
  // and actions are held as plain pointers, so they must not be deleted while this content is in
  // use.
  void place() {
    const Geometry g = current();
    if (body_) body_->setGeometry(g.body);
    for (int i = 0; i < actions_.size(); ++i) actions_[i]->setGeometry(g.actionRects[static_cast<size_t>(i)]);
  }
  Za4TextBlock title() const { return {params_.title, Za4Type::heading}; }
  Za4TextBlock message() const { return {params_.message, Za4Type::body}; }
  Za4AlertDialogParams params_;
  QWidget* body_;
  QList<QWidget*> actions_;
};

// Size for content that is not a kit surface. The width is capped first and the height asked for
// that width: a hint 500 wide under a limit of 400 gets the height it needs at 400.
QSize boundedHint(QWidget* w, const QSize& max) {
  QSize hint = w->sizeHint().expandedTo(w->minimumSizeHint());
  const int width = std::min(hint.width(), max.width());
  const int height = w->hasHeightForWidth() ? w->heightForWidth(width) : hint.height();
  return {std::max(0, width), std::max(0, std::min(height, max.height()))};
}

Za4Button* dialogButton(const QString& label, Za4ButtonKind kind, const QString& caps, Za4ControlSize size,
                        std::function<void()> onTap = {}) {
  auto* b = new Za4Button(label, kind, size);
  b->setShortcut(caps);
  if (onTap) b->setOnTap(std::move(onTap));
  return b;
}

// Pops the route `card` is in with `value` (nothing when `value` is empty).
std::function<void()> popWith(QWidget* card, std::any value) {
  // The route is looked up at the tap, not here, because the card is not in one yet when its
  // buttons are wired. The QPointer makes a call after the card is gone do nothing. An answer of
  // false is still a value; only an empty any pops without one.
  return [card = QPointer<QWidget>(card), value] {
    if (Za4Route* r = card ? Za4Route::of(card) : nullptr) {
      if (value.has_value()) {
        r->pop(value);
      } else {
        r->pop();
      }
    }
  };
}

}  // namespace

// The base class is built before params_, so the content copies params first and only then is it
// moved into the member.
Za4AlertDialog::Za4AlertDialog(Za4AlertDialogParams params, QWidget* body, QList<QWidget*> actions, QWidget* parent)
    : Za4Surface(new AlertContent(params, body, std::move(actions)),
                 Za4SurfaceStyle{20, 19, false, true, Za4Elevation::dialog}, parent),
      params_(std::move(params)) {
  setObjectName(QStringLiteral("za4-dialog"));
  setAccessibleName(params_.title);
  setFocusPolicy(Qt::StrongFocus);  // the focus node the dialog's keys reach
  setSizePolicy(za4HeightForWidthPolicy());
}

void Za4AlertDialog::setContent(Za4AlertDialogParams params, QWidget* body, QList<QWidget*> actions) {
  params_ = std::move(params);
  setAccessibleName(params_.title);
  // Reads params_, because params has been moved from by now. The child must stay an AlertContent:
  // titleRect() and actionsRect() cast to it without checking.
  setChild(new AlertContent(params_, body, std::move(actions)));
  update();
}

// The height follows from the width actually granted: at scale 1, a maximum width of 320 in 280 of
// room gives a card 280 wide, with its column measured at 242. A card that would be too tall is
// cut to the room available.
QSize Za4AlertDialog::cardSizeFor(const QSize& max) const {
  const Za4Theme t = themeForLayout();
  const int pad = static_cast<int>(std::lround(t.px(19)));
  const int w = std::min(static_cast<int>(std::lround(t.px(params_.maxWidth))), max.width());
  const int h = child()->heightForWidth(w - 2 * pad) + 2 * pad;
  return {std::max(0, w), std::max(0, std::min(h, max.height()))};
}

QRectF Za4AlertDialog::titleRect() const {
  return static_cast<AlertContent*>(child())->current().title.translated(child()->pos());
}

QRect Za4AlertDialog::actionsRect() const {
  return static_cast<AlertContent*>(child())->current().actions.translated(child()->pos());
}

// Takes over content in every case: it is deleted when there is no context to open from, and
// callers get a null route they must check for.
Za4Route* za4OpenDialog(QWidget* context, QWidget* content, Za4DialogOptions options) {
  if (!context || !content) {
    delete content;
    return nullptr;
  }
  const Za4Theme theme = Za4Theme::find(context).value_or(Za4Theme::forAppearance(Za4Appearance::light));
  Za4RouteOptions route;
  route.barrierColor = theme.color(&Za4Colors::scrim);
  route.barrierDismissible = options.barrierDismissible;
  // Escape follows the scrim: a dialog that a click outside cannot dismiss does not close through
  // the route's Escape either, so its card has to bind the key itself.
  route.escape = options.barrierDismissible ? Za4EscapeAction::maybePop : Za4EscapeAction::none;
  route.durationMs = 280;
  route.reducedDurationMs = 120;
  route.scaleOrigin = Za4ScaleOrigin::overlayCentre;
  route.kitScope = true;
  // Works from the overlay size it is handed, so nothing about the position is fixed beforehand.
  // At scale 1, an overlay 328 wide leaves 280 between the two margins of 24.
  return Za4Route::push(context, content, route, [content](const QSize& overlay, QWidget*) {
    const int margin = static_cast<int>(std::lround(Za4Theme::of(content).px(24)));
    const QSize max(std::max(0, overlay.width() - 2 * margin), std::max(0, overlay.height() - 2 * margin));
    if (auto* surface = qobject_cast<Za4Surface*>(content)) {
      // cardSizeFor() measures the card alone, so it is the card that gets centred;
      // geometryForCard() then turns its rectangle into the widget's.
      const QSize card = surface->cardSizeFor(max);
      const QPoint at((overlay.width() - card.width()) / 2, (overlay.height() - card.height()) / 2);
      return surface->geometryForCard(QRect(at, card));
    }
    const QSize size = boundedHint(content, max);
    return QRect(QPoint((overlay.width() - size.width()) / 2, (overlay.height() - size.height()) / 2), size);
  });
}

Za4Route* za4OpenConfirm(QWidget* context, const QString& title, const QString& message,
                         const QString& confirmLabel, bool destructive, std::optional<TivroGlyph> icon) {
  Za4AlertDialogParams params{.title = title, .message = message, .icon = icon};
  if (destructive) {
    params.iconColor = Za4Theme::find(context).value_or(Za4Theme{}).color(&Za4Colors::danger);
  }
  params.maxWidth = 320;
  auto* cancel = dialogButton(QStringLiteral("Cancel"), Za4ButtonKind::gray, QStringLiteral("Esc"),
                              Za4ControlSize::medium);
  auto* confirm = dialogButton(confirmLabel, destructive ? Za4ButtonKind::destructive : Za4ButtonKind::prominent,
                               destructive ? QString() : QStringLiteral("Enter"), Za4ControlSize::medium);
  // It may shrink to the room left beside Cancel.
  confirm->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Order matters: the first action stands leftmost, and the last is the first to lose width when
  // the row is too narrow, so a long confirm label gives way before Cancel does.
  auto* card = new Za4AlertDialog(params, nullptr, {cancel, confirm});
  cancel->setOnTap(popWith(card, false));
  confirm->setOnTap(popWith(card, true));
  auto* keys = new Za4KeyBindings(card);
  keys->bind(Qt::Key_Escape, popWith(card, false));
  // A destructive question gets no Enter binding, in step with the empty shortcut on its button.
  // Return and the keypad's Enter are different keys in Qt, so both are bound.
  if (!destructive) {
    keys->bind(Qt::Key_Return, popWith(card, true));
    keys->bind(Qt::Key_Enter, popWith(card, true));
  }
  return za4OpenDialog(context, card, {});
}

// The strings are taken by value so that the coroutine owns them; references could dangle once it
// is suspended.
QCoro::Task<bool> showZa4Confirm(QWidget* context, QString title, QString message, QString confirmLabel,
                                 bool destructive, std::optional<TivroGlyph> icon) {
  Za4Route* route = za4OpenConfirm(context, title, message, confirmLabel, destructive, icon);
  // With no route there is nothing to wait for, and the answer is the same as a refusal.
  if (!route) co_return false;
  const auto outcome = co_await route->result();
  // A click on the scrim leaves no value: not confirmed.
  co_return za4RouteValue<bool>(outcome).value_or(false);
}

Za4Route* za4OpenNotice(QWidget* context, const QString& title, const QString& message,
                        std::optional<TivroGlyph> icon) {
  Za4AlertDialogParams params{.title = title, .message = message, .icon = icon};
  params.maxWidth = 320;
  auto* close = dialogButton(QStringLiteral("Close"), Za4ButtonKind::gray, QStringLiteral("Enter"),
                             Za4ControlSize::medium);
  auto* card = new Za4AlertDialog(params, nullptr, {close});
  // The empty value pops the route without a result; a notice has no answer to report, and
  // showZa4Notice() only waits for it to close.
  close->setOnTap(popWith(card, {}));
  auto* keys = new Za4KeyBindings(card);
  keys->bind(Qt::Key_Escape, popWith(card, {}));
  keys->bind(Qt::Key_Return, popWith(card, {}));  // keypad Enter does not close a notice
  return za4OpenDialog(context, card, {});
}

QCoro::Task<void> showZa4Notice(QWidget* context, QString title, QString message, std::optional<TivroGlyph> icon) {
  Za4Route* route = za4OpenNotice(context, title, message, icon);
  if (!route) co_return;
  co_await route->result();
}

void za4InstallDialogKeys(QWidget* card, std::function<void()> onEscape, std::function<void()> onEnter,
                          QWidget* watched) {
  // Nothing is returned to undo this, and a second call adds another filter instead of replacing
  // the first; Qt asks the newest one first. Watching an inner editor catches the keys before that
  // editor handles them.
  new Za4DialogKeyFilter(watched ? watched : card, std::move(onEscape), std::move(onEnter));
}

// Both widgets come back without a parent and are meant to be passed on, in this order, as a
// dialog's actions. Cancel then stays at the left edge and primary ends up at the right.
std::pair<Za4Button*, QWidget*> za4DialogFooter(QWidget* primary, std::function<void()> onCancel) {
  auto* cancel = dialogButton(QStringLiteral("Cancel"), Za4ButtonKind::gray, QStringLiteral("Esc"),
                              Za4ControlSize::large, std::move(onCancel));
  auto* rest = new QWidget;
  // The expanding policy makes the alert layout hand this widget the spare width: in 282, with
  // Cancel at 80, a gap of 8 and a hint of 100, it grows by 94 to 194. The stretch inside pushes
  // primary to the right, and without primary the empty widget still holds Cancel at the left.
  rest->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(rest);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  if (primary) row->addWidget(primary);
  return {cancel, rest};
}

}  // namespace tivro

#include "moc_za4_dialog.cpp"
