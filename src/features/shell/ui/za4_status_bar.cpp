/*
 * Draws the bottom bar and keeps it in step with the app layout, the production runtime, the
 * service workflow and the workspace scope. The constructor builds the row of widgets once; after
 * that, data flows one way, from a provider change through rebuild() into the widgets. Taps on the
 * zoom controls go to the layout controller, and the changed layout comes back through the same
 * listener. The bar keeps no copy of that state, so each rebuild reads it afresh from the
 * container.
 */
#include "features/shell/ui/za4_status_bar.h"

#include "features/account/state/current_workspace_scope.h"
#include "features/shell/ui/za4_perf_meter.h"
#include "features/production_tools/state/production_runtime_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "state/app_layout/app_layout_controller.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_views.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace tivro {
namespace {

QString statusPercent(double zoom) { return QString::number(qRound(zoom * 100)) + QLatin1Char('%'); }
QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// A gap is a widget rather than layout spacing, so that one beside an optional item can be hidden
// together with it.
QWidget* statusGap(int width, QWidget* parent) {
  auto* gap = new QWidget(parent);
  gap->setFixedWidth(width);
  return gap;
}

class StatusDivider : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;
  QSize sizeHint() const override { return {1, 12}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Centred in whatever height the row gives: in a 28 px high bar the line runs from y = 8 to y
    // = 20.
    p.fillRect(QRect(0, (height() - 12) / 2, 1, 12), theme().color(&Za4Colors::sep));
  }
};

}  // namespace

QString formatStatusClockLabel(qint64 epochMs) {
  const QTime time = QDateTime::fromMSecsSinceEpoch(epochMs).toLocalTime().time();
  const int hour = time.hour();
  // Hour 0 becomes 12 (AM), 12 stays 12 (PM) and 13 becomes 01 (PM).
  const int shown = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
  return twoDigits(shown) + QLatin1Char(':') + twoDigits(time.minute()) + QLatin1Char(':') + twoDigits(time.second()) +
         (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

// Works in tenths: from 0.35, up gives floor(3.5) + 1 = 4, so 0.4, and down gives ceil(3.5) - 1 =
// 3, so 0.3. The small tolerance treats a value a rounding error away from a tenth as that tenth;
// without it, a step up from just under 0.3 would land on 0.3 again and seem to do nothing.
double stepThumbnailZoom(bool up, double zoom) {
  const double tenths = up ? std::floor(zoom * 10 + 0.000001) + 1 : std::ceil(zoom * 10 - 0.000001) - 1;
  return std::clamp(tenths / 10, 0.0, 1.0);
}

Za4StatusBar::Za4StatusBar(ProviderContainer& container, QWidget* parent)
    : ShellSurface(&Za4Colors::panel, Qt::TopEdge, parent),
      container_(container),
      clock_(new Za4TextView(QString(), Za4Type::monoStrong, &Za4Colors::text2, this)),
      context_(new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text2, this)),
      contextGap_(statusGap(16, this)),
      thumbnails_(new Za4ZoomControl(QStringLiteral("Smaller thumbnails"), QStringLiteral("Larger thumbnails"), this)),
      thumbnailsGap_(statusGap(16, this)),
      workspace_(new Za4ZoomControl(QStringLiteral("Zoom out"), QStringLiteral("Zoom in"), this)) {
  setObjectName(QStringLiteral("tivro-status-bar"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20, 0, 20, 0);
  row->setSpacing(0);
  row->addWidget(new Za4GlyphView(TivroIcons::recent, 12, &Za4Colors::text3, this));
  row->addWidget(statusGap(4, this));
  row->addWidget(clock_);
  row->addWidget(contextGap_);
  row->addWidget(context_, 1);
  // Takes the free width while the context label is hidden, so the zoom controls stay at the right
  // end.
  row->addStretch();
  row->addWidget(statusGap(16, this));
  row->addWidget(new StatusDivider(this));
  row->addWidget(statusGap(16, this));
  row->addWidget(thumbnails_);
  row->addWidget(thumbnailsGap_);
  row->addWidget(workspace_);
  row->addWidget(statusGap(16, this));
  row->addWidget(new StatusDivider(this));
  row->addWidget(statusGap(16, this));
  row->addWidget(new Za4PerfMeter(container, this));
  thumbnails_->setIcon(TivroIcons::image);

  ProviderContainer* c = &container;
  // Set once, since resetting does not depend on the current zoom. The handler holds the
  // container's address, so the container must outlive the bar.
  workspace_->setOnReset([c] { c->read(appLayoutProvider.controller()).resetZoom(); });

  // Generic, because each provider hands its listener a different value type; the value is ignored
  // and rebuild() reads what it needs.
  const auto changed = [this](const auto&) { rebuild(); };
  watches_.push_back(container.listen(appLayoutProvider, changed));
  // Only the clock value is selected, so other changes in the production runtime do not rebuild
  // the bar.
  watches_.push_back(container.listen(productionRuntimeProvider.select(&ProductionRuntimeState::nowMs), changed));
  watches_.push_back(container.listen(serviceWorkflowProvider, changed));
  watches_.push_back(container.listen(currentWorkspaceScopeProvider, changed));
  // Fills the labels and handlers for the first time, without waiting for a provider to change.
  rebuild();
}

Za4StatusBar::~Za4StatusBar() = default;

QString Za4StatusBar::clockText() const { return clock_->text(); }
// Asks isHidden() rather than isVisible(), which would also be false while the bar's window is not
// yet shown.
QString Za4StatusBar::contextLabel() const { return context_->isHidden() ? QString() : context_->text(); }

QSize Za4StatusBar::sizeHint() const { return {400, qRound(themeForLayout().px(28))}; }

void Za4StatusBar::rebuild() {
  const AppLayoutState layout = container_.read(appLayoutProvider);
  const ServiceWorkflowState workflow = container_.read(serviceWorkflowProvider);
  const PresentationRef& open = workflow.activePresentation;
  // A presentation reference whose deck id is blank counts as nothing open.
  const bool deckOpen = open.kind != PresentationKind::none && !open.deckId.trimmed().isEmpty();
  QString label = workflow.activeCollection ? workflow.activeCollection->name.trimmed() : QString();
  // The workspace name stands in when no collection is active or its name is only spaces.
  if (label.isEmpty()) label = container_.read(currentWorkspaceScopeProvider).workspaceName.trimmed();

  clock_->setText(formatStatusClockLabel(container_.read(productionRuntimeProvider).nowMs));
  context_->setText(label);
  context_->setHidden(label.isEmpty());
  contextGap_->setHidden(label.isEmpty());

  // The thumbnail zoom is offered only where it applies: with a deck open, or in the media
  // activity.
  const bool showThumbnails = deckOpen || layout.selectedActivity == ActivityId::media;
  thumbnails_->setVisible(showThumbnails);
  thumbnailsGap_->setVisible(showThumbnails);
  thumbnails_->setLabel(statusPercent(layout.thumbnailZoom));
  // A control is enabled exactly while it has a handler.
  ProviderContainer* c = &container_;
  // The returned handler reads the zoom when tapped, not when built, so quick taps each step from
  // the latest value.
  const auto stepThumbnails = [c](bool up) {
    return [c, up] {
      c->read(appLayoutProvider.controller())
          .setThumbnailZoom(stepThumbnailZoom(up, c->read(appLayoutProvider).thumbnailZoom));
    };
  };
  // The margins near 0 and 1 switch a button off at its limit even when the stored zoom is a
  // rounding error away from it.
  thumbnails_->setOnZoomOut(layout.thumbnailZoom > 0.000001 ? stepThumbnails(false) : std::function<void()>());
  thumbnails_->setOnZoomIn(layout.thumbnailZoom < 0.999999 ? stepThumbnails(true) : std::function<void()>());
  workspace_->setLabel(statusPercent(layout.zoomLevel));
  // Zooming out stops at 0.7 and zooming in at 1.4: at exactly either limit that button has no
  // handler.
  workspace_->setOnZoomOut(layout.zoomLevel > 0.7 ? std::function<void()>([c] { c->read(appLayoutProvider.controller()).zoomOut(); })
                                                  : std::function<void()>());
  workspace_->setOnZoomIn(layout.zoomLevel < 1.4 ? std::function<void()>([c] { c->read(appLayoutProvider.controller()).zoomIn(); })
                                                 : std::function<void()>());
}

}  // namespace tivro

#include "moc_za4_status_bar.cpp"
