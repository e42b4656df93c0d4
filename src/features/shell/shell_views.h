#pragma once
// The views the shell frame places in its regions, as builders. Each entry is where a workspace
// plugs in: until its own view exists the default builder makes a small placeholder panel. Tests
// override the holder to place probes.
#include "platform/state/state.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace tivro {

enum class ShellOutputRole { audience, stage };

// What the right control panel hands the output inspector.
struct OutputInspectorInputs {
  bool audienceActive = false;
  bool stageActive = false;
  std::function<void(ShellOutputRole)> toggleOutput;
  std::optional<QString> audienceError;
  std::optional<QString> stageError;
  std::optional<QString> displayDetectionError;
  std::function<void()> refreshDisplays;
};

// The output inspector takes new inputs whenever the outputs change, keeping its own state.
class OutputInspectorView : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  virtual void setInputs(const OutputInspectorInputs& inputs) = 0;
};

using ShellViewBuilder = std::function<QWidget*(ProviderContainer& container, QWidget* parent)>;

struct ShellViews {
  ShellViewBuilder onAirStrip;
  ShellViewBuilder toolbar;  // ends with the window controls; its background moves the window
  ShellViewBuilder statusBar;
  ShellViewBuilder leftSidebar;  // show, media and audio activities
  ShellViewBuilder scriptureSidebar;
  ShellViewBuilder setupSidebar;  // settings and account
  ShellViewBuilder showWorkspace;
  ShellViewBuilder scriptureWorkspace;
  ShellViewBuilder mediaWorkspace;
  ShellViewBuilder audioLibrary;
  ShellViewBuilder setupWorkspace;
  ShellViewBuilder accountRedirect;
  ShellViewBuilder mediaBin;
  std::function<OutputInspectorView*(ProviderContainer& container, QWidget* parent)> outputInspector;
};

ShellViews defaultShellViews();

extern const Provider<ShellViews> shellViewsProvider;

}  // namespace tivro
