#pragma once
// A place on a setup page whose content is rebuilt when what it shows changes shape (rows that
// come and go), while the rest of the page keeps its widgets, focus and scroll position.
#include <QWidget>

class QVBoxLayout;

namespace tivro {

class SetupSlot : public QWidget {
  Q_OBJECT
 public:
  explicit SetupSlot(QWidget* parent = nullptr);
  // Shows `content` in place of the last one, which goes on the next turn: a rebuild may run
  // inside a handler of the old content.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

 private:
  QVBoxLayout* box_;
  QWidget* content_ = nullptr;
};

}  // namespace tivro
