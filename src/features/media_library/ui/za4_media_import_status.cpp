/*
 * Turns the media import status into a stack of cards inside a scroll area, and opens the file
 * manager for failed files. The constructor subscribes to the status provider, and each new status
 * goes through `rebuild`, which drops the old cards and builds fresh ones. Taps on the cards go
 * back to the provider's controller or to the revealer. The resulting status change is what
 * redraws the cards, so the handlers never edit them directly.
 */
#include "features/media_library/ui/za4_media_import_status.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/media/local_media_file.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_metrics.h"
#include "ui/za4/za4_progress_bar.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

// Upper limit in pixels for the whole stack. Cards beyond it are reached by scrolling.
constexpr int kMaxHeight = 240;
constexpr TivroGlyph kFailedGlyph = 0xE006;

// The card frame: surface, corners of 12 and a hairline border.
class Card : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Za4Theme t = theme();
    p.setPen(QPen(t.color(&Za4Colors::sep), 1));
    p.setBrush(t.color(&Za4Colors::surface));
    // The half pixel inset keeps the 1 wide pen inside the widget: a card 100 wide is outlined
    // from 0.5 to 99.5, so no edge is cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.px(12), t.px(12));
  }
};

// Fixed 16:9 placeholder at the left of a failure card, where a thumbnail would otherwise sit.
class NoPreview : public Za4Widget {
 public:
  explicit NoPreview(QWidget* parent = nullptr) : Za4Widget(parent) { setFixedSize(64, 36); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Za4Theme t = theme();
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::s2));
    p.drawRoundedRect(rect(), t.px(4), t.px(4));
    p.setPen(t.color(&Za4Colors::text2));
    p.setFont(t.font(Za4Type::micro));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("No preview"));
  }
};

// Keeps the colour as a theme token and looks it up on each paint, so a repaint after a theme
// change uses the new colour.
class GlyphView : public Za4Widget {
 public:
  GlyphView(TivroGlyph glyph, Za4Token color, int size, QWidget* parent = nullptr)
      : Za4Widget(parent), glyph_(glyph), color_(color) {
    setFixedSize(size, size);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    za4PaintGlyph(p, rect(), glyph_, theme().color(color_));
  }

 private:
  TivroGlyph glyph_;
  Za4Token color_;
};

}  // namespace

QString mediaImportProgressTitle(const MediaImportProgress& progress) {
  // With 2 of 5 completed this gives 3. With 5 of 5 it would give 6, so it is held at 5. The inner
  // max keeps the upper bound at 1 or more, because std::clamp needs its bounds in order even when
  // the total is 0.
  const int current = std::clamp(progress.completed + 1, 1, std::max(1, progress.total));
  return QStringLiteral("Importing ") + QString::number(current) + QStringLiteral(" of ") + QString::number(progress.total);
}

void revealMediaFile(const QString& path) {
  // Never opens the file itself: the file manager shows it, or its folder is opened.
  if (isLocalMediaFile(path)) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs, so the path is sent as a file URL in a list of one.
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // `send` queues the call without waiting for an answer; true means it was queued, not that a
    // window has appeared.
    if (QDBusConnection::sessionBus().isConnected() && QDBusConnection::sessionBus().send(call)) return;
  }
  // Reached when the path fails the check or the call can't be queued. For /media/a/clip.mp4 this
  // opens /media/a.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

Za4MediaImportStatus::Za4MediaImportStatus(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-media-import-status"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  sub_ = container_.listen(mediaImportStatusProvider, [this](const MediaImportStatus& status) { rebuild(status); });
  // The listener deals with later changes; this call draws the status that already exists.
  // `column_` must be set by now, as `rebuild` adds to it.
  rebuild(container_.read(mediaImportStatusProvider));
}

QString Za4MediaImportStatus::progressTitle() const { return progressTitle_; }

QSize Za4MediaImportStatus::sizeHint() const {
  if (!content_) return {0, 0};
  return {content_->sizeHint().width(), std::min(content_->sizeHint().height(), kMaxHeight)};
}

void Za4MediaImportStatus::rebuild(const MediaImportStatus& status) {
  // A tap on Cancel or Dismiss can lead back here while that button's handler is still running, so
  // the old cards are deleted later, from the event loop. The pointers into them are cleared at
  // once so that the accessors don't return dying widgets.
  if (content_) content_->deleteLater();
  content_ = nullptr;
  cancel_ = nullptr;
  progressTitle_.clear();
  failureCards_.clear();
  if (!status.progress && status.failures.isEmpty()) {
    // Sets both the minimum and the maximum height to 0. The end of this method has to lift both
    // again when cards return.
    setFixedHeight(0);
    hide();
    updateGeometry();
    return;
  }
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* inner = new Za4Widget;
  auto* cards = new QVBoxLayout(inner);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(8);
  ProviderContainer* c = &container_;

  if (status.progress) {
    auto* card = new Card;
    card->setObjectName(QStringLiteral("za4-media-import-progress"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    progressTitle_ = mediaImportProgressTitle(*status.progress);
    text->addWidget(new Za4TextView(progressTitle_, Za4Type::bodyStrong));
    if (!status.progress->currentFileName.isEmpty())
      text->addWidget(new Za4TextView(status.progress->currentFileName, Za4Type::label, &Za4Colors::text2));
    text->addSpacing(6);
    // 2 of 5 gives 0.4. The cast comes before the division, which would otherwise drop the
    // fraction, and a total of 0 gives an empty bar instead of dividing by zero.
    const double value = status.progress->total > 0 ? double(status.progress->completed) / status.progress->total : 0.0;
    text->addWidget(new Za4ProgressBar(value, 4));
    row->addLayout(text, 1);
    cancel_ = new Za4Button(status.cancelRequested ? QStringLiteral("Cancelling…") : QStringLiteral("Cancel"),
                            Za4ButtonKind::gray, Za4ControlSize::small);
    cancel_->setObjectName(QStringLiteral("za4-media-import-cancel"));
    // Once cancelling is requested the button stays visible but gets no handler, so a second tap
    // sends nothing.
    if (!status.cancelRequested) cancel_->setOnTap([c] { c->read(mediaImportStatusProvider.controller()).cancel(); });
    row->addWidget(cancel_, 0, Qt::AlignVCenter);
    cards->addWidget(card);
  }

  for (const MediaImportFailureRef& failure : status.failures) {
    auto* card = new Card;
    card->setObjectName(QStringLiteral("za4-media-import-failure"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(new NoPreview, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(new Za4TextView(failure->fileName, Za4Type::bodyStrong));
    auto* reason = new QHBoxLayout;
    reason->setSpacing(4);
    reason->addWidget(new GlyphView(kFailedGlyph, &Za4Colors::danger, 14));
    auto* message = new Za4TextView(failure->message, Za4Type::label);
    message->setObjectName(QStringLiteral("za4-media-import-failure-message"));
    reason->addWidget(message, 1);
    text->addLayout(reason);
    text->addSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto* show = new Za4Button(QStringLiteral("Show in folder"), Za4ButtonKind::gray, Za4ControlSize::small);
    const QString path = failure->path;
    // `reveal_` is read at the tap, so a revealer set after the cards were built is still used,
    // and an empty one does nothing. The path is copied because the status may be replaced before
    // the tap.
    show->setOnTap([this, path] {
      if (reveal_) reveal_(path);
    });
    auto* dismiss = new Za4Button(QStringLiteral("Dismiss"), Za4ButtonKind::plain, Za4ControlSize::small);
    dismiss->setObjectName(QStringLiteral("za4-media-import-dismiss"));
    // The capture copies the reference out of the list, so the controller is handed the same
    // failure this card was built from.
    dismiss->setOnTap([c, failure] { c->read(mediaImportStatusProvider.controller()).dismiss(failure); });
    buttons->addWidget(show);
    buttons->addWidget(dismiss);
    buttons->addStretch(1);
    text->addLayout(buttons);
    row->addLayout(text, 1);
    cards->addWidget(card);
    failureCards_ << card;
  }
  scroll->setWidget(inner);
  content_ = scroll;
  column_->addWidget(scroll);
  // Measured on the inner widget, not the scroll area. Three cards of 60 with two gaps of 8 give
  // 196; five give 332 and are cut to 240.
  const int height = std::min(inner->sizeHint().height(), kMaxHeight);
  // Hidden until something runs or failed, so it takes no width either.
  // At most its cards' height; less when the place it sits in is lower, then it scrolls.
  setMinimumHeight(0);
  setMaximumHeight(height);
  resize(width(), height);
  show();
  updateGeometry();
}

}  // namespace tivro

#include "moc_za4_media_import_status.cpp"
