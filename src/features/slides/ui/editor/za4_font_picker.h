#pragma once
// The font picker: a popover with a search field over the families a text box can use, each
// drawn in its own face.
#include "ui/za4/za4_widget.h"

#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QScrollArea;
class QVBoxLayout;

namespace tivro {

class Za4SearchField;

class Za4FontList : public Za4Widget {
  Q_OBJECT
 public:
  Za4FontList(QStringList families, QString current, QWidget* parent = nullptr);
  void setSearch(const QString& text);
  // The families shown for the search text now, in list order.
  QStringList shown() const { return shown_; }
  // Closes the popover with `family` (or keeps it for a caller outside a popover).
  void choose(const QString& family);
  std::optional<QString> chosen() const { return chosen_; }
  Za4SearchField* searchField() const { return search_; }

 protected:
  void ambientChanged() override;

 private:
  void rebuild();
  QStringList families_;
  QString current_;
  QString searchText_;
  QStringList shown_;
  std::optional<QString> chosen_;
  Za4SearchField* search_;
  QScrollArea* scroll_;
  QWidget* list_;
};

// Opens the picker under `anchor` and completes with the chosen family, or none when dismissed.
QCoro::Task<std::optional<QString>> showZa4FontPicker(QWidget* anchor, bool includeSystemFonts, QString current);

}  // namespace tivro
