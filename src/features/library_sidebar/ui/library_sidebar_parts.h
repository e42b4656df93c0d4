#pragma once
// Small parts of the sidebar's rows: the in-place rename field, the dashed panel, and the
// event filter that drags rows and takes drops on them.
#include <QPoint>
#include <functional>
#include <optional>

#include "features/library_sidebar/ui/library_sidebar.h"
#include "ui/za4/za4_text_editor.h"

namespace tivro {

// Enter, focus loss and a click outside finish with the text; Escape with none. It finishes once.
class SidebarRenameField : public Za4TextEditor {
 public:
  SidebarRenameField(const QString& text, std::function<void(std::optional<QString>)> onDone, QWidget* parent = nullptr);
  ~SidebarRenameField() override;
  void finish(std::optional<QString> text);
  // A rebuilt sidebar replaces the field; the old one then finishes silently.
  void disarm() { onDone_ = {}; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  std::function<void(std::optional<QString>)> onDone_;
  bool focused_ = false;
};

class SidebarDashedPanel : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

inline const QString kSidebarPresentationMime = QStringLiteral("application/x-tivro-presentation-id");
inline const QString kSidebarLibraryMime = QStringLiteral("application/x-tivro-library");

}  // namespace tivro
