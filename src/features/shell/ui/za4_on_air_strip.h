#pragma once
// The red band above the toolbar while a slide is live on the audience output: what is live,
// where it is in the presentation (or how far its video has played), for how long the show has
// been on air, and on which outputs. While shown it asks the window for a 24 px top inset.
#include "features/output_management/state/anything_on_air_provider.h"
#include "features/presentation_runtime/models/presentation_runtime_state.h"
#include "features/service_workflow/models/service_workflow_state.h"
#include "features/slides/models/slide.h"
#include "platform/state/state.h"

#include <QWidget>
#include <map>
#include <optional>

namespace tivro {

class Za4OnAirBar;

// When the current on-air period began.
struct OnAirClock {
  std::optional<qint64> startMs;
  // The elapsed time, or none while nothing is on air (which also forgets the start).
  std::optional<qint64> update(bool onAir, qint64 nowMs);
};

struct OnAirVideoInfo {
  std::optional<qint64> durationMs;
  std::optional<double> progress;  // 0..1
};

struct OnAirLabels {
  QString title;
  QString subtitle;
  bool operator==(const OnAirLabels&) const = default;
};

// `position` is 1-based; `presentationTitle` names the live slide's presentation (empty when unknown).
OnAirLabels onAirLabels(qsizetype slotCount, const std::optional<PresentationFrame>& frame, std::optional<qsizetype> position,
                        const QString& presentationTitle, const std::optional<OnAirVideoInfo>& video);
// "hh:mm:ss", the hours growing past two digits.
QString formatOnAirElapsed(qint64 elapsedMs);
// The outputs that show what is live; empty when none of them is on a screen.
QString onAirOutputsLabel(const std::map<PresentationOutputChannel, PresentationFrame>& activeScenes,
                          const OutputsOnScreen& shown);
// None when the JSON is not a slide.
std::optional<Slide> slideOf(const nlohmann::ordered_json& json);

class Za4OnAirStrip : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kInset = 24;

  explicit Za4OnAirStrip(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4OnAirStrip() override;

  bool onAir() const { return onAir_; }
  Za4OnAirBar* bar() const { return bar_; }
  OnAirLabels labels() const { return labels_; }
  QString elapsedText() const { return elapsed_; }
  QString outputsText() const { return outputs_; }
  QSize sizeHint() const override;

  void syncInset(double inset);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuild();

  ProviderContainer& container_;
  Za4OnAirBar* bar_;
  OnAirClock clock_;
  std::optional<double> lastInset_;
  bool onAir_ = false;
  OnAirLabels labels_;
  QString elapsed_;
  QString outputs_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
