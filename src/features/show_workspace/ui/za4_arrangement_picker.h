#pragma once
// The row under the show workspace header for a song with arrangements: "Arrangement" and a
// pop-up of the master order and the song's arrangements. Choosing one stores it on the active
// playlist entry, whose cue order then follows it; with no entry active the pop-up shows the
// arrangement in force and cannot be opened.
#include "platform/state/state.h"

#include <QWidget>
#include <vector>

namespace tivro {

class Za4PopUpButton;

class Za4ArrangementRow : public QWidget {
  Q_OBJECT
 public:
  explicit Za4ArrangementRow(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4ArrangementRow() override;
  Za4PopUpButton* picker() const { return picker_; }
  // Whether the open song has an arrangement (the row shows only then).
  bool hasArrangements() const { return !names_.isEmpty(); }

 signals:
  void shownChanged(bool shown);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void refresh();

  ProviderContainer& container_;
  Za4PopUpButton* picker_;
  QList<QPair<QString, QString>> names_;  // id, name, in the song's order
  QString current_;                       // empty: the master order
  std::optional<QString> entryId_;
  bool shown_ = false;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
