/*
 * Turns compact text and flags into command definitions. Chord strings become keystrokes and then
 * bindings, which defineCommand stores with the rest of the row. The wrappers take a finished
 * definition by value and return an adjusted one, so they can be nested around it.
 */
#include "shared/services/commands/command_builder.h"

namespace tivro {

ShortcutKeystroke keystrokeFromChord(QStringView chord) {
  ShortcutKeystroke keystroke;
  const QList<QStringView> parts = chord.split(QLatin1Char('+'));
  // Stops before the last part, which is the key. "ctrl+backslash" sets control and gives the key
  // id "\". Modifier names match in lower case only, and an unknown one is ignored.
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == u"ctrl") keystroke.control = true;
    if (parts[i] == u"alt") keystroke.alt = true;
    if (parts[i] == u"shift") keystroke.shift = true;
    if (parts[i] == u"meta") keystroke.meta = true;
  }
  const QString key = parts.isEmpty() ? QString() : parts.last().toString();
  keystroke.keyId = key == u"backslash" ? QStringLiteral("\\") : key;
  return keystroke;
}

QList<ShortcutBinding> globalKeys(const char* windows, const char* macos) {
  QList<ShortcutBinding> bindings;
  for (const auto& [platform, chords] : {std::pair{ShortcutPlatform::windows, windows}, {ShortcutPlatform::macos, macos}}) {
    const QString text = QString::fromLatin1(chords);
    // The dash means none only as the whole text. "ctrl+k; b;" gives two bindings, since chords
    // are trimmed and empty pieces skipped.
    if (text == u"-") continue;
    for (const QString& chord : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      bindings.push_back({.platform = platform, .keystroke = keystrokeFromChord(chord.trimmed())});
    }
  }
  return bindings;
}

CommandDefinition defineCommand(CommandTexts texts, QList<ShortcutScope> scopes, QStringList contexts,
                                QList<ShortcutBinding> bindings, CommandSafetyLevel safety, bool macroEligible,
                                CommandHandler handler) {
  // The key rule stays unset here. A safe command starts with changesAudience false, and only a
  // wrapper turns it on.
  return {.id = QString::fromUtf8(texts.id),
          .title = QString::fromUtf8(texts.title),
          .description = QString::fromUtf8(texts.description),
          .category = QString::fromUtf8(texts.category),
          .scopes = std::move(scopes),
          .contexts = std::move(contexts),
          .defaultBindings = std::move(bindings),
          .macroEligible = macroEligible,
          .safetyLevel = safety,
          .handler = std::move(handler),
          .changesAudience = safety != CommandSafetyLevel::safe};
}

QCoro::Task<CommandExecutionResult> executedNow() { co_return CommandExecutionResult::executed(); }

CommandDefinition heldKey(LiveKeyRule rule, CommandDefinition command) {
  command.liveKeyRule = rule;
  // Set even for a safe command, because the rule is meant for keys that affect the audience; the
  // safety level stays as it was.
  command.changesAudience = true;
  return command;
}

CommandDefinition reachesAudience(CommandDefinition command) {
  command.changesAudience = true;
  return command;
}

}  // namespace tivro
