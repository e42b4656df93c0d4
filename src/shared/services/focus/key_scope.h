#pragma once
// A view that owns keys while the keyboard focus lies inside it (an editor): it sees every key
// press before the application's shortcuts, also while one of its text fields has the focus (it
// decides itself which keys a field keeps), and answers whether it used the key. Keys it leaves
// go on to the shortcuts.
#include <QKeyEvent>

namespace tivro {

// An editor's Done key: Enter (either one) with Control (the key Linux users press) or Meta
// alone; repeats count too.
inline bool isEditorDoneKey(const QKeyEvent* e) {
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
  const Qt::KeyboardModifiers mods =
      e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier);
  return mods == Qt::ControlModifier || mods == Qt::MetaModifier;
}

class KeyScope {
 public:
  virtual ~KeyScope() = default;
  virtual bool scopeKeyPress(QKeyEvent* event) = 0;
};

}  // namespace tivro
