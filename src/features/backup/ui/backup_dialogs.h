#pragma once
// The cloud backup card's two dialogs: picking an earlier copy of the church's library (and
// confirming that it replaces the library here), and choosing which library to keep when
// backup is turned on for a church that already has a backup.
#include <QPointer>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "features/backup/state/restore_controller.h"
#include "platform/state/state.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_pressable.h"

namespace tivro {

class Za4TextView;

// "Tue 5 Mar, 09:05 · from Sanctuary PC", or without the time "Tue 5 Mar · from Sanctuary PC".
QString copyLabel(const BackupSnapshotSummary& copy, bool withTime);

// One copy as the list shows it.
struct EarlierCopyLine {
  QString snapshotId;
  QString label;
  bool current = false;
  bool operator==(const EarlierCopyLine&) const = default;
};

// The copies newest first, split into the last 24 hours and one a day before that; the current
// copy is the one this computer last synced, or the cloud head, unless the library changed since.
struct EarlierCopyGroups {
  std::vector<EarlierCopyLine> recent;
  std::vector<EarlierCopyLine> daily;
  bool operator==(const EarlierCopyGroups&) const = default;
};
EarlierCopyGroups earlierCopyGroups(std::vector<BackupSnapshotSummary> copies, const BackupEngineState& engine, qint64 nowMs);

class EarlierCopiesDialog : public Za4AlertDialog {
  Q_OBJECT
 public:
  enum class Load { loading, loaded, failed };
  struct Confirming {
    QString snapshotId;
    QString label;
  };

  EarlierCopiesDialog(ProviderContainer& container, std::shared_ptr<RestoreController> restorer, QWidget* parent = nullptr);
  ~EarlierCopiesDialog() override;

  Load load() const { return load_; }
  bool closing() const { return closing_; }
  const std::optional<QString>& selected() const { return selected_; }
  const std::optional<Confirming>& confirming() const { return confirming_; }
  // The message shown in the list's place, if any.
  QString message() const;
  QList<class EarlierCopyRow*> rows() const;
  class Za4Button* cancelButton() const { return cancel_; }
  class Za4Button* primaryButton() const { return primary_; }

  void select(const QString& snapshotId);
  void restoreSelected();
  void cancel();
  void answer(bool yes);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QCoro::Task<> startLoading();
  void rebuild();
  bool validSelection(const EarlierCopyGroups& groups) const;
  // Scrim, back and Escape: what each step does with an attempt to close.
  bool allowClose();

  ProviderContainer& container_;
  std::shared_ptr<RestoreController> restorer_;
  Load load_ = Load::loading;
  std::optional<BackupErrorKind> failureKind_;
  std::optional<QString> selected_;
  bool closing_ = false;
  std::optional<Confirming> confirming_;
  bool loadStarted_ = false;
  class Za4Button* cancel_ = nullptr;
  class Za4Button* primary_ = nullptr;
  QPointer<QWidget> message_;
  std::vector<ProviderSubscription> watches_;
};

// A copy in the list: its label, then "Current" or the check mark of the chosen copy.
class EarlierCopyRow : public Za4Pressable {
  Q_OBJECT
 public:
  EarlierCopyRow(const QString& label, bool current, bool selected, QWidget* parent = nullptr);
  ~EarlierCopyRow() override;
  QString label() const { return label_; }
  bool isCurrent() const { return current_; }
  bool isSelected() const { return selected_; }
  QSize sizeHint() const override;

 protected:
  void pressStateChanged() override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QString label_;
  bool current_;
  bool selected_;
  Za4TextView* text_;
  Za4FocusRing ring_;
};

class EnableChoiceDialog : public Za4AlertDialog {
  Q_OBJECT
 public:
  explicit EnableChoiceDialog(CloudCopyInfo copy, QWidget* parent = nullptr);
  EnableBackupChoice choice() const { return choice_; }
  void choose(EnableBackupChoice choice);
  class Za4Button* primaryButton() const { return primary_; }
  QList<class Za4ChoiceRow*> rows() const;
  // The answer, once: the choice, or none for Cancel.
  void answer(std::optional<EnableBackupChoice> choice);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();
  CloudCopyInfo copy_;
  EnableBackupChoice choice_ = EnableBackupChoice::useCloud;
  bool answered_ = false;
  class Za4Button* primary_ = nullptr;
  class Za4ChoiceRow* use_ = nullptr;
  class Za4ChoiceRow* replace_ = nullptr;
};

// Shows the earlier copies; a confirmed copy is then restored (saving this library first).
QCoro::Task<> showEarlierCopies(QWidget* context, ProviderContainer& container);
// None when cancelled.
QCoro::Task<std::optional<EnableBackupChoice>> showEnableBackupChoice(QWidget* context, CloudCopyInfo copy);

}  // namespace tivro
