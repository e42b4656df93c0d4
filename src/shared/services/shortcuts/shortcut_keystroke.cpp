/*
 * Translates one chord between the forms the program needs: a Qt key event, Qt key sequences, a
 * text id for comparing, a label for display, and JSON. The common ground is a lower-case key id
 * plus four modifier flags; keyIdOf produces the id from an event and keySequences turns it back
 * into Qt keys, so their tables and special cases must stay in step. A binding adds platform,
 * scope and optional context to the chord, and its identity key is what tells duplicates apart.
 * Comparisons expect normalised ids, which event capture and JSON reading already deliver. When
 * reading JSON, unknown platform and scope names fall back to defaults, while wrongly typed
 * keystroke fields throw.
 */
#include "shared/services/shortcuts/shortcut_keystroke.h"

#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRegularExpression>
#include <QStringList>

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

// Keys whose id does not follow from their label.
const QHash<int, QString>& specialKeyIds() {
  // Several Qt keys share an id, such as Return and Enter, or Tab and Backtab. The reverse lookup
  // in keySequences is therefore ambiguous for those, and it treats enter and tab separately
  // before searching this table.
  static const QHash<int, QString> table = {
      {Qt::Key_Up, "arrowup"},         {Qt::Key_Down, "arrowdown"},   {Qt::Key_Left, "arrowleft"},
      {Qt::Key_Right, "arrowright"},   {Qt::Key_Return, "enter"},     {Qt::Key_Enter, "enter"},
      {Qt::Key_Escape, "escape"},      {Qt::Key_Backspace, "backspace"}, {Qt::Key_Delete, "delete"},
      {Qt::Key_Tab, "tab"},            {Qt::Key_Backtab, "tab"},      {Qt::Key_Space, "space"},
      {Qt::Key_PageUp, "pageup"},      {Qt::Key_PageDown, "pagedown"}, {Qt::Key_Home, "home"},
      {Qt::Key_End, "end"},            {Qt::Key_Insert, "insert"},    {Qt::Key_Minus, "-"},
      {Qt::Key_Equal, "="},            {Qt::Key_BracketLeft, "["},    {Qt::Key_BracketRight, "]"},
      {Qt::Key_Backslash, "\\"},       {Qt::Key_Semicolon, ";"},      {Qt::Key_Apostrophe, "'"},
      {Qt::Key_Comma, ","},            {Qt::Key_Period, "."},         {Qt::Key_Slash, "/"},
      {Qt::Key_QuoteLeft, "`"},        {Qt::Key_Shift, "shift"},      {Qt::Key_Control, "control"},
      {Qt::Key_Meta, "meta"},          {Qt::Key_Super_L, "meta"},     {Qt::Key_Super_R, "meta"},
      {Qt::Key_Alt, "alt"},            {Qt::Key_AltGr, "alt graph"},  {Qt::Key_CapsLock, "caps lock"},
      {Qt::Key_NumLock, "num lock"},   {Qt::Key_ScrollLock, "scroll lock"}, {Qt::Key_Print, "print screen"},
      {Qt::Key_Menu, "context menu"},
  };
  return table;
}

// X11 reports the shifted character's key (Shift+1 arrives as Key_Exclam); the chord names the
// key under it on a US layout.
const QHash<int, QString>& shiftedUsKeys() {
  static const QHash<int, QString> table = {
      {Qt::Key_Exclam, "1"},      {Qt::Key_At, "2"},          {Qt::Key_NumberSign, "3"}, {Qt::Key_Dollar, "4"},
      {Qt::Key_Percent, "5"},     {Qt::Key_AsciiCircum, "6"}, {Qt::Key_Ampersand, "7"},  {Qt::Key_Asterisk, "8"},
      {Qt::Key_ParenLeft, "9"},   {Qt::Key_ParenRight, "0"},  {Qt::Key_Underscore, "-"}, {Qt::Key_Plus, "="},
      {Qt::Key_BraceLeft, "["},   {Qt::Key_BraceRight, "]"},  {Qt::Key_Bar, "\\"},       {Qt::Key_Colon, ";"},
      {Qt::Key_QuoteDbl, "'"},    {Qt::Key_Less, ","},        {Qt::Key_Greater, "."},    {Qt::Key_Question, "/"},
      {Qt::Key_AsciiTilde, "`"},
  };
  return table;
}

const QHash<int, QString>& keypadNames() {
  static const QHash<int, QString> table = {
      {Qt::Key_Asterisk, "numpad multiply"}, {Qt::Key_Plus, "numpad add"},     {Qt::Key_Minus, "numpad subtract"},
      {Qt::Key_Slash, "numpad divide"},      {Qt::Key_Period, "numpad decimal"}, {Qt::Key_Comma, "numpad decimal"},
      {Qt::Key_Equal, "numpad equal"},
  };
  return table;
}

// The order of the lookups matters, because the same Qt key code can appear in more than one
// table. Keypad keys without an entry of their own, such as Enter, fall through and get the
// ordinary id.
QString keyIdOf(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
  if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) return QStringLiteral("numpad %1").arg(key - Qt::Key_0);
  // Has to come before the other tables: keypad * has the code Key_Asterisk, which shiftedUsKeys
  // would turn into "8", and keypad minus would become plain "-".
  if (keypad && keypadNames().contains(key)) return keypadNames().value(key);
  if (const auto it = specialKeyIds().constFind(key); it != specialKeyIds().constEnd()) return *it;
  if (const auto it = shiftedUsKeys().constFind(key); it != shiftedUsKeys().constEnd()) return *it;
  // Qt numbers the function keys consecutively, so F5 is Key_F1 + 4 and gives "f5".
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return QStringLiteral("f%1").arg(key - Qt::Key_F1 + 1);
  if (key == 0 || key == Qt::Key_unknown) return QStringLiteral("unknown");
  // A key that types a character is that character; others go by their English name.
  if (key < 0x01000000) {
    // Below this limit Qt key codes equal Unicode code points: Key_A is 0x41, which becomes "A"
    // and then "a". A code that is only white space trims to nothing and goes on to the name
    // lookup.
    const char32_t code = char32_t(key);
    const QString label = QString::fromUcs4(&code, 1).trimmed();
    if (!label.isEmpty()) return label.toLower();
  }
  QString name = QKeySequence(key).toString(QKeySequence::PortableText).trimmed();
  // Splits joined words at a change from lower to upper case, so a name shaped like "AbcDef" ends
  // up as "abc def". It must run before toLower, which erases that boundary.
  name.replace(QRegularExpression(QStringLiteral("([a-z])([A-Z])")), QStringLiteral("\\1 \\2"));
  return name.isEmpty() ? QStringLiteral("unknown") : name.toLower();
}

QString keyName(const QString& keyId, ShortcutPlatform platform) {
  static const QHash<QString, QString> windows = {
      {"arrowup", "Up"},       {"arrowdown", "Down"},   {"arrowleft", "Left"}, {"arrowright", "Right"},
      {"enter", "Enter"},      {"escape", "Esc"},       {"backspace", "Backspace"}, {"delete", "Delete"},
      {"tab", "Tab"},          {"space", "Space"},      {"pageup", "Page Up"}, {"pagedown", "Page Down"},
  };
  static const QHash<QString, QString> macos = {
      {"arrowup", "\u2191"},  {"arrowdown", "\u2193"},          {"arrowleft", "\u2190"}, {"arrowright", "\u2192"},
      {"enter", "\u21A9\uFE0E"}, {"escape", "Esc"},             {"backspace", "\u232B"}, {"delete", "\u2326"},
      {"tab", "\u21E5"},      {"space", "Space"},
  };
  const QHash<QString, QString>& table = platform == ShortcutPlatform::macos ? macos : windows;
  if (const auto it = table.constFind(keyId); it != table.constEnd()) return *it;
  // Single characters are handled before the split below, since "-" is itself a separator there
  // and would leave an empty label.
  if (keyId.size() == 1) return keyId.toUpper();
  static const QRegularExpression functionKey(QStringLiteral("^f\\d+$"));
  if (functionKey.match(keyId).hasMatch()) return keyId.toUpper();
  static const QRegularExpression separators(QStringLiteral("[_\\s-]+"));
  QStringList parts = keyId.split(separators, Qt::SkipEmptyParts);
  // Indexing the first character is valid because SkipEmptyParts leaves no empty part. For
  // example, "numpad add" becomes "Numpad Add".
  for (QString& part : parts) part[0] = part[0].toUpper();
  return parts.join(QLatin1Char(' '));
}

// A text or missing/null field; anything else fails the read.
QString textField(const Json& json, const char* key) {
  // The contains test must come first: operator[] on a const JSON object requires the key to
  // exist.
  if (!json.contains(key) || json[key].is_null()) return {};
  if (!json[key].is_string()) throw ShortcutJsonTypeError(std::string("Expected text for ") + key + ".");
  return QString::fromStdString(json[key].get<std::string>());
}

// An enumeration name; anything but text matches nothing.
QString nameField(const Json& json, const char* key) {
  return json.contains(key) && json[key].is_string() ? QString::fromStdString(json[key].get<std::string>()) : QString();
}

// A missing or null flag counts as false. Nothing is converted, so 1 or "true" throws instead of
// being read as true.
bool flagField(const Json& json, const char* key) {
  if (!json.contains(key) || json[key].is_null()) return false;
  if (!json[key].is_boolean()) throw ShortcutJsonTypeError(std::string("Expected a boolean for ") + key + ".");
  return json[key].get<bool>();
}

}  // namespace

// The name used in JSON, identity keys and override keys. Changing it would stop stored bindings
// from being recognised; the text for the operator comes from shortcutPlatformLabel.
QString shortcutPlatformName(ShortcutPlatform platform) {
  return platform == ShortcutPlatform::macos ? QStringLiteral("macos") : QStringLiteral("windows");
}

QString shortcutPlatformLabel(ShortcutPlatform platform) {
  return platform == ShortcutPlatform::macos ? QStringLiteral("macOS") : QStringLiteral("Windows");
}

// Matches the exact stored name, case included, so the label "macOS" gives nullopt.
std::optional<ShortcutPlatform> shortcutPlatformFromName(const QString& name) {
  if (name == u"macos") return ShortcutPlatform::macos;
  if (name == u"windows") return ShortcutPlatform::windows;
  return std::nullopt;
}

QString shortcutScopeName(ShortcutScope scope) {
  switch (scope) {
    case ShortcutScope::global: return QStringLiteral("global");
    case ShortcutScope::activeWorkspace: return QStringLiteral("activeWorkspace");
    case ShortcutScope::focusedPanel: return QStringLiteral("focusedPanel");
    case ShortcutScope::modal: return QStringLiteral("modal");
  }
  // Reached only by a value outside the enumeration, for instance from a cast. The switch has no
  // default, so compilers can warn when a new scope is not handled.
  return QStringLiteral("global");
}

std::optional<ShortcutScope> shortcutScopeFromName(const QString& name) {
  // Compares against shortcutScopeName, so writing and reading share one spelling. A new scope
  // must be added to this list too, or its stored name would not be read back.
  for (ShortcutScope scope : {ShortcutScope::global, ShortcutScope::activeWorkspace, ShortcutScope::focusedPanel,
                              ShortcutScope::modal}) {
    if (shortcutScopeName(scope) == name) return scope;
  }
  return std::nullopt;
}

// Taken from the enumerator's position, so reordering ShortcutScope would change how bindings are
// sorted.
int shortcutScopePrecedence(ShortcutScope scope) { return int(scope) + 1; }

QString shortcutScopeLabel(ShortcutScope scope) {
  switch (scope) {
    case ShortcutScope::global: return QStringLiteral("Global");
    case ShortcutScope::activeWorkspace: return QStringLiteral("Workspace");
    case ShortcutScope::focusedPanel: return QStringLiteral("Focused Panel");
    case ShortcutScope::modal: return QStringLiteral("Modal");
  }
  return QStringLiteral("Global");
}

// The validator requires a context id to start with this text. The trailing dot is part of the
// test: "panel.shell.leftSidebar" fits the focused panel scope, "panels" does not. Global has no
// prefix because its bindings carry no context after normalising.
QString shortcutScopeContextPrefix(ShortcutScope scope) {
  switch (scope) {
    case ShortcutScope::global: return {};
    case ShortcutScope::activeWorkspace: return QStringLiteral("workspace.");
    case ShortcutScope::focusedPanel: return QStringLiteral("panel.");
    case ShortcutScope::modal: return QStringLiteral("modal.");
  }
  return {};
}

QString commandContextLabel(const std::optional<QString>& contextId) {
  if (!contextId) return QStringLiteral("Global");
  static const QHash<QString, QString> labels = {
      {"workspace.tivro", "Show"},
      {"workspace.scripture", "Scripture"},
      {"workspace.media", "Media"},
      {"workspace.settings", "Settings"},
      {"panel.shell.leftSidebar", "Left Sidebar"},
      {"panel.shell.centerWorkspace", "Center Workspace"},
      {"panel.shell.rightInspector", "Right Inspector"},
      {"panel.settings.keyboardShortcuts", "Keyboard Shortcuts"},
      {"modal.commandPalette", "Command Palette"},
      {"modal.quickOpen", "Quick Open"},
  };
  // An id without an entry is shown as it is, so a new context still gets a label before it is
  // added above.
  return labels.value(*contextId, *contextId);
}

// The keypad modifier has no flag of its own; it survives only in the "numpad ..." form of the id.
ShortcutKeystroke ShortcutKeystroke::fromKeyEvent(const QKeyEvent& event) {
  const Qt::KeyboardModifiers held = event.modifiers();
  return {.keyId = keyIdOf(event),
          .control = held.testFlag(Qt::ControlModifier),
          .alt = held.testFlag(Qt::AltModifier),
          .shift = held.testFlag(Qt::ShiftModifier),
          .meta = held.testFlag(Qt::MetaModifier)};
}

// The reverse of keyIdOf. The result can hold two sequences, as for "enter", or none, when the
// chord is unsupported, consists of a modifier alone or has an id that no branch below recognises.
// Callers must handle an empty list.
QList<QKeySequence> ShortcutKeystroke::keySequences() const {
  if (!isSupported() || isModifierOnly()) return {};
  const QString id = keyId.trimmed().toLower();
  QList<int> keys;
  if (id == u"enter") {
    keys = {Qt::Key_Return, Qt::Key_Enter};
  } else if (id == u"tab") {
    // Qt reports Shift+Tab as Key_Backtab, so a sequence built on Key_Tab would not match that
    // press. The Shift modifier is still added further down.
    keys = {shift ? Qt::Key_Backtab : Qt::Key_Tab};
  } else if (id.startsWith(u"numpad ")) {
    // Skips the seven characters of "numpad ", leaving "5" or "add".
    const QString rest = id.mid(7);
    bool digit = false;
    const int n = rest.toInt(&digit);
    // The digit flag is needed because toInt returns 0 on failure; without it "numpad add" would
    // become keypad 0.
    if (digit && n >= 0 && n <= 9) keys = {int(Qt::KeypadModifier) | (Qt::Key_0 + n)};
    for (auto it = keypadNames().constBegin(); keys.isEmpty() && it != keypadNames().constEnd(); ++it)
      if (*it == id) keys = {int(Qt::KeypadModifier) | it.key()};
  } else {
    // Searches the table by value and stops at the first hit. Ids for Shift, Control, Alt and Meta
    // do not get this far, as isModifierOnly has already turned them away.
    for (auto it = specialKeyIds().constBegin(); keys.isEmpty() && it != specialKeyIds().constEnd(); ++it)
      if (*it == id && it.key() != Qt::Key_Backtab) keys = {it.key()};
    static const QRegularExpression functionKey(QStringLiteral("^f(\\d+)$"));
    if (const QRegularExpressionMatch m = functionKey.match(id); keys.isEmpty() && m.hasMatch()) {
      const int n = m.captured(1).toInt();
      // "f12" gives Key_F1 + 11. Numbers outside 1 to 35, such as "f0" or "f36", leave the list
      // empty.
      if (n >= 1 && n <= 35) keys = {Qt::Key_F1 + n - 1};
    }
    // A character key is its upper-case code, as Qt names letter keys.
    if (keys.isEmpty() && id.size() == 1) keys = {id.toUpper().at(0).unicode()};
  }
  int modifiers = 0;
  if (control) modifiers |= Qt::ControlModifier;
  if (alt) modifiers |= Qt::AltModifier;
  if (shift) modifiers |= Qt::ShiftModifier;
  if (meta) modifiers |= Qt::MetaModifier;
  QList<QKeySequence> sequences;
  // Qt keeps modifier bits apart from key codes, so both fit in one int: "a" with control becomes
  // Key_A | ControlModifier.
  for (const int key : keys) sequences.push_back(QKeySequence(key | modifiers));
  return sequences;
}

ShortcutKeystroke ShortcutKeystroke::normalized() const {
  ShortcutKeystroke copy = *this;
  copy.keyId = keyId.trimmed().toLower();
  return copy;
}

// Modifiers are written in a fixed order, giving text such as "ctrl+shift+k", so equal chords give
// equal strings. The key id is used as stored; normalise first when its case or outer spaces may
// differ.
QString ShortcutKeystroke::serialized() const {
  QStringList parts;
  if (control) parts << QStringLiteral("ctrl");
  if (alt) parts << QStringLiteral("alt");
  if (shift) parts << QStringLiteral("shift");
  if (meta) parts << QStringLiteral("meta");
  parts << keyId;
  return parts.join(QLatin1Char('+'));
}

// Judges the id alone and ignores the flags. The comparison is exact, so an id that has not been
// normalised, such as "Shift", is not recognised.
bool ShortcutKeystroke::isModifierOnly() const {
  static const QStringList ids = {"shift", "shift left", "shift right", "control", "control left",
                                  "control right", "meta", "meta left", "meta right", "alt",
                                  "alt left", "alt right", "alt graph"};
  return ids.contains(keyId);
}

// For control, shift and "k" this gives the two symbols followed by K on macOS, and "Ctrl+Shift+K"
// on Windows.
QString ShortcutKeystroke::displayLabel(ShortcutPlatform platform) const {
  const QString key = keyName(keyId, platform);
  if (platform == ShortcutPlatform::macos) {
    QString label;
    if (control) label += QStringLiteral("\u2303");
    if (alt) label += QStringLiteral("\u2325");
    if (shift) label += QStringLiteral("\u21E7");
    if (meta) label += QStringLiteral("\u2318");
    return label + key;
  }
  QStringList parts;
  if (control) parts << QStringLiteral("Ctrl");
  if (alt) parts << QStringLiteral("Alt");
  if (shift) parts << QStringLiteral("Shift");
  if (meta) parts << QStringLiteral("Win");
  parts << key;
  return parts.join(QLatin1Char('+'));
}

nlohmann::ordered_json ShortcutKeystroke::toJson() const {
  return Json{{"keyId", keyId.toStdString()}, {"control", control}, {"alt", alt}, {"shift", shift}, {"meta", meta}};
}

// Cleans the id the same way as normalized(), so a chord read from storage can equal a captured
// one. A missing keyId yields an empty id, while a value of the wrong type throws
// ShortcutJsonTypeError.
ShortcutKeystroke ShortcutKeystroke::fromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object()) throw ShortcutJsonTypeError("Expected an object for a keystroke.");
  return {.keyId = textField(json, "keyId").trimmed().toLower(),
          .control = flagField(json, "control"),
          .alt = flagField(json, "alt"),
          .shift = flagField(json, "shift"),
          .meta = flagField(json, "meta")};
}

// Hashes the id as stored, so "A" and "a" are different keys in a hash until they are normalised.
size_t qHash(const ShortcutKeystroke& k, size_t seed) {
  return qHashMulti(seed, k.keyId, k.control, k.alt, k.shift, k.meta);
}

// Replaces the platform without checking it. A blank context becomes none, but a global binding
// keeps a named context here; normalizeBinding in the validator removes that.
ShortcutBinding ShortcutBinding::normalizedForPlatform(ShortcutPlatform target) const {
  ShortcutBinding copy{.platform = target, .keystroke = keystroke.normalized(), .scope = scope};
  if (contextId && !contextId->trimmed().isEmpty()) copy.contextId = contextId->trimmed();
  return copy;
}

// Normalises the chord and trims the context itself, so it also works on raw bindings. Ctrl+K in
// the global scope on Windows gives "windows:ctrl+k:global:", with an empty last part because
// there is no context.
QString ShortcutBinding::identityKey() const {
  return QStringList{shortcutPlatformName(platform), keystroke.normalized().serialized(), shortcutScopeName(scope),
                     contextId ? contextId->trimmed() : QString()}
      .join(QLatin1Char(':'));
}

// A workspace binding for "workspace.media" reads "Workspace · Media". Without a context, the
// second part falls back to "Global".
QString ShortcutBinding::scopeLabel() const {
  if (scope == ShortcutScope::global) return QStringLiteral("Global");
  return shortcutScopeLabel(scope) + QStringLiteral(" \u00B7 ") + commandContextLabel(contextId);
}

nlohmann::ordered_json ShortcutBinding::toJson() const {
  return Json{{"platform", shortcutPlatformName(platform).toStdString()},
              {"keystroke", keystroke.toJson()},
              {"scope", shortcutScopeName(scope).toStdString()},
              {"contextId", contextId ? Json(contextId->toStdString()) : Json(nullptr)}};
}

ShortcutBinding ShortcutBinding::fromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object()) throw ShortcutJsonTypeError("Expected an object for a binding.");
  ShortcutBinding binding;
  // A missing, misspelt or non-text platform becomes windows, and an unusable scope below becomes
  // global, so such a binding still loads.
  binding.platform = shortcutPlatformFromName(nameField(json, "platform")).value_or(ShortcutPlatform::windows);
  // A missing or null keystroke leaves the default one in place, whereas any other value that is
  // not an object throws.
  if (json.contains("keystroke") && !json["keystroke"].is_null()) {
    binding.keystroke = ShortcutKeystroke::fromJson(json["keystroke"]);
  }
  binding.scope = shortcutScopeFromName(nameField(json, "scope")).value_or(ShortcutScope::global);
  // The text is kept untrimmed, and an empty string still counts as a context until
  // normalizedForPlatform removes it.
  if (json.contains("contextId") && !json["contextId"].is_null()) binding.contextId = textField(json, "contextId");
  return binding;
}

size_t qHash(const ShortcutBinding& b, size_t seed) {
  // The last argument separates a binding without a context from one whose context is an empty
  // string, since value_or makes the two look alike.
  return qHashMulti(seed, int(b.platform), b.keystroke, int(b.scope), b.contextId.value_or(QString()),
                    b.contextId.has_value());
}

}  // namespace tivro
