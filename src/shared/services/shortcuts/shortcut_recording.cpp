/*
 * Works out what the shortcuts page shows and what recording a key leads to, without storing
 * anything. Recording asks a ShortcutEditorService for the command's current bindings, picks scope
 * and context for the new key, then runs the safety check, the preview and the conflict check in
 * that order. An error in either of the first two blocks the key; otherwise the outcome carries
 * the overrides the caller can store. The functions keep no state between calls beyond constant
 * lists, so each result follows from the arguments.
 */
#include "shared/services/shortcuts/shortcut_recording.h"

#include <algorithm>

namespace tivro {
namespace {

// Brings labels and searches to one form: "Ctrl+Shift+K" and "ctrl shift k" both become
// "ctrlshiftk".
QString squash(const QString& text) {
  QString out;
  for (const QChar c : text.toLower())
    if (!c.isSpace() && c != u'+') out.push_back(c);
  return out;
}

}  // namespace

QString za4ShortcutGroupLabel(Za4ShortcutGroup group) {
  switch (group) {
    case Za4ShortcutGroup::live:
      return QStringLiteral("Live");
    case Za4ShortcutGroup::navigation:
      return QStringLiteral("Navigation");
    case Za4ShortcutGroup::content:
      return QStringLiteral("Scripture & Media");
  }
  return {};
}

Za4ShortcutGroup za4ShortcutGroupOf(const CommandDefinition& command) {
  // Tested before the navigation list, so a "View" command whose safety level is not safe still
  // lands in the live group.
  if (command.category == u"Presentation" || command.category == u"Show" || command.safetyLevel != CommandSafetyLevel::safe)
    return Za4ShortcutGroup::live;
  static const QStringList kNavigation = {QStringLiteral("View"), QStringLiteral("Workspace"), QStringLiteral("Window"),
                                          QStringLiteral("Settings"), QStringLiteral("Modal")};
  // A category missing from the list falls to content, including one added to the program later.
  return kNavigation.contains(command.category) ? Za4ShortcutGroup::navigation : Za4ShortcutGroup::content;
}

bool za4ShortcutMatches(const CommandShortcutState& state, ShortcutPlatform platform, const QString& search) {
  const QString needle = search.trimmed().toLower();
  if (needle.isEmpty()) return true;
  const CommandDefinition& d = state.definition;
  // The texts are joined by blanks so that the end of one and the start of the next do not run
  // together into a false match.
  if ((d.title + u' ' + d.description + u' ' + d.category).toLower().contains(needle)) return true;
  const QString squashed = squash(needle);
  return std::any_of(state.bindings.begin(), state.bindings.end(), [&](const ShortcutBinding& b) {
    return squash(b.keystroke.displayLabel(platform)).contains(squashed);
  });
}

ShortcutBinding za4BindingFor(const CommandDefinition& definition, ShortcutPlatform platform, const ShortcutKeystroke& keystroke,
                              const std::optional<ShortcutBinding>& existing) {
  ShortcutBinding binding{.platform = platform, .keystroke = keystroke};
  // Only scope and context are taken over; platform and keystroke stay those of the call, so
  // changing a key keeps the place where it applies.
  if (existing) {
    binding.scope = existing->scope;
    binding.contextId = existing->contextId;
    return binding;
  }
  for (const ShortcutBinding& declared : definition.defaultBindings) {
    if (declared.platform != platform) continue;
    binding.scope = declared.scope;
    binding.contextId = declared.contextId;
    return binding;
  }
  // An empty scope list counts as allowing global. The binding is already global without a context
  // at this point, so it is returned as it stands.
  if (definition.scopes.isEmpty() || definition.scopes.contains(ShortcutScope::global)) return binding;
  binding.scope = definition.scopes.first();
  if (!definition.contexts.isEmpty()) binding.contextId = definition.contexts.first();
  return binding;
}

QStringList za4KeycapParts(const ShortcutKeystroke& keystroke, ShortcutPlatform platform) {
  const bool mac = platform == ShortcutPlatform::macos;
  QStringList caps;
  if (keystroke.control) caps << (mac ? QStringLiteral("⌃") : QStringLiteral("Ctrl"));
  if (keystroke.alt) caps << (mac ? QStringLiteral("⌥") : QStringLiteral("Alt"));
  if (keystroke.shift) caps << (mac ? QStringLiteral("⇧") : QStringLiteral("Shift"));
  if (keystroke.meta) caps << (mac ? QStringLiteral("⌘") : QStringLiteral("Win"));
  // The chord is rebuilt without its modifiers so that the label names the key alone; the full
  // keystroke would show each held modifier twice.
  caps << ShortcutKeystroke{.keyId = keystroke.keyId}.displayLabel(platform);
  return caps;
}

Za4RecordOutcome za4RecordShortcut(const KeyboardShortcutOverrides& activePresetDefaults, const QString& commandId,
                                   const std::vector<CommandDefinition>& commands, const ShortcutKeystroke& keystroke,
                                   const KeyboardShortcutOverrides& userOverrides, ShortcutPlatform platform) {
  const ShortcutEditorService editor(commands, activePresetDefaults, userOverrides, platform);
  const CommandDefinition& definition = editor.command(commandId);
  const QList<ShortcutBinding> current = editor.bindingsForCommand(commandId);
  // Compares the chord only, not scope or context. A key the command already has changes nothing,
  // so the user's overrides go back as they came, before any check runs.
  if (std::any_of(current.begin(), current.end(), [&](const ShortcutBinding& b) { return b.keystroke == keystroke; }))
    return Za4RecordSaved{userOverrides};

  const std::optional<ShortcutBinding> first = current.isEmpty() ? std::nullopt : std::optional(current.first());
  const ShortcutBinding added = za4BindingFor(definition, platform, keystroke, first);
  // With no binding or one, the recorded key becomes the only binding; with two or more it joins
  // them. One binding Ctrl+K and a recorded F5 give just F5, while Ctrl+K and Ctrl+J give all
  // three.
  QList<ShortcutBinding> proposed = current.size() >= 2 ? current : QList<ShortcutBinding>();
  proposed.push_back(added);

  // Only the new binding is assessed, so notices about keys the command already had cannot block
  // the recording.
  const ShortcutSafetyAssessment safety = editor.assessBindings({added}, definition);
  for (const ShortcutSafetyNotice& notice : safety.notices)
    if (notice.severity == ShortcutSafetyNoticeSeverity::error) return Za4RecordBlocked{notice.message};
  // No error is left among the notices here, so the first one serves as the warning, and it
  // travels with a conflict too.
  const std::optional<QString> warning =
      safety.notices.isEmpty() ? std::nullopt : std::optional<QString>(safety.notices.first().message);

  ShortcutEditorPreview preview = editor.previewBindings(proposed, commandId);
  if (!preview.validation.issues.isEmpty()) return Za4RecordBlocked{preview.validation.issues.first().message};

  // The preview covers every proposed binding, so conflicts of the command's other keys are
  // dropped here; the operator is asked only about the key just pressed.
  std::vector<ShortcutConflictDetails> clashes;
  for (const ShortcutConflictDetails& details : preview.conflicts)
    if (details.conflict.binding.keystroke == keystroke) clashes.push_back(details);
  if (clashes.empty()) {
    if (warning) return Za4RecordWarning{*warning, preview.overrides};
    return Za4RecordSaved{preview.overrides};
  }

  // Starts from the preview, which already holds the new binding. Each removal needs an editor
  // built on the result of the one before; reusing a single editor would lose the earlier
  // removals.
  KeyboardShortcutOverrides replace = preview.overrides;
  for (const ShortcutConflictDetails& clash : clashes) {
    const ShortcutEditorService step(commands, activePresetDefaults, replace, platform);
    replace = step.removeBindingFromCommand(clash.otherCommand.id, clash.conflict.otherBinding);
  }
  // Must be worked out before clashes is moved into the outcome below. One clash of another kind
  // is enough to leave keepBothOverrides empty.
  const bool allContextual = std::all_of(clashes.begin(), clashes.end(), [](const ShortcutConflictDetails& d) {
    return d.conflict.kind == ShortcutConflictKind::contextual;
  });
  Za4RecordConflict conflict{.conflicts = std::move(clashes), .replaceOverrides = std::move(replace), .warning = warning};
  if (allContextual) conflict.keepBothOverrides = preview.overrides;
  return conflict;
}

bool za4IsLoneModifierKey(const ShortcutKeystroke& keystroke) {
  static const QStringList kModifierKeys = {
      QStringLiteral("shift"),       QStringLiteral("shift left"),   QStringLiteral("shift right"),
      QStringLiteral("control"),     QStringLiteral("control left"), QStringLiteral("control right"),
      QStringLiteral("meta"),        QStringLiteral("meta left"),    QStringLiteral("meta right"),
      QStringLiteral("alt"),         QStringLiteral("alt left"),     QStringLiteral("alt right"),
      QStringLiteral("alt graph")};
  return kModifierKeys.contains(keystroke.keyId) || keystroke.isModifierOnly();
}

}  // namespace tivro
