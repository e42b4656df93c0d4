#pragma once
// The screens the slide editor and the stage layout editor are hosted in while the editors
// themselves are not part of the program yet: a bar with the editor's name, its extra control
// and the button that closes it, over a pane saying what is open. Each closes only through its
// done action, which ends the editor's session.
#include "features/output_management/models/stage_editor_window_args.h"
#include "features/output_management/state/stage_editor_session.h"
#include "features/shell/shell_placeholders.h"

#include <QPointer>
#include <QString>
#include <functional>

namespace tivro {

class Za4Button;

struct SlideEditorWindowArgs {
  QString mainWindowId{};
  QString deckId{};
  QString slideId{};
  bool operator==(const SlideEditorWindowArgs&) const = default;
};

// A bar (name, extra control, done button) over a placeholder pane.
class EditorHostFrame : public ShellSurface {
  Q_OBJECT
 public:
  EditorHostFrame(const QString& name, TivroGlyph icon, const QString& title, const QString& message,
                  std::function<void()> done, const QString& doneLabel, QWidget* extra, QWidget* parent);
  QString name() const { return name_; }
  Za4Button* doneButton() const { return done_; }
  ShellPlaceholderPane* pane() const { return pane_; }
  QWidget* extraControl() const { return extra_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QString name_;
  Za4Button* done_;
  QPointer<QWidget> extra_;
  ShellPlaceholderPane* pane_;
};

class SlideEditorWindowScreen : public EditorHostFrame {
  Q_OBJECT
 public:
  SlideEditorWindowScreen(SlideEditorWindowArgs args, std::function<void()> done, const QString& doneLabel,
                          QWidget* extraControl, QWidget* parent = nullptr);
  const SlideEditorWindowArgs& args() const { return args_; }

 private:
  SlideEditorWindowArgs args_;
};

class StageEditorWindowScreen : public EditorHostFrame {
  Q_OBJECT
 public:
  StageEditorWindowScreen(StageEditorWindowArgs args, std::function<void()> close, QWidget* parent = nullptr);
  const StageEditorWindowArgs& args() const { return args_; }

 private:
  StageEditorWindowArgs args_;
};

}  // namespace tivro
