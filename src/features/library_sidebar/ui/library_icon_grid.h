#pragma once
// The folder icon grid, the popover that changes a folder's icon and the new-folder dialog.
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

#include "ui/za4/za4_pressable.h"

class QLineEdit;

namespace tivro {

class Za4LibraryIconTile : public Za4Pressable {
  Q_OBJECT
 public:
  Za4LibraryIconTile(const QString& name, char16_t glyph, bool selected, QWidget* parent = nullptr);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  QSize sizeHint() const override { return {36, 36}; }

 protected:
  void pressStateChanged() override { update(); }
  void paintEvent(QPaintEvent* e) override;

 private:
  char16_t glyph_;
  bool selected_;
};

class Za4LibraryIconGrid : public Za4Widget {
  Q_OBJECT
 public:
  Za4LibraryIconGrid(std::optional<QString> selected, std::function<void(const QString&)> onPick,
                     QWidget* parent = nullptr);
  void setSelected(std::optional<QString> selected);
  // The tile of a name ("za4-library-icon-" and the name), for tests and focus.
  Za4LibraryIconTile* tile(const QString& name) const;

 private:
  QList<Za4LibraryIconTile*> tiles_;
};

struct NewLibraryAnswer {
  QString icon{};
  QString name{};
  bool operator==(const NewLibraryAnswer&) const = default;
};

// The dialog's content: name field, icon grid, Cancel and Create. `onDone` gets the answer.
QWidget* makeNewLibraryDialog(std::function<void(std::optional<NewLibraryAnswer>)> onDone);
QCoro::Task<std::optional<NewLibraryAnswer>> showZa4NewLibraryDialog(QWidget* context);

// The icon popover at a point (global), the folder's icon selected; the picked name or none.
QCoro::Task<std::optional<QString>> pickLibraryIcon(QWidget* context, QPoint globalPoint,
                                                    std::optional<QString> selected);

}  // namespace tivro
