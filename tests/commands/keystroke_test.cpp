/*
 * Turns key events and JSON into keystrokes and bindings, and compares the text, labels and JSON
 * that come back. No window or stored settings are involved: the values are built, converted and
 * compared in place. Key events are checked through a table of cases. JSON is checked in both
 * directions: what is tolerated, what throws ShortcutJsonTypeError, and what survives being
 * written and read again. The binding checks build on the keystroke ones, since a binding's
 * identity contains the keystroke's serialized text.
 */
#include "shared/services/shortcuts/shortcut_keystroke.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

// One key event and the three strings expected of it. The strings hold UTF-8 bytes, so they go
// through QString::fromUtf8; a Latin-1 reading would break the arrow and modifier signs.
struct KeyCase {
  int key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
  const char* serialized;
  const char* windowsLabel;
  const char* macLabel;
};

TEST(ShortcutKeystroke, FromKeyEvents) {
  // Return and the keypad's Enter both become "enter", so one binding answers either key. The
  // keypad's 1 stays "numpad 1" and does not meet the digit row's "1".
  const KeyCase cases[] = {
      {Qt::Key_Right, Qt::NoModifier, "", "arrowright", "Right", "\u2192"},
      {Qt::Key_Enter, Qt::KeypadModifier, "\r", "enter", "Enter", "\u21A9\uFE0E"},
      {Qt::Key_Return, Qt::NoModifier, "\r", "enter", "Enter", "\u21A9\uFE0E"},
      {Qt::Key_PageUp, Qt::NoModifier, "", "pageup", "Page Up", "Pageup"},
      {Qt::Key_Shift, Qt::ShiftModifier, "", "shift", "Shift", "Shift"},  // the key itself is not held with it
      {Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, "K", "ctrl+shift+k", "Ctrl+Shift+K", "\u2303\u21E7K"},
      {Qt::Key_Return, Qt::MetaModifier, "\r", "meta+enter", "Win+Enter", "\u2318\u21A9\uFE0E"},
      // X11 sends the shifted character; the chord is still the digit's key.
      {Qt::Key_Exclam, Qt::ShiftModifier, "!", "shift+1", "Shift+1", "\u21E71"},
      {Qt::Key_Question, Qt::ShiftModifier | Qt::ControlModifier, "?", "ctrl+shift+/", "Ctrl+Shift+/", "\u2303\u21E7/"},
      {Qt::Key_F5, Qt::NoModifier, "", "f5", "F5", "F5"},
      {Qt::Key_1, Qt::KeypadModifier, "1", "numpad 1", "Numpad 1", "Numpad 1"},
      {Qt::Key_Backslash, Qt::ControlModifier, "\\", "ctrl+\\", "Ctrl+\\", "\u2303\\"},
      {Qt::Key_CapsLock, Qt::NoModifier, "", "caps lock", "Caps Lock", "Caps Lock"},
      {Qt::Key_unknown, Qt::NoModifier, "", "unknown", "Unknown", "Unknown"},
  };
  for (const KeyCase& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text));
    const ShortcutKeystroke keystroke = ShortcutKeystroke::fromKeyEvent(event);
    // The serialized text is added to each check, so that a failure names its row; EXPECT lets the
    // remaining rows run.
    EXPECT_EQ(keystroke.serialized(), QString::fromUtf8(c.serialized)) << c.serialized;
    EXPECT_EQ(keystroke.displayLabel(ShortcutPlatform::windows), QString::fromUtf8(c.windowsLabel)) << c.serialized;
    EXPECT_EQ(keystroke.displayLabel(ShortcutPlatform::macos), QString::fromUtf8(c.macLabel)) << c.serialized;
  }
  const QKeyEvent shiftAlone(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_TRUE(ShortcutKeystroke::fromKeyEvent(shiftAlone).isModifierOnly());
  const QKeyEvent unknown(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
  // An unknown key still serializes, as "unknown" in the table above, so having a text does not
  // make a keystroke supported.
  EXPECT_FALSE(ShortcutKeystroke::fromKeyEvent(unknown).isSupported());
}

TEST(ShortcutKeystroke, JsonReadsLenientlyButRefusesWrongKinds) {
  // The key id is trimmed and lower-cased, "  F5 " to "f5", and modifiers that are absent read as
  // false.
  const ShortcutKeystroke trimmed = ShortcutKeystroke::fromJson(Json::parse(R"({"keyId":"  F5 ","shift":true})"));
  EXPECT_EQ(trimmed, (ShortcutKeystroke{.keyId = "f5", .shift = true}));
  // A null modifier and a missing key id do not throw. The result has an empty id, which
  // isSupported() turns down.
  const ShortcutKeystroke missing = ShortcutKeystroke::fromJson(Json::parse(R"({"control":null})"));
  EXPECT_EQ(missing.keyId, "");
  EXPECT_FALSE(missing.isSupported());

  const ShortcutKeystroke chord{.keyId = "k", .control = true, .shift = true};
  // The comparison is on dumped text, so it also fixes the order of the fields.
  EXPECT_EQ(chord.toJson().dump(), R"({"keyId":"k","control":true,"alt":false,"shift":true,"meta":false})");
  EXPECT_EQ(ShortcutKeystroke::fromJson(chord.toJson()), chord);

  // A value of another JSON type throws instead of being converted: a string for a flag, a number
  // for the id, an array for the object.
  for (const char* wrong : {R"({"keyId":"k","control":"yes"})", R"({"keyId":5})", R"([1])"}) {
    EXPECT_THROW(ShortcutKeystroke::fromJson(Json::parse(wrong)), ShortcutJsonTypeError) << wrong;
  }
  // The binding's reader is as strict, also inside its keystroke: 1 is not taken for true.
  for (const char* wrong : {R"({"keystroke":"k"})", R"({"keystroke":{"keyId":"k"},"contextId":3})",
                            R"({"keystroke":{"alt":1}})"}) {
    EXPECT_THROW(ShortcutBinding::fromJson(Json::parse(wrong)), ShortcutJsonTypeError) << wrong;
  }
}

TEST(ShortcutBinding, JsonIdentityAndLabels) {
  // An unknown platform falls back to windows and an unknown scope to global, without an error.
  const ShortcutBinding read = ShortcutBinding::fromJson(
      Json::parse(R"({"platform":"amiga","keystroke":{"keyId":"K","control":true,"shift":true},"scope":"nowhere"})"));
  EXPECT_EQ(read.platform, ShortcutPlatform::windows);
  EXPECT_EQ(read.scope, ShortcutScope::global);
  EXPECT_EQ(read.contextId, std::nullopt);
  // The identity is platform, keystroke, scope and context joined by colons; with no context it
  // ends in a bare colon.
  EXPECT_EQ(read.identityKey(), "windows:ctrl+shift+k:global:");
  EXPECT_EQ(read.scopeLabel(), "Global");

  // The context id is kept as stored; normalising trims it, and blanks become none.
  const ShortcutBinding spaced = ShortcutBinding::fromJson(
      Json::parse(R"({"platform":"macos","keystroke":{"keyId":"f"},"scope":"activeWorkspace","contextId":" workspace.media "})"));
  EXPECT_EQ(spaced.contextId, " workspace.media ");
  // The identity trims the context although the field keeps its blanks, so the spaced and the
  // trimmed form count as the same binding.
  EXPECT_EQ(spaced.identityKey(), "macos:f:activeWorkspace:workspace.media");
  EXPECT_EQ(spaced.normalizedForPlatform(ShortcutPlatform::windows).contextId, "workspace.media");
  ShortcutBinding blank = spaced;
  blank.contextId = QStringLiteral("   ");
  EXPECT_EQ(blank.normalizedForPlatform(ShortcutPlatform::macos).contextId, std::nullopt);

  const ShortcutBinding panel{.keystroke = {.keyId = "i"}, .scope = ShortcutScope::focusedPanel,
                              .contextId = QStringLiteral("panel.shell.rightInspector")};
  // This panel id has a readable name; the unknown one below is shown as it is.
  EXPECT_EQ(panel.scopeLabel(), QStringLiteral("Focused Panel \u00B7 Right Inspector"));
  ShortcutBinding other = panel;
  other.contextId = QStringLiteral("panel.elsewhere");
  EXPECT_EQ(other.scopeLabel(), QStringLiteral("Focused Panel \u00B7 panel.elsewhere"));
  EXPECT_EQ(ShortcutBinding::fromJson(panel.toJson()), panel);
  EXPECT_EQ(ShortcutBinding::fromJson(read.toJson()).toJson()["contextId"], Json(nullptr));
}

}  // namespace
}  // namespace tivro
