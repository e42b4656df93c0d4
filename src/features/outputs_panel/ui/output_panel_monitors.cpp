/*
 * Decides what each output's monitor stands for and draws it. Free functions turn the snapshot
 * into a monitor state, an off-air cause and the text and action that go with it. The picture
 * widget then shows one of two things, a scene canvas with an optional progress bar or a message,
 * and switching to one hides the other. Its background follows that choice, so both switches end
 * in a repaint.
 */
#include "features/outputs_panel/ui/output_panel_monitors.h"

#include "features/output_management/widgets/managed_output_scene_canvas_widget.h"
#include "ui/za4/za4_preview_monitor.h"

#include <QPainter>

namespace tivro {
namespace {

// The 3 px played part of a video, white on 30 % white.
class MonitorProgressBar : public QWidget {
 public:
  // Mouse events pass through to the widget below, so the bar does not block clicks on the
  // picture.
  explicit MonitorProgressBar(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  void setValue(double value) {
    // Clamping keeps the played part inside the track: 1.2 fills it, and 0.25 on a 200 px track
    // paints 50 px.
    value_ = std::clamp(value, 0.0, 1.0);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF track(rect());
    p.setBrush(QColor(255, 255, 255, 77));
    p.drawRoundedRect(track, 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * value_, track.height())), 1.5, 1.5);
  }

 private:
  double value_ = 0;
};

std::optional<QString> trimmedText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

}  // namespace

// The checks go from the outside in: without a display the output counts as unassigned even if
// `outputOpen` is true, and the scene matters only once the output is open.
InspectorMonitorState audienceMonitorState(const Za4OutputInspectorData& data, bool outputOpen) {
  if (!data.audienceDisplay) return InspectorMonitorState::unassigned;
  if (!outputOpen) return InspectorMonitorState::closed;
  return data.audienceScene ? InspectorMonitorState::live : InspectorMonitorState::standby;
}

// The stage is never reported as live; an open stage output is standby whether or not it has a
// scene.
InspectorMonitorState stageMonitorState(const Za4OutputInspectorData& data, bool outputOpen) {
  if (!data.stageDisplay) return InspectorMonitorState::unassigned;
  return outputOpen ? InspectorMonitorState::standby : InspectorMonitorState::closed;
}

std::optional<QString> offAirCause(const std::optional<QString>& outputError,
                                   const std::optional<OutputDisplayInfo>& display,
                                   const std::optional<QString>& detectionError) {
  // An output error that is set decides alone, even when it is blank and so gives none. The
  // detection error counts only while no display is assigned.
  if (outputError) return trimmedText(outputError);
  return display ? std::nullopt : trimmedText(detectionError);
}

QString outputToggleTooltip(ManagedOutputRole role, bool active) {
  return QString(active ? QStringLiteral("Close ") : QStringLiteral("Open ")) +
         (role == ManagedOutputRole::audience ? QStringLiteral("audience") : QStringLiteral("stage")) +
         QStringLiteral(" output");
}

OffAirContent offAirContent(const QString& roleLabel, const std::optional<OutputDisplayInfo>& display,
                            const std::optional<QString>& cause) {
  if (cause) return {OffAirContent::Kind::cause, *cause, QStringLiteral("Retry")};
  if (display) {
    return {OffAirContent::Kind::noInput,
            roleLabel + QStringLiteral(" \u00B7 ") + display->screenName + QStringLiteral(" \u00B7 no input"),
            QStringLiteral("Open output")};
  }
  return {OffAirContent::Kind::noDisplay, QStringLiteral("No display assigned"), QStringLiteral("Assign display")};
}

OutputMonitorPicture::OutputMonitorPicture(const SlideCanvasServices& services, ManagedOutputRole role,
                                           const AudienceMonitorPainterFactory& painter, QWidget* parent)
    : Za4Widget(parent), role_(role), canvas_(new ManagedOutputSceneCanvasWidget(services, this, painter)),
      bar_(new MonitorProgressBar(this)) {
  canvas_->hide();
  bar_->hide();
}

// `isHidden` tells whether the canvas itself was hidden; `isVisible` would also be false whenever
// a parent is not shown.
bool OutputMonitorPicture::showsScene() const { return !canvas_->isHidden(); }

void OutputMonitorPicture::showScene(const std::optional<ManagedOutputScene>& scene, std::optional<double> progress) {
  if (message_) message_->hide();
  // With the key cleared, a later message is built anew even if it has the same key as the last
  // one.
  messageKey_.clear();
  darkest_ = false;
  canvas_->setInputs({.scene = scene, .role = role_, .stillVideo = true});
  canvas_->show();
  progress_ = progress;
  if (progress) static_cast<MonitorProgressBar*>(bar_)->setValue(*progress);
  bar_->setVisible(progress.has_value());
  // The bar and the canvas are siblings, so the bar is raised to be drawn on top.
  bar_->raise();
  update();
}

void OutputMonitorPicture::resetMessage() {
  // A fresh message each time: the kit's message keeps what it was last given.
  if (message_) {
    message_->hide();
    // Deletion waits for the event loop, so a message can be replaced from within its own handler;
    // it is hidden first because it exists until then.
    message_->deleteLater();
  }
  message_ = new Za4MonitorMessage(this);
  // A new child gets no resize from its parent until the parent's size changes, so it is fitted
  // here.
  message_->setGeometry(rect());
}

void OutputMonitorPicture::showMessage(const QString& key, const std::function<void(Za4MonitorMessage&)>& configure,
                                       bool darkest) {
  // The same key on a visible message skips `configure` and also ignores a new `darkest`, so the
  // key must change whenever either would give another result.
  if (message_ && !message_->isHidden() && key == messageKey_) return;
  messageKey_ = key;
  canvas_->hide();
  bar_->hide();
  progress_.reset();
  darkest_ = darkest;
  resetMessage();
  configure(*message_);
  message_->show();
  update();
}

void OutputMonitorPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Za4Theme t = theme();
  p.fillRect(rect(), darkest_ || showsScene() ? QColor(Qt::black) : t.color(&Za4Colors::canvas));
}

void OutputMonitorPicture::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  canvas_->setGeometry(rect());
  if (message_) message_->setGeometry(rect());
  // The bar sits 8 px from the left, right and bottom edges: in a 200 by 112 picture it is at (8,
  // 101), 184 px wide. Below 16 px the width stops at 0.
  bar_->setGeometry(8, height() - 8 - 3, std::max(0, width() - 16), 3);
}

}  // namespace tivro

#include "moc_output_panel_monitors.cpp"
