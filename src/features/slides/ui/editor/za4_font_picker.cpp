/*
 * Shows a searchable list of font families in a popover and hands back the family picked.
 * showZa4FontPicker gathers the families and opens a Za4FontList on them; a change of the search
 * text goes through setSearch to rebuild, which drops the rows and makes new ones for the matches.
 * Tapping a row calls choose, which pops the enclosing route with the family as the result the
 * picker awaits.
 */
#include "features/slides/ui/editor/za4_font_picker.h"

#include "features/slides/text/slide_font_families.h"
#include "features/slides/ui/editor/za4_slide_navigator.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_popover_route.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_search_field.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tivro {
namespace {

constexpr double kPickerWidth = 260;
// An upper limit before theme scaling; the list scrolls beyond it.
constexpr double kListHeight = 320;

// One family, drawn in itself.
class FontRow : public Za4Pressable {
 public:
  // The selected state is fixed for the row's lifetime, which is enough because rebuild makes new
  // rows instead of updating old ones.
  FontRow(const QString& family, bool selected, QWidget* parent)
      : Za4Pressable(parent), family_(family), selected_(selected) {
    za4SetAccessibleRole(this, QAccessible::ListItem);
    setAccessibleName(family);
    za4SetAccessibleSelected(this, selected);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return QSize(200, qRound(themeForLayout().px(30))); }

 protected:
  void pressStateChanged() override { update(); }
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Selection wins over hover: a selected row keeps its accent tint under the pointer.
    if (selected_ || pressState().hovered) {
      QPainterPath path;
      // Rows are stacked without spacing, so this inset of 1 above and below leaves a gap of 2
      // between neighbouring highlights.
      path.addRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), t.px(6), t.px(6));
      p.fillPath(path, t.color(selected_ ? &Za4Colors::accentTint : &Za4Colors::fillH));
    }
    QFont font(family_);
    font.setPixelSize(qRound(t.px(14)));
    p.setFont(font);
    p.setPen(t.color(selected_ ? &Za4Colors::accentText : &Za4Colors::text));
    const QRectF text = QRectF(rect()).adjusted(t.px(8), 0, -t.px(8), 0);
    // Measured with the row's own font, since the same width holds more or fewer letters in
    // another family.
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF(font).elidedText(family_, Qt::ElideRight, text.width()));
  }

 private:
  QString family_;
  bool selected_;
};

}  // namespace

Za4FontList::Za4FontList(QStringList families, QString current, QWidget* parent)
    : Za4Widget(parent),
      families_(std::move(families)),
      current_(std::move(current)),
      search_(new Za4SearchField(QStringLiteral("Search fonts"), QString(), this)),
      scroll_(new QScrollArea(this)),
      list_(new QWidget) {
  setObjectName(QStringLiteral("za4-font-list"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(search_);
  search_->setOnChanged([this](const QString& text) { setSearch(text); });
  scroll_->setWidgetResizable(true);
  auto* rows = new QVBoxLayout(list_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // The scroll area takes ownership of list_, which was made without a parent. The layout is
  // already in place, as QScrollArea requires before its widget is set.
  scroll_->setWidget(list_);
  za4StyleScrollArea(scroll_, themeForLayout());
  scroll_->setMaximumHeight(qRound(themeForLayout().px(kListHeight)));
  column->addWidget(scroll_);
  rebuild();
}

void Za4FontList::ambientChanged() {
  Za4Widget::ambientChanged();
  za4StyleScrollArea(scroll_, theme());
}

void Za4FontList::setSearch(const QString& text) {
  searchText_ = text;
  rebuild();
}

void Za4FontList::choose(const QString& family) {
  // Stored before the route is looked up, so the choice is kept even when the list is not inside a
  // route.
  chosen_ = family;
  if (Za4Route* route = Za4Route::of(this)) route->pop(family);
}

void Za4FontList::rebuild() {
  // The cast relies on the constructor having given list_ a QVBoxLayout, and the pointer is used
  // again after za4DropRows, so that call has to leave the layout in place.
  auto* rows = static_cast<QVBoxLayout*>(list_->layout());
  za4DropRows(list_);
  // Matching ignores case and outer spaces: " int " finds "Inter", and a search of spaces alone
  // shows every family.
  const QString needle = searchText_.trimmed().toLower();
  shown_.clear();
  for (const QString& family : families_)
    if (needle.isEmpty() || family.toLower().contains(needle)) shown_ << family;
  if (shown_.isEmpty()) {
    auto* none = new Za4TextView(QStringLiteral("No fonts found"), Za4Type::callout, &Za4Colors::text2, list_);
    none->setObjectName(QStringLiteral("za4-font-none"));
    rows->addWidget(none);
  }
  // Rows are made for what is shown only; a long installed list stays quick to filter.
  for (const QString& family : shown_) {
    auto* row = new FontRow(family, family == current_, list_);
    row->setObjectName(QStringLiteral("za4-font-") + family);
    // The family is captured by value because shown_ is cleared on the next rebuild.
    row->setOnTap([this, family] { choose(family); });
    rows->addWidget(row);
  }
  // Takes up the spare height, so that a few matches stay together at the top.
  rows->addStretch(1);
}

QCoro::Task<std::optional<QString>> showZa4FontPicker(QWidget* anchor, bool includeSystemFonts, QString current) {
  // Without an anchor there is no place to open at, so the result is the same empty one as for no
  // choice.
  if (!anchor) co_return std::nullopt;
  const QStringList families = buildSlideTextFontFamilies(includeSystemFonts, current);
  Za4PopoverOptions options;
  options.width = kPickerWidth;
  const QRect at = za4GlobalRect(anchor);
  // The builder holds its own copies of the list and the current family, so it does not depend on
  // when the popover calls it.
  QCoro::Task<std::optional<QString>> picking = showZa4Popover<QString>(
      at, [families, current] { return new Za4FontList(families, current); }, anchor, QStringLiteral("Font"), options);
  co_return co_await std::move(picking);
}

}  // namespace tivro

#include "moc_za4_font_picker.cpp"
