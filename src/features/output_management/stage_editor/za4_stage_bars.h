#pragma once
// The bars around the stage layout editor's canvas: the header (title, history, Timers, Test,
// Done), the canvas bar (stage screen, timer state, zoom) and the footer (what is edited and
// whether it is saved), with the two pills they use.
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

#include "features/output_management/stage_editor/stage_editor_logic.h"
#include "platform/state/state.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_pressable.h"

namespace tivro {

class Za4CapsuleButton;
class Za4DoneButton;
class Za4IconButton;
class Za4SegmentedControl;
class Za4ToolbarGroup;

// A compact chooser: optional icon, text, up-down chevron; as narrow as its content.
class Za4PopupPill : public Za4Pressable {
  Q_OBJECT
 public:
  Za4PopupPill(QString text, std::optional<TivroGlyph> icon = std::nullopt, bool monospace = false,
               QWidget* parent = nullptr);
  void setText(const QString& text);
  QString text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString text_;
  std::optional<TivroGlyph> icon_;
  bool mono_;
};

// A value that opens a menu; read-only without a press callback.
class Za4FieldPill : public Za4Pressable {
  Q_OBJECT
 public:
  Za4FieldPill(QString text, bool monospace = false, QWidget* parent = nullptr);
  void setText(const QString& text);
  QString text() const { return text_; }
  // Shown before the chevron; the pill takes it over.
  void setTrailing(QWidget* trailing);
  QSize sizeHint() const override;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void placeTrailing();
  QString text_;
  bool mono_;
  QWidget* trailing_ = nullptr;
};

struct Za4StageHistoryInputs {
  bool canUndo = false;
  bool canRedo = false;
  bool snap = true;
  bool guides = false;
  std::function<void()> undo{}, redo{}, toggleSnap{}, toggleGuides{};
};

class Za4StageHistoryButtons : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4StageHistoryButtons(QWidget* parent = nullptr);
  void setInputs(Za4StageHistoryInputs inputs);
  Za4IconButton* undoButton() const { return undo_; }
  Za4IconButton* redoButton() const { return redo_; }
  Za4IconButton* snapButton() const { return snap_; }
  Za4IconButton* guidesButton() const { return guides_; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  Za4StageHistoryInputs in_;
  Za4ToolbarGroup *history_, *view_;
  Za4IconButton *undo_, *redo_, *snap_, *guides_;
};

struct Za4StageHeaderInputs {
  QString title{};  // trimmed; the subtitle only when not empty
  QString layoutName{};
  StageLook liveLook{};
  std::vector<StageLayoutIssue> issues{};
  Za4StageHistoryInputs history{};
  bool testOnStage = false;
  std::function<void()> toggleTest{};
  std::function<void()> done{};
  std::function<QWidget*()> timersPopover{};  // the production countdown's popover
};

class Za4StageHeader : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4StageHeader(QWidget* parent = nullptr);
  void setInputs(Za4StageHeaderInputs inputs);
  static QString subtitle(const QString& title, const StageLook& look) { return stageHeaderSubtitle(title, look); }
  QString titleLine() const;
  QString subtitleLine() const;
  Za4StageHistoryButtons* historyButtons() const { return history_; }
  Za4CapsuleButton* timersButton() const { return timers_; }
  Za4CapsuleButton* testButton() const { return test_; }
  Za4DoneButton* doneButton() const { return done_; }
  QString doneTooltip() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void openTimers();
  void relayout();

  Za4StageHeaderInputs in_;
  Za4StageHistoryButtons* history_;
  Za4ToolbarGroup* group_;
  Za4CapsuleButton *timers_, *test_;
  Za4DoneButton* done_;
  QString defaultDoneTip_;
};

class Za4StageCanvasBar : public Za4Widget {
  Q_OBJECT
 public:
  Za4StageCanvasBar(ProviderContainer& container, QWidget* parent = nullptr);
  // Reads the stage display, the live timer and the view settings again.
  void refresh();
  Za4PopupPill* screenPill() const { return screen_; }
  Za4PopupPill* zoomPill() const { return zoom_; }
  Za4SegmentedControl* timerState() const { return phase_; }
  // The stage display chooser under the screen pill.
  static QCoro::Task<> chooseScreen(QPointer<QWidget> pill, ProviderContainer* container);
  // The zoom menu; its values are 0 (fit), 0.5, 0.75 and 1.
  static QCoro::Task<> chooseZoom(QPointer<QWidget> pill, ProviderContainer* container);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void relayout();

  ProviderContainer& container_;
  Za4PopupPill* screen_;
  Za4SegmentedControl* phase_;
  Za4PopupPill* zoom_;
};

struct Za4StageFooterInputs {
  QString screenLabel{};
  QString layoutName{};
  int objects = 0;
  int issues = 0;
  QString status{};
  QString zoom{};
  bool hasChanges = false;
};

class Za4StageFooter : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4StageFooter(QWidget* parent = nullptr);
  void setInputs(Za4StageFooterInputs inputs);
  // The texts shown, left to right.
  QStringList texts() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Za4StageFooterInputs in_;
};

}  // namespace tivro
