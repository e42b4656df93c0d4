#pragma once
// Key chords and the shortcuts built from them. Every shortcut of the program (command bindings,
// presets, overrides, macro triggers, the shortcuts page) uses these values unchanged.
//
// A chord is a key id plus four modifier flags. Key ids are lower case: "k", "1", "f5",
// "arrowup", "enter", "space", "-", "numpad 1"; "unknown" or the empty text is a key that could
// not be named. A shifted digit or symbol is named by its unshifted key on a US layout, so
// Shift+1 is shift+1 whatever character it typed. Meta is the Super ("Windows") key.
#include <QKeySequence>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

class QKeyEvent;

namespace tivro {

// The stored form is the enumerator's name. Bindings are kept for both platforms; the one in
// force is always windows, so files stay interchangeable.
enum class ShortcutPlatform { macos, windows };
inline constexpr ShortcutPlatform kShortcutPlatformInUse = ShortcutPlatform::windows;

// A higher precedence wins when several bindings match one key.
enum class ShortcutScope { global, activeWorkspace, focusedPanel, modal };

QString shortcutPlatformName(ShortcutPlatform platform);   // "windows"
QString shortcutPlatformLabel(ShortcutPlatform platform);  // "Windows", "macOS"
std::optional<ShortcutPlatform> shortcutPlatformFromName(const QString& name);
QString shortcutScopeName(ShortcutScope scope);  // "activeWorkspace"
std::optional<ShortcutScope> shortcutScopeFromName(const QString& name);
int shortcutScopePrecedence(ShortcutScope scope);  // 1..4
QString shortcutScopeLabel(ShortcutScope scope);   // "Global", "Workspace", "Focused Panel", "Modal"
// The context id prefix a scoped binding must name ("workspace.", "panel.", "modal."); empty for global.
QString shortcutScopeContextPrefix(ShortcutScope scope);

// The human name of a context id; none is "Global", an id not known here is itself.
QString commandContextLabel(const std::optional<QString>& contextId);

// JSON of the wrong kind (a flag that is not a boolean, a key id that is not text, ...).
class ShortcutJsonTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ShortcutKeystroke {
  QString keyId{};
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool meta = false;

  bool operator==(const ShortcutKeystroke&) const = default;

  // The chord of a key press: its key id and the modifiers held with it.
  static ShortcutKeystroke fromKeyEvent(const QKeyEvent& event);
  ShortcutKeystroke normalized() const;  // key id trimmed and lower-cased
  // The key sequences a key press of this chord matches in Qt's shortcut system (Enter is
  // either Return or the keypad's Enter; a shifted digit is Shift and the digit, as X11's
  // keyboard offers it besides the typed symbol). None for a key Qt cannot name.
  QList<QKeySequence> keySequences() const;
  // "ctrl", "alt", "shift", "meta" as held, then the key id, joined by "+": ctrl+shift+k, f5.
  QString serialized() const;
  bool isModifierOnly() const;
  bool isSupported() const { return !keyId.isEmpty() && keyId != u"unknown"; }
  // Windows: Ctrl+Shift+K, Win+Enter; macOS: ⌃⇧K.
  QString displayLabel(ShortcutPlatform platform) const;

  nlohmann::ordered_json toJson() const;
  // Missing or null fields read as empty/false; a wrong kind throws ShortcutJsonTypeError.
  static ShortcutKeystroke fromJson(const nlohmann::ordered_json& json);
};

size_t qHash(const ShortcutKeystroke& keystroke, size_t seed = 0);

struct ShortcutBinding {
  ShortcutPlatform platform = ShortcutPlatform::windows;
  ShortcutKeystroke keystroke{};
  ShortcutScope scope = ShortcutScope::global;
  std::optional<QString> contextId{};  // none for global

  bool operator==(const ShortcutBinding&) const = default;

  // For `platform`, keystroke normalised, context trimmed (blank becomes none).
  ShortcutBinding normalizedForPlatform(ShortcutPlatform target) const;
  // "windows:ctrl+shift+k:global:" - equal keys are the same shortcut.
  QString identityKey() const;
  // "Global", or the scope label, " · " and the context label.
  QString scopeLabel() const;

  nlohmann::ordered_json toJson() const;
  // An unknown platform reads as windows, an unknown scope as global; the context id is taken
  // as stored. A wrong kind throws ShortcutJsonTypeError.
  static ShortcutBinding fromJson(const nlohmann::ordered_json& json);
};

size_t qHash(const ShortcutBinding& binding, size_t seed = 0);

}  // namespace tivro
