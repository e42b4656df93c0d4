/*
 * Fits the toolbar's search control into whatever width the tabs leave. ToolbarTabsAndSearch
 * computes both rectangles on a resize, and the search then picks its form from the width it was
 * given: a capsule, a lone icon or nothing. Both buttons exist all the time and share one action,
 * so a change of form only switches which is visible.
 */
#include "features/shell/ui/toolbar_search.h"

#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"

#include <algorithm>

namespace tivro {
namespace {

constexpr int kSearchMaxWidth = 280;
constexpr int kSearchGap = 8;
constexpr int kCapsulePadding = 12;  // each side, inside the pill

const QString kSearchPlaceholder = QStringLiteral("Search songs, scripture, media");
const QString kSearchLabel = QStringLiteral("Search songs, scripture and media");

}  // namespace

// The limits belong to the larger form: 120 gives the capsule, 119 the icon, 32 still the icon and
// 31 nothing.
ToolbarSearchForm toolbarSearchFormFor(double width) {
  if (width >= 120) return ToolbarSearchForm::capsule;
  if (width >= 32) return ToolbarSearchForm::icon;
  return ToolbarSearchForm::none;
}

// Measures the room inside the padding: a capsule of 184 leaves 160 and shows the keycaps, one of
// 183 does not.
bool toolbarSearchShowsKeycaps(double capsuleWidth) { return capsuleWidth - 2 * kCapsulePadding >= 160; }

// The tabs take their width first and the search is centred in what remains, with a gap on each
// side. For a width of 800 and tabs of 300, the free space is 484 from x 308, so a search of 280
// starts at 410. At a width of 400 only 84 is free, which makes the search an icon. Tabs wider
// than the row are cut to it and leave the search no width.
TabsThenSearchPlacement tabsThenSearchLayout(const QSize& size, const QSize& tabs, int searchHeight) {
  const int w = size.width(), h = size.height();
  const QSize t(std::min(tabs.width(), w), std::min(tabs.height(), h));
  const int after = t.width() + kSearchGap;
  const int free = std::max(0, w - after - kSearchGap);
  const int searchWidth = std::min(free, kSearchMaxWidth);
  const int sh = std::min(searchHeight, h);
  return {QRect(0, (h - t.height()) / 2, t.width(), t.height()),
          QRect(after + (free - searchWidth) / 2, (h - sh) / 2, searchWidth, sh)};
}

ToolbarSearch::ToolbarSearch(QWidget* parent)
    : Za4Widget(parent),
      capsule_(new Za4Button(kSearchPlaceholder, Za4ButtonKind::gray, Za4ControlSize::medium, this)),
      icon_(new Za4IconButton(TivroIcons::search, kSearchLabel, Za4ControlSize::large, this)) {
  setObjectName(QStringLiteral("za4-toolbar-search"));
  capsule_->setObjectName(QStringLiteral("za4-toolbar-search-capsule"));
  capsule_->setIcon(TivroIcons::search);
  capsule_->setAccessibleName(kSearchLabel);
  capsule_->setHeight(32);
  capsule_->setRadius(16);
  capsule_->setHorizontalPadding(kCapsulePadding);
  icon_->setObjectName(QStringLiteral("za4-toolbar-search-icon"));
  refresh();
}

void ToolbarSearch::setShortcutLabel(std::optional<QString> label) {
  if (shortcut_ == label) return;
  shortcut_ = std::move(label);
  refresh();
}

void ToolbarSearch::setOnOpen(std::function<void()> onOpen) {
  capsule_->setOnTap(onOpen);
  // Moved only here, after the capsule has taken its copy; the other order would leave the capsule
  // with an emptied function.
  icon_->setOnTap(std::move(onOpen));
}

int ToolbarSearch::iconHeight() const { return icon_->sizeHint().height(); }

bool ToolbarSearch::showsKeycaps() const {
  return form_ == ToolbarSearchForm::capsule && shortcut_ && toolbarSearchShowsKeycaps(width());
}

void ToolbarSearch::refresh() {
  form_ = toolbarSearchFormFor(width());
  capsule_->setVisible(form_ == ToolbarSearchForm::capsule);
  icon_->setVisible(form_ == ToolbarSearchForm::icon);
  // The label is dereferenced only when showsKeycaps has found it set. form_ must be updated
  // first, because that check reads it.
  capsule_->setShortcut(showsKeycaps() ? *shortcut_ : QString());
  capsule_->setGeometry(rect());
  const QSize icon = icon_->sizeHint();
  icon_->setGeometry((width() - icon.width()) / 2, (height() - icon.height()) / 2, icon.width(), icon.height());
}

void ToolbarSearch::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  refresh();
}

ToolbarTabsAndSearch::ToolbarTabsAndSearch(QWidget* tabs, ToolbarSearch* search, QWidget* parent)
    : QWidget(parent), tabs_(tabs), search_(search) {
  tabs_->setParent(this);
  search_->setParent(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize ToolbarTabsAndSearch::sizeHint() const {
  const QSize t = tabs_->sizeHint();
  return {t.width() + kSearchGap + kSearchMaxWidth + kSearchGap, std::max(t.height(), 32)};
}

// Lets a layout squeeze the row below its preferred size, so the search can shrink through its
// forms.
QSize ToolbarTabsAndSearch::minimumSizeHint() const { return {0, 0}; }

void ToolbarTabsAndSearch::resizeEvent(QResizeEvent*) {
  // As tall as its icon button at the zoom in force, so the button is never cut.
  const int searchHeight = std::max(qRound(Za4Theme::of(this).px(32)), search_->iconHeight());
  const TabsThenSearchPlacement at = tabsThenSearchLayout(size(), tabs_->sizeHint(), searchHeight);
  tabs_->setGeometry(at.tabs);
  search_->setGeometry(at.search);
}

}  // namespace tivro

#include "moc_toolbar_search.cpp"
