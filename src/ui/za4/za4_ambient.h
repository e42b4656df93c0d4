#pragma once
// Values that a window hands down its widget tree (theme, reduce motion, animation clock).
// A value attached to a widget holds for every descendant, including pop-ups and dialogs whose
// parent widget lies inside; nothing here is process-wide.
#include <QEvent>
#include <QVariant>

class QWidget;

namespace tivro {

class Za4Ambient {
 public:
  // Attaches `value` under `key` to `root` and tells the subtree (Za4AmbientChange).
  static void set(QWidget* root, const char* key, const QVariant& value);
  // Attaches `value` as set does, without telling the subtree (for a value set up before its
  // subtree is told of another change).
  static void attach(QWidget* root, const char* key, const QVariant& value);
  // The value attached nearest above `widget` (the widget itself included); invalid if none.
  static QVariant find(const QWidget* widget, const char* key);
  // Sends the change event to `root` and every widget below it.
  static void notifySubtree(QWidget* root);
  static QEvent::Type changeEventType();
};

}  // namespace tivro
