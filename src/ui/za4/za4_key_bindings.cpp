/*
 * Watches one widget and runs the action bound to a plain key. A ShortcutOverride is only
 * accepted, which makes the key arrive as a KeyPress; that second event runs the action.
 */
#include "ui/za4/za4_key_bindings.h"

#include <QKeyEvent>
#include <QWidget>

namespace tivro {

Za4KeyBindings::Za4KeyBindings(QWidget* target) : QObject(target) { target->installEventFilter(this); }

void Za4KeyBindings::bind(int key, std::function<void()> action) {
  bindings_.emplace_back(key, std::move(action));
}

const std::function<void()>* Za4KeyBindings::find(const QKeyEvent* e) const {
  // Keypad keys carry KeypadModifier, so without this mask keypad Enter would never match its
  // binding.
  const auto mods = e->modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::NoModifier) return nullptr;
  // If a key is bound twice, the first binding wins.
  for (const auto& [key, action] : bindings_) {
    if (key == e->key()) return &action;
  }
  return nullptr;
}

bool Za4KeyBindings::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
  auto* key = static_cast<QKeyEvent*>(e);
  const auto* action = find(key);
  if (!action) return false;
  e->accept();
  if (e->type() == QEvent::KeyPress) {
    const auto run = *action;  // the action may close and delete the target
    run();
  }
  return true;
}

}  // namespace tivro

#include "moc_za4_key_bindings.cpp"
