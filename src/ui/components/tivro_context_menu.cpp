/*
 * Builds, draws and closes the fallback context menu. The TivroFallbackMenu constructor fixes the
 * colours and row width, then makes one QAction per line and tags each choosable one with its
 * line's index. That index ties the parts together: FallbackStyle uses it to find the line to
 * draw, and the triggered handler reports it as the result. Closing the menu completes the result
 * with nothing if no choice was made, then schedules the menu's deletion.
 */
#include "ui/components/tivro_context_menu.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <cmath>

#include "ui/za4/za4_metrics.h"
#include "ui/za4/za4_shared_style.h"

namespace tivro {

namespace {

constexpr int kFallbackItemHeight = 28;
constexpr int kPad = 12;
constexpr int kRowWidth = 160;
constexpr int kIconSlot = 15;
constexpr int kIconGap = 8;
constexpr int kDividerHeight = 4;
constexpr int kVerticalPadding = 8;
constexpr double kRadius = 6;
const QColor kBorder = QColor::fromRgba(0xFF1D232B);
// The older dark look's panel, under its light labels.
const QColor kDarkPanel = QColor::fromRgba(0xFF161A20);
constexpr char kIndexKey[] = "_tivro_menu_index";

// Null when the widget is null or another kind of widget; callers must handle that.
const TivroFallbackMenu* menuOf(const QWidget* w) { return qobject_cast<const TivroFallbackMenu*>(w); }

// Keeps no state of its own: colours, row width and lines are read from the menu being drawn, so
// one instance can serve several menus.
class FallbackStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
    switch (m) {
      case PM_MenuPanelWidth: return 1;
      case PM_MenuHMargin: return 0;
      case PM_MenuVMargin: return kVerticalPadding;
      default: return QProxyStyle::pixelMetric(m, o, w);
    }
  }
  QSize sizeFromContents(ContentsType type, const QStyleOption* o, const QSize& s, const QWidget* w) const override {
    if (type == CT_MenuItem) {
      const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(o);
      const TivroFallbackMenu* menu = menuOf(w);
      const int row = menu ? menu->rowWidth() : kRowWidth;
      // The minimum row of 160 px gives an item 160 + 2 × 12 = 184 px wide. Dividers take the same
      // width, so they never widen the menu.
      if (item && item->menuItemType == QStyleOptionMenuItem::Separator) return {row + 2 * kPad, kDividerHeight};
      return {row + 2 * kPad, kFallbackItemHeight};
    }
    return QProxyStyle::sizeFromContents(type, o, s, w);
  }
  void drawPrimitive(PrimitiveElement pe, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
    if (pe == PE_PanelMenu || pe == PE_FrameMenu) {
      // The panel below already draws its border, so the separate frame pass is swallowed to keep
      // it from being painted twice.
      if (pe == PE_FrameMenu) return;
      p->save();
      p->setRenderHint(QPainter::Antialiasing);
      const TivroFallbackMenu* menu = menuOf(w);
      p->setBrush(menu ? menu->colors().panel : kDarkPanel);
      p->setPen(QPen(menu ? menu->colors().border : kBorder, 1));
      // The half-pixel inset puts the 1 px pen exactly on the outermost pixels; on the bare
      // rectangle, half of it would fall outside.
      p->drawRoundedRect(QRectF(o->rect).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
      p->restore();
      return;
    }
    QProxyStyle::drawPrimitive(pe, o, p, w);
  }
  void drawControl(ControlElement ce, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
    if (ce != CE_MenuItem) {
      QProxyStyle::drawControl(ce, o, p, w);
      return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(o);
    const TivroFallbackMenu* menu = menuOf(w);
    if (!item || !menu) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
      p->fillRect(QRect(o->rect.left(), o->rect.center().y(), o->rect.width(), 1), menu->colors().border);
      p->restore();
      return;
    }
    // The action arrives through styleObject, which initStyleOption fills in; without it the item
    // is left blank.
    const auto* action = qobject_cast<const QAction*>(o->styleObject);
    const int index = action ? action->property(kIndexKey).toInt() : -1;
    if (index < 0) {
      p->restore();
      return;
    }
    const TivroMenuLine& line = menu->lines()[static_cast<size_t>(index)];
    // A disabled line gets no highlight even when the keyboard or pointer selects it.
    if ((item->state & State_Selected) && line.enabled) {
      QColor hover = menu->colors().text;
      hover.setAlphaF(0.08);
      p->fillRect(o->rect, hover);
    }
    const QColor color = menu->colorOf(line);
    QRect row(o->rect.left() + kPad, o->rect.top(), o->rect.width() - 2 * kPad, o->rect.height());
    // The slot is kept on every row once one line needs it, so labels stay aligned. A 160 px row
    // then leaves 160 - 15 - 8 = 137 px for the label.
    if (menu->reservesIcon()) {
      const QRectF slot(row.left(), row.center().y() - kIconSlot / 2.0, kIconSlot, kIconSlot);
      // An icon takes the slot before the check mark, so a checked line with an icon shows only
      // the icon.
      if (line.icon) {
        za4PaintGlyph(*p, slot, *line.icon, color);
      } else if (line.checked) {
        za4PaintGlyph(*p, slot, TivroIcons::check, color);
      }
      row.setLeft(row.left() + kIconSlot + kIconGap);
    }
    const QFont f = TivroFallbackMenu::labelFont();
    p->setFont(f);
    p->setPen(color);
    p->drawText(row, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                QFontMetrics(f).elidedText(line.label, Qt::ElideRight, row.width()));
    p->restore();
  }
};

}  // namespace

TivroFallbackMenu::TivroFallbackMenu(std::vector<TivroMenuLine> lines, QWidget* parent,
                                     std::optional<Za4Theme> theme, double maxWidth)
    : QMenu(parent), lines_(std::move(lines)), theme_(theme) {
  // Without a theme, the colours come from labelColor: a default line gives the normal text
  // colour, and the other two lines each change one field.
  if (theme_) {
    colors_ = za4MenuColors(*theme_);
  } else {
    colors_ = {.panel = kDarkPanel,
               .border = kBorder,
               .text = labelColor({}),
               .disabled = labelColor({.enabled = false}),
               .danger = labelColor({.tone = TivroContextMenuActionTone::danger})};
  }
  // A widget does not own the style it is given, so the style has to outlive this menu.
  setStyle(za4SharedStyle<FallbackStyle>());
  setObjectName(QStringLiteral("tivro-context-menu"));
  for (const auto& l : lines_) reserveIcon_ = reserveIcon_ || (!l.divider && (l.icon || l.checked));
  // As wide as the longest label, so none is cut short of the cap.
  const QFontMetrics metrics(labelFont());
  int longest = 0;
  for (const auto& l : lines_) {
    if (!l.divider) longest = std::max(longest, metrics.horizontalAdvance(l.label) + 1);
  }
  if (reserveIcon_) longest += kIconSlot + kIconGap;
  // The cap is never below 160, because std::clamp needs its lower bound not to exceed the upper.
  // A maxWidth of 300 caps rows at 276, so the padded item is 300 wide; a maxWidth of 100 would
  // give 76 and is raised to 160.
  const int cap = std::max(kRowWidth, static_cast<int>(std::floor(maxWidth)) - 2 * kPad);
  rowWidth_ = std::clamp(longest, kRowWidth, cap);
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    const TivroMenuLine& l = lines_[static_cast<size_t>(i)];
    if (l.divider) {
      // Separators are stored too, so positions in actions_ match those in lines_.
      actions_.push_back(addSeparator());
      continue;
    }
    // The label is user text: an ampersand is a character, never a mnemonic.
    QString text = l.label;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* a = addAction(text);
    a->setEnabled(l.enabled);
    a->setProperty(kIndexKey, i);
    actions_.push_back(a);
  }
  connect(this, &QMenu::triggered, this, [this](QAction* a) {
    completer_.complete(std::any(a->property(kIndexKey).toInt()));
  });
  connect(this, &QMenu::aboutToHide, this, [this] {
    // A choice is reported just after the menu hides; anything else is a dismissal.
    QTimer::singleShot(0, this, [this] {
      completer_.complete(std::nullopt);
      deleteLater();
    });
  });
}

// Covers destruction without a normal close, for example with the parent window, so that whoever
// awaits the result is not left waiting.
TivroFallbackMenu::~TivroFallbackMenu() { completer_.complete(std::nullopt); }

QAction* TivroFallbackMenu::actionAt(int index) const {
  if (index < 0 || index >= static_cast<int>(actions_.size())) return nullptr;
  return actions_[static_cast<size_t>(index)];
}

QColor TivroFallbackMenu::labelColor(const TivroMenuLine& line) {
  // Being disabled outranks the danger tone; colorOf follows the same order.
  if (!line.enabled) return QColor::fromRgba(0xFF7C8695);
  return QColor::fromRgba(line.tone == TivroContextMenuActionTone::danger ? 0xFFE06C75 : 0xFFF3F6FA);
}

QColor TivroFallbackMenu::colorOf(const TivroMenuLine& line) const {
  if (!line.enabled) return colors_.disabled;
  return line.tone == TivroContextMenuActionTone::danger ? colors_.danger : colors_.text;
}

// Used both to measure labels in the constructor and to draw them in the style; if the two
// differed, the computed row width would no longer fit the text.
QFont TivroFallbackMenu::labelFont() {
  QFont f;
  f.setFamilies(QStringList{QStringLiteral("IBMPlexSans")} + za4UiFamilies());
  // 12.5 px: pixel sizes are whole numbers, points are not.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  // At 96 dpi this gives 9.375 pt, at 120 dpi 7.5 pt; both come to 12.5 px.
  f.setPointSizeF(12.5 * 72.0 / dpi);
  f.setWeight(QFont::Normal);
  return f;
}

void TivroFallbackMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenu::initStyleOption(option, action);
  // The style draws the item from its line, which it finds through the action.
  option->styleObject = const_cast<QAction*>(action);
}

void TivroFallbackMenu::resizeEvent(QResizeEvent* e) {
  QMenu::resizeEvent(e);
  // Round corners without a compositor: the shape is cut out of the window.
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
  // The mask depends on the size, so it is rebuilt at each resize.
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

TivroFallbackMenu* tivroOpenFallbackMenu(QWidget* context, const QPoint& globalPosition,
                                         std::vector<TivroMenuLine> lines, double maxWidth) {
  // The menu is parented to the whole window rather than to `context`, so it can outlive that
  // widget but not its window.
  auto* menu = new TivroFallbackMenu(std::move(lines), context ? context->window() : nullptr,
                                     context ? Za4Theme::find(context) : std::nullopt, maxWidth);
  if (context) menu->setPalette(context->palette());
  // popup returns at once, so the caller gets the menu while it is open and must not keep the bare
  // pointer past its closing.
  menu->popup(globalPosition);
  return menu;
}

}  // namespace tivro

#include "moc_tivro_context_menu.cpp"
