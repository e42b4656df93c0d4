#pragma once
// The bar along the bottom of the main window: the wall clock, what is open, and the zoom of the
// slide thumbnails and of the whole workspace, and at the right end the performance meter.
#include "features/shell/shell_placeholders.h"
#include "platform/state/state.h"

#include <QtGlobal>

namespace tivro {

class Za4TextView;
class Za4ZoomControl;

// Local time in 12-hour form: "hh:mm:ss AM" / "hh:mm:ss PM".
QString formatStatusClockLabel(qint64 epochMs);
// The next tenth up or down, clamped to 0..1.
double stepThumbnailZoom(bool up, double zoom);

class Za4StatusBar : public ShellSurface {
  Q_OBJECT
 public:
  explicit Za4StatusBar(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4StatusBar() override;

  QString clockText() const;
  QString contextLabel() const;  // empty while hidden
  Za4ZoomControl* thumbnailZoom() const { return thumbnails_; }
  Za4ZoomControl* workspaceZoom() const { return workspace_; }
  QSize sizeHint() const override;

 private:
  void rebuild();

  ProviderContainer& container_;
  Za4TextView* clock_;
  Za4TextView* context_;
  QWidget* contextGap_;
  Za4ZoomControl* thumbnails_;
  QWidget* thumbnailsGap_;
  Za4ZoomControl* workspace_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
