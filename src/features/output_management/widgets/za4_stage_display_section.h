#pragma once
// The stage display part of the displays settings: the layout assigned to the stage output,
// its preset, a reset and six show switches, saved at once, with a preview of what the stage
// shows (sample content, captioned so, while nothing is live).
#include <QList>
#include <QWidget>

#include "features/output_management/models/managed_output_scene.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class Za4Button;
class Za4FormToggle;
class Za4PopUpButton;
class Za4TextView;

QString stageLayoutPresetLabel(StageLayoutPreset preset);        // "Current + Next"
QString stageLayoutPresetDescription(StageLayoutPreset preset);  // the caption under the preset

// A stage scene drawn in a 16:9 box with corners rounded by 4 px.
class StageConfidenceLayoutView : public QWidget {
  Q_OBJECT
 public:
  explicit StageConfidenceLayoutView(QWidget* parent = nullptr);
  void setScene(ManagedOutputScene scene);
  const ManagedOutputScene& scene() const { return scene_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  ManagedOutputScene scene_;
};

class Za4StageDisplaySection : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4StageDisplaySection(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4StageDisplaySection() override;

  // The sample scene of the preview.
  static ManagedOutputScene previewScene(const StageDisplaySettings& settings, bool booth, qint64 nowMs);

  Za4PopUpButton* presetButton() const { return preset_; }
  Za4Button* resetButton() const { return reset_; }
  QString captionText() const;
  // "Current slide text", "Next slide text", "Presentation title", "Clock", "Timer", "Labels".
  const QList<Za4FormToggle*>& toggles() const { return toggles_; }
  StageConfidenceLayoutView* preview() const { return preview_; }
  // The preview shows the sample content (nothing is live).
  bool showsSample() const;

 private:
  void rebuild();

  ProviderContainer& container_;
  Za4PopUpButton* preset_;
  Za4Button* reset_;
  Za4TextView* caption_;
  Za4TextView* sample_;
  QList<Za4FormToggle*> toggles_;
  StageConfidenceLayoutView* preview_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
