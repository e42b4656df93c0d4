/*
 * Draws the progress card and keeps it in step with the import controller. ppProgressView()
 * reduces a state to title, detail and fraction without touching a widget, and sync() copies that
 * result into the views or hides the card. As the card's height depends on whether there is a
 * detail line, sync() ends by having the parent place it again.
 */
#include "features/propresenter_import/ui/za4_pp_import_progress.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "features/propresenter_import/state/pp_import_controller.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_metrics.h"
#include "ui/za4/za4_progress_bar.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

namespace tivro {

std::optional<PpProgressView> ppProgressView(const PpImportState& state) {
  if (state.is<PpImportImportingText>()) return PpProgressView{QStringLiteral("Importing words…"), QString(), std::nullopt};
  const auto* copying = state.as<PpImportCopyingMedia>();
  if (!copying) return std::nullopt;
  PpProgressView view;
  if (copying->total > 0) {
    // The count names the file in hand, not the files finished: with 0 of 5 done it reads "1 of
    // 5". At 5 of 5 the clamp keeps it from reading "6 of 5".
    const int shown = std::clamp(copying->done + 1, 1, copying->total);
    view.title = QStringLiteral("Copying media %1 of %2").arg(shown).arg(copying->total);
    // The fraction counts finished files, so the bar stands at 0 while "1 of 5" shows. The casts
    // matter, since integer division would give 0 until the end.
    view.fraction = double(copying->done) / double(copying->total);
  } else {
    view.title = QStringLiteral("Copying media");
  }
  view.detail = copying->current;
  return view;
}

Za4PpImportProgress::Za4PpImportProgress(ProviderContainer& container, QWidget* parent) : Za4Widget(parent) {
  setObjectName(QStringLiteral("za4-pp-import-progress"));
  title_ = new Za4TextView(QString(), Za4Type::bodyStrong, &Za4Colors::text);
  detail_ = new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text2);
  bar_ = new Za4ProgressBar(std::nullopt, 4);
  cancel_ = new Za4Button(QStringLiteral("Cancel"), Za4ButtonKind::gray, Za4ControlSize::small);
  cancel_->setObjectName(QStringLiteral("pp-import-cancel"));
  ProviderContainer* c = &container;
  // The controller is looked up at the tap, not stored, so the handler depends only on the
  // container outliving the button.
  cancel_->setOnTap([c] { c->read(ppImportControllerProvider.controller()).cancel(); });

  auto* text = new QVBoxLayout;
  text->setContentsMargins(0, 0, 0, 0);
  text->setSpacing(4);
  text->addWidget(title_);
  text->addWidget(detail_);
  text->addWidget(bar_);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(12);
  row->addLayout(text, 1);
  row->addWidget(cancel_, 0, Qt::AlignVCenter);

  watches_.push_back(container.listen(ppImportControllerProvider, [this](const PpImportState& state) { sync(state); }));
  // Applies the state the card is built in; the listener above serves the changes after it.
  sync(container.read(ppImportControllerProvider.controller()).state());
}

Za4PpImportProgress::~Za4PpImportProgress() = default;

QSize Za4PpImportProgress::sizeHint() const { return QSize(320, layout()->sizeHint().height()); }

void Za4PpImportProgress::sync(const PpImportState& state) {
  const std::optional<PpProgressView> view = ppProgressView(state);
  setVisible(view.has_value());
  if (!view) return;
  title_->setText(view->title);
  detail_->setText(view->detail);
  // An empty detail is hidden so that it takes no room in the layout. This has to come before
  // adjustSize(), which measures the result.
  detail_->setVisible(!view->detail.isEmpty());
  bar_->setValue(view->fraction);
  if (parentWidget()) {
    // The host keeps the panel in its corner; a new height moves it.
    adjustSize();
    QEvent relayout(QEvent::LayoutRequest);
    // sendEvent() delivers at once, which is why an event on the stack will do.
    QCoreApplication::sendEvent(parentWidget(), &relayout);
  }
}

void Za4PpImportProgress::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Za4Theme theme = this->theme();
  QPainterPath card;
  // The half-pixel inset centres the one-pixel outline on whole pixels, so it stays sharp and
  // isn't cut off at the widget's edge.
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  p.fillPath(card, theme.color(&Za4Colors::surface));
  p.setPen(QPen(theme.color(&Za4Colors::sepS), 1));
  p.drawPath(card);
}

}  // namespace tivro

#include "moc_za4_pp_import_progress.cpp"
