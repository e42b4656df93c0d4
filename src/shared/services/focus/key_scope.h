#pragma once
// A view that owns the keys it uses while the keyboard focus lies inside it (an editor): it
// takes them through ShortcutOverride, so they reach it before the show's shortcuts, and it is
// marked, so that the show's keys that change what the audience sees stay off inside it.
#include <QKeyEvent>
#include <QWidget>

namespace tivro {

// An editor's Done key: Enter (either one) with Control (the key Linux users press) or Meta
// alone; repeats count too.
inline bool isEditorDoneKey(const QKeyEvent* e) {
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
  const Qt::KeyboardModifiers mods =
      e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier);
  return mods == Qt::ControlModifier || mods == Qt::MetaModifier;
}

// A key an editor keeps whether it uses it or not: one without Ctrl, Alt or Meta, other than
// a function key (those stay with the window: full screen, and the live keys that are off there).
inline bool isBareEditorKey(const QKeyEvent* e) {
  if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F35) return false;
  return !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier));
}

inline constexpr const char* kOwnsItsKeysProperty = "tivroOwnsItsKeys";
inline void markOwnsItsKeys(QWidget* w) { w->setProperty(kOwnsItsKeysProperty, true); }
inline bool ownsItsKeys(const QWidget* w) { return w->property(kOwnsItsKeysProperty).toBool(); }

}  // namespace tivro
