#include "features/template_bin/ui/show_bin.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "features/library_sidebar/ui/store_failure_banner.h"
#include "features/slides/state/slide_template_actions.h"
#include "features/template_bin/ui/template_strip.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

constexpr int kHeaderHeight = 31;
inline constexpr TivroGlyph kMediaTabGlyph = 0xE004;
inline constexpr TivroGlyph kTemplatesTabGlyph = 0xE03F;

}  // namespace

Za4ShowBin::Za4ShowBin(ProviderContainer& container, QWidget* parent) : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-show-bin"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 1, 0, 0);
  column_->setSpacing(0);
  auto* bar = new Za4Widget(this);
  bar->setFixedHeight(kHeaderHeight);
  header_ = new QHBoxLayout(bar);
  header_->setContentsMargins(10, 3, 10, 3);
  header_->setSpacing(8);
  column_->addWidget(bar);
  column_->addWidget(new StoreFailureBanner(container_, StoreFailureSource::templates, this));
  const auto later = [this](const auto&) { rebuild(); };
  subs_.push_back(container_.listen(za4TemplateTargetProvider.select([](const std::optional<Za4TemplateTarget>& t) {
    return t.has_value();
  }), later));
  subs_.push_back(container_.listen(za4BinTabProvider, later));
  subs_.push_back(container_.listen(slideTemplateIdsProvider, later));
  rebuild();
}

bool Za4ShowBin::showsTemplates() const {
  return container_.read(za4TemplateTargetProvider).has_value() &&
         container_.read(za4BinTabProvider) == Za4BinTab::templates;
}

void Za4ShowBin::rebuildNow() { rebuild(); }

void Za4ShowBin::rebuild() {
  const bool target = container_.read(za4TemplateTargetProvider).has_value();
  const bool templates = showsTemplates();
  const qsizetype count = container_.read(slideTemplateIdsProvider).size();
  // The header is rebuilt each time; the body only when what it shows changes.
  while (QLayoutItem* item = header_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  actions_.clear();
  tabs_.clear();
  auto* title = new Za4TextView(QStringLiteral("Media bin"), Za4Type::labelStrong, &Za4Colors::text2);
  header_->addWidget(title);
  if (target) {
    tabs_ = new Za4SegmentedControl(
        {Za4Segment{.value = int(Za4BinTab::media), .label = QStringLiteral("Media"), .icon = kMediaTabGlyph},
         Za4Segment{.value = int(Za4BinTab::templates), .label = QStringLiteral("Templates"), .icon = kTemplatesTabGlyph,
                    .count = count}},
        int(templates ? Za4BinTab::templates : Za4BinTab::media));
    tabs_->setObjectName(QStringLiteral("za4-bin-tabs"));
    tabs_->setSize(Za4ControlSize::medium);
    tabs_->setOnChanged([this](const QVariant& v) {
      container_.read(za4BinTabProvider.controller()).setState(Za4BinTab(v.toInt()));
    });
    header_->addWidget(tabs_);
  }
  header_->addStretch(1);
  actionsSlot_ = new QWidget;
  auto* slotLine = new QHBoxLayout(actionsSlot_);
  slotLine->setContentsMargins(0, 0, 0, 0);
  header_->addWidget(actionsSlot_);
  fit_ = {.compact = true, .fieldWidth = -1};
  if (templates) fitActions();

  if (built_ && builtTemplates_ == templates && builtTarget_ == target) return;
  built_ = true;
  builtTemplates_ = templates;
  builtTarget_ = target;
  if (body_) body_->deleteLater();
  if (templates) {
    strip_ = new Za4TemplateStrip(container_, this);
    body_ = strip_;
  } else {
    strip_.clear();
    body_ = new Za4Widget(this);
    auto* pad = new QVBoxLayout(body_);
    pad->setContentsMargins(12, 10, 12, 10);
    pad->addWidget(new Za4TextView(QStringLiteral("Images and videos appear here."), Za4Type::callout, &Za4Colors::text3),
                   0, Qt::AlignTop | Qt::AlignLeft);
  }
  column_->addWidget(body_, 1);
}

void Za4ShowBin::fitActions() {
  if (!actionsSlot_ || !showsTemplates()) return;
  // The room right of the tabs, as the header has it now.
  const int used = 20 + (header_->count() > 0 ? header_->itemAt(0)->sizeHint().width() : 0) +
                   (tabs_ ? tabs_->sizeHint().width() + 16 : 0);
  const TemplateBinHeaderFit fit = templateBinHeaderFit(std::max(0, width() - used - 6));
  if (fit == fit_ && actions_) return;
  fit_ = fit;
  if (actions_) actions_->deleteLater();
  actions_ = new Za4TemplateBinActions(container_, fit.fieldWidth, fit.compact, actionsSlot_);
  actionsSlot_->layout()->addWidget(actions_);
}

void Za4ShowBin::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  fitActions();
}

void Za4ShowBin::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Za4Theme t = theme();
  p.fillRect(rect(), t.color(&Za4Colors::panel));
  p.fillRect(QRect(0, 0, width(), 1), t.color(&Za4Colors::sep));
}

QWidget* makeShowBin(ProviderContainer& container, QWidget* parent) { return new Za4ShowBin(container, parent); }

}  // namespace tivro
