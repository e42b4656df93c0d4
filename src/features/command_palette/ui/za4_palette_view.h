#pragma once
// The floating search sheet of the command palette and of quick open: a text field, the
// results grouped under headings, and a footer of key hints. Arrows move through the rows,
// Enter runs the selected one, Escape closes. A command that affects the audience screen is
// armed by the first Enter and runs on a second one within 3 seconds.
#include <QList>
#include <QPointer>
#include <QStringList>
#include <optional>

#include "features/command_palette/ui/palette_rows.h"
#include "platform/async/timer_source.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

class QLineEdit;

namespace tivro {

class ModalActionController;

class Za4PaletteView : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4PaletteView(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4PaletteView() override;

  QLineEdit* field() const { return field_; }
  bool isQuickOpen() const { return quickOpen_; }
  int rowCount() const { return int(rows_.size()); }
  int selectedIndex() const { return selected_; }
  const PaletteRunnableRow& rowAt(int index) const { return rows_[index]; }
  std::optional<QString> armedCommandId() const { return armed_; }
  // What a row shows beside its title: the arming prompt while armed, else the subtitle.
  QString rowDetail(int index) const;
  // "12 results"; empty in quick open's prompt.
  QString countText() const;
  // The line the body shows instead of rows (the prompt or "No matches for …"); empty with rows.
  QString bodyMessage() const;
  QStringList headings() const;
  QRect sheetRect() const;
  QRect rowRect(int index) const;  // in view coordinates; empty when scrolled out of sight
  // What a screen reader is given for each line, in display order.
  QList<QWidget*> accessibleLines() const { return accessibleLines_.mid(0, lines_.size()); }
  void activate(int index);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Line {
    int row = -1;  // -1: a heading
    QString heading{};
    int top = 0;   // in the body's content
  };
  void rebuild();
  void layoutSheet();
  void watchMedia();
  // The painted rows and headings, each also a bare child a screen reader can find and press.
  void syncAccessibleLines();
  bool onKey(QKeyEvent* e);
  void move(int delta);
  bool runSelected();
  void disarm();
  bool close();
  void scrollToRow(int index, bool alignTop);
  QRect bodyRect() const;
  int contentHeight() const;
  int rowAt(const QPoint& pos) const;

  ProviderContainer& container_;
  ModalActionController& modals_;
  std::shared_ptr<TimerSource> timers_;
  QLineEdit* field_;
  bool quickOpen_ = false;
  QString query_;
  QList<PaletteRunnableRow> rows_;
  // The commands and presentations with their results, kept between keystrokes.
  std::optional<bool> standingFor_;  // the mode they were built for
  QList<PaletteRunnableRow> standing_;
  QList<PaletteResult> standingResults_;
  QList<Line> lines_;
  QList<QWidget*> accessibleLines_;  // one per line while shown, kept between builds
  int selected_ = 0;
  int scroll_ = 0;
  std::optional<QString> armed_;
  TimerHandle armTimer_;
  QList<std::pair<QString, int>> modalTokens_;
  ProviderSubscription layoutWatch_;
  ProviderSubscription presentationsWatch_;
  ProviderSubscription runtimeWatch_;
  // Quick open's media search for the query shown, kept alive while it is shown.
  std::optional<QString> mediaQuery_;
  ProviderSubscription mediaWatch_;
};

}  // namespace tivro
