#pragma once
// The open song's arrangement picker: a pop-up of the master order and the song's arrangements,
// shown only for a song that has arrangements. A choice is stored on the playlist entry the song
// was opened from, else as the song's default; the cue order then follows it. The row under the
// show workspace header holds it.
#include "platform/state/state.h"

#include <QWidget>
#include <vector>

namespace tivro {

class Za4PopUpButton;

class Za4ArrangementPicker : public QWidget {
  Q_OBJECT
 public:
  explicit Za4ArrangementPicker(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4ArrangementPicker() override;
  Za4PopUpButton* button() const { return button_; }
  // Whether the open song has an arrangement (the picker shows only then).
  bool hasArrangements() const { return !names_.isEmpty(); }

 signals:
  void shownChanged(bool shown);

 private:
  void refresh();

  ProviderContainer& container_;
  Za4PopUpButton* button_;
  QList<QPair<QString, QString>> names_;  // id, name, in the song's order
  std::optional<QString> defaultId_;      // the song's default arrangement
  std::optional<QString> chosen_;         // the arrangement id in force
  bool shown_ = false;
  std::vector<ProviderSubscription> watches_;
};

// The 36 px row under the show workspace header that holds the picker, with its own separator.
class Za4ArrangementRow : public QWidget {
  Q_OBJECT
 public:
  explicit Za4ArrangementRow(ProviderContainer& container, QWidget* parent = nullptr);
  Za4ArrangementPicker* picker() const { return picker_; }
  bool hasArrangements() const { return picker_->hasArrangements(); }

 signals:
  void shownChanged(bool shown);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Za4ArrangementPicker* picker_;
};

}  // namespace tivro
