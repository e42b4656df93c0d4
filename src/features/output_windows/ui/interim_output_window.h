#pragma once
// The output window's side of the messages, in its simplest form until the output window
// application takes its place: it answers "vovazovor.ready", covers its display borderless when
// a configure asks it to, shows the sent slide (or else the body text) on black, and closes
// itself on "vovazovor.close". Everything it shows comes from the last configure payload.
#include <QWidget>
#include <optional>

#include "features/output_management/models/output_management_state.h"
#include "features/slides/ui/widgets/slide_canvas_widget.h"
#include "platform/channel/encodable_value.h"

namespace tivro {

class EngineInstance;

class InterimOutputWindowView : public QWidget {
  Q_OBJECT

 public:
  InterimOutputWindowView(ManagedOutputRole role, QWidget* parent = nullptr);

  ManagedOutputRole role() const { return role_; }
  // Places the window when the payload says so, then shows what it carries.
  void applyConfigure(const EncodableMap& payload);
  int configureCount() const { return configureCount_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ManagedOutputRole role_;
  SlideCanvasWidget* canvas_ = nullptr;
  QString body_;
  int configureCount_ = 0;
};

// Puts the view into `host` (a view of the engine's window) and answers the main window's calls.
InterimOutputWindowView* runInterimOutputWindow(EngineInstance& engine, QWidget* host, ManagedOutputRole role);

}  // namespace tivro
