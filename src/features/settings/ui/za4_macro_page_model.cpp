/*
 * Turns macro data into the words and icons the macro page shows, and reads typed waits and
 * new-macro names back in. The functions keep no state of their own beyond one compiled pattern
 * and work from what the caller passes: a macro or step, validation, run or import results, and a
 * map from command id to command definition. Step texts, icons and notes go through one shared
 * lookup in that map, so an id that isn't registered still gets a readable answer. The validation
 * functions take a finished result and put it into sentences; they don't validate anything
 * themselves.
 */
#include "features/settings/ui/za4_macro_page_model.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace tivro {

namespace {

QString quotedName(const QString& name) { return u'“' + name + u'”'; }

// Null when the map has no entry for the step's id, so a caller must test the result or pass it to
// isLiveCommand, which accepts null.
const CommandDefinition* registeredCommand(const MacroCommandStep& step, const Za4CommandMap& commands) {
  return commands.value(step.commandId, nullptr);
}

// A null command counts as not live. When this returns true the pointer is therefore not null, and
// za4MacroNotes relies on that to read the title without a second test.
bool isLiveCommand(const CommandDefinition* command) {
  return command && command->safetyLevel != CommandSafetyLevel::safe;
}

QString modifierHint(ShortcutPlatform platform) {
  return platform == ShortcutPlatform::macos ? QStringLiteral("⌘, ⌥, ⌃ or ⇧") : QStringLiteral("Ctrl, Alt or Shift");
}

// One modifier is enough, and Shift alone counts. This has to agree with the keys modifierHint
// lists.
bool hasModifier(const ShortcutKeystroke& k) { return k.control || k.alt || k.shift || k.meta; }

QString toneName(Za4NoteTone tone) {
  switch (tone) {
    case Za4NoteTone::info: return QStringLiteral("info");
    case Za4NoteTone::warning: return QStringLiteral("warning");
    case Za4NoteTone::danger: return QStringLiteral("danger");
  }
  return {};
}

}  // namespace

QString Za4MacroNote::debugText() const { return QStringLiteral("Za4MacroNote(") + toneName(tone) + QStringLiteral(", ") + text + u')'; }

// Waits are written here rather than through za4StepLabel, which gives only "Wait" without the
// length. A 1500 ms wait followed by an unregistered command "x" gives "2 steps · Wait 1.5 s, x".
QString za4MacroSummary(const MacroDefinition& macro, const Za4CommandMap& commands) {
  QStringList labels;
  for (const MacroStep& step : macro.steps) {
    if (const MacroDelayStep* delay = step.delay()) labels << QStringLiteral("Wait ") + za4FormatWait(delay->delayMs);
    else labels << za4StepLabel(step, commands);
  }
  const qsizetype n = macro.steps.size();
  return QString::number(n) + (n == 1 ? QStringLiteral(" step") : QStringLiteral(" steps")) + QStringLiteral(" · ") +
         labels.join(QStringLiteral(", "));
}

// False for a macro without a trigger; that test comes first because the keystroke is read through
// the optional.
bool za4MacroNeedsModifier(const MacroDefinition& macro, const Za4CommandMap& commands) {
  return macro.trigger && !hasModifier(macro.trigger->keystroke) && macroContainsLiveSteps(macro, commands);
}

// Names are compared trimmed and in lower case, so "new macro " already takes "New macro".
// Numbering starts at 2 and fills the first gap: with "New macro" and "New macro 3" present the
// result is "New macro 2".
QString za4NextMacroName(const QStringList& existingNames) {
  QSet<QString> taken;
  for (const QString& name : existingNames) taken.insert(name.trimmed().toLower());
  const QString base = QStringLiteral("New macro");
  if (!taken.contains(base.toLower())) return base;
  for (int n = 2;; ++n) {
    const QString candidate = base + u' ' + QString::number(n);
    if (!taken.contains(candidate.toLower())) return candidate;
  }
}

QString za4MacroRunMessage(const MacroExecutionResult& result) {
  const QString n = quotedName(result.macroName);
  switch (result.status) {
    case MacroExecutionStatus::executed: {
      const qsizetype steps = result.stepResults.size();
      return n + QStringLiteral(" ran (") + QString::number(steps) + (steps == 1 ? QStringLiteral(" step).") : QStringLiteral(" steps)."));
    }
    case MacroExecutionStatus::blocked:
      return n + QStringLiteral(" didn’t run: ") + result.message.value_or(QStringLiteral("It was blocked."));
    case MacroExecutionStatus::failed:
      // The failed index counts from zero and the sentence from one, so index 2 reads "stopped at
      // step 3". Without an index it reads as step 1.
      return n + QStringLiteral(" stopped at step ") + QString::number(result.failedStepIndex.value_or(0) + 1) +
             QStringLiteral(": ") + result.message.value_or(QStringLiteral("Something went wrong."));
    case MacroExecutionStatus::canceled: return n + QStringLiteral(" was stopped.");
    case MacroExecutionStatus::notFound: return QStringLiteral("That macro no longer exists.");
    case MacroExecutionStatus::requiresConfirmation: return n + QStringLiteral(" needs confirmation.");
  }
  return {};
}

// The count covers only entries that will be imported; the rest share one closing line. With three
// entries, one renamed from A to B and two skipped, the count is 1 and the lines are "A (renamed
// to B)" and "2 skipped: " plus the first error found.
Za4ImportSummary za4ImportSummary(const MacroImportReview& review) {
  Za4ImportSummary summary;
  int skipped = 0;
  std::optional<QString> firstError;
  for (const MacroImportReviewEntry& entry : review.entries) {
    // Both conditions are needed: an entry with no macro to import is counted as skipped whatever
    // its planned action says.
    if (entry.macroToImport && entry.plannedAction != MacroImportPlannedAction::skip) {
      ++summary.count;
      QString line = entry.sourceMacro.name;
      if (entry.resolvedName != entry.sourceMacro.name) line += QStringLiteral(" (renamed to ") + entry.resolvedName + u')';
      summary.lines << line;
      continue;
    }
    ++skipped;
    for (const MacroImportIssue& issue : entry.blockingIssues)
      if (!firstError && issue.severity == MacroImportIssueSeverity::error) firstError = issue.message;
  }
  if (skipped > 0) {
    // Issues of the review as a whole are only a fallback, since firstError is already set when a
    // skipped entry had an error of its own.
    for (const MacroImportIssue& issue : review.issues)
      if (!firstError && issue.severity == MacroImportIssueSeverity::error) firstError = issue.message;
    QString line = QString::number(skipped) + QStringLiteral(" skipped");
    if (firstError) line += QStringLiteral(": ") + *firstError;
    summary.lines << line;
  }
  return summary;
}

// A number without a unit means seconds: "1.5" gives 1500, ".5 s" gives 500 and "250ms" gives 250.
// Signs, decimal commas and a bare trailing point as in "5." don't match and give nullopt.
std::optional<qint64> za4ParseWait(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?|\\.[0-9]+)\\s*(ms|s)?$"));
  const QRegularExpressionMatch match = pattern.match(text.trimmed().toLower());
  if (!match.hasMatch()) return std::nullopt;
  bool ok = false;
  double value = match.captured(1).toDouble(&ok);
  if (!ok) return std::nullopt;
  if (match.captured(2) != u"ms") value *= 1000.0;
  // Rounding comes before the range test, so "0.4ms" becomes 0 and is refused while "0.5ms"
  // becomes 1.
  const double rounded = std::round(value);
  // Beyond the 64-bit range a wait means nothing either.
  if (!(rounded > 0) || rounded > 9.2e18) return std::nullopt;
  // The upper limit above lies just under the largest qint64, about 9.22e18, which keeps this
  // conversion defined.
  return qint64(rounded);
}

// Whole-number arithmetic keeps every millisecond: 999 gives "999 ms", 1500 gives "1.5 s" and 2000
// gives "2 s". za4ParseWait understands both units.
QString za4FormatWait(qint64 milliseconds) {
  if (milliseconds < 1000) return QString::number(milliseconds) + QStringLiteral(" ms");
  // The remainder is padded to three digits, otherwise 1005 would read as 1.5 instead of 1.005.
  QString seconds = QString::number(milliseconds / 1000) + u'.' + QStringLiteral("%1").arg(milliseconds % 1000, 3, 10, QChar(u'0'));
  while (seconds.endsWith(u'0')) seconds.chop(1);
  // The point goes only after the zeros, because it stops the loop above from eating into the
  // whole seconds: "10.000" becomes "10." and then "10", not "1".
  if (seconds.endsWith(u'.')) seconds.chop(1);
  return seconds + QStringLiteral(" s");
}

// An unregistered command shows its raw id, so the step can still be told apart.
QString za4StepLabel(const MacroStep& step, const Za4CommandMap& commands) {
  const MacroCommandStep* command = step.command();
  if (!command) return QStringLiteral("Wait");
  const CommandDefinition* definition = registeredCommand(*command, commands);
  return definition ? definition->title : command->commandId;
}

QString za4StepDetail(const MacroStep& step, const Za4CommandMap& commands) {
  const MacroCommandStep* command = step.command();
  // Relies on a step that isn't a command being a wait; the delay is read without a test.
  if (!command) return za4FormatWait(step.delay()->delayMs);
  const CommandDefinition* definition = registeredCommand(*command, commands);
  return definition ? definition->description : QStringLiteral("Not available in this version");
}

TivroGlyph za4StepIcon(const MacroStep& step, const Za4CommandMap& commands) {
  const MacroCommandStep* command = step.command();
  if (!command) return TivroIcons::timer;
  const CommandDefinition* definition = registeredCommand(*command, commands);
  if (!definition) return TivroIcons::warning;
  return isLiveCommand(definition) ? kZa4MacroIcon : TivroIcons::goTo;
}

// Words the reason a trigger is refused, or nullopt when validation holds no error; warnings alone
// don't refuse it. Errors about the trigger itself win over others regardless of order: with a
// general error first and a direct conflict second, the conflict is reported. Only when none of
// those three codes occurs does the first error's own message serve.
std::optional<QString> za4TriggerProblem(const ShortcutKeystroke& keystroke, ShortcutPlatform platform,
                                         const MacroValidationResult& validation) {
  const QString label = keystroke.displayLabel(platform);
  std::optional<QString> first;
  for (const MacroValidationIssue& issue : validation.issues) {
    if (issue.severity != MacroValidationSeverity::error) continue;
    if (!first) first = issue.message;
    switch (issue.code) {
      case MacroValidationCode::triggerDirectConflict:
        return label + QStringLiteral(" is already used by ") + quotedName(issue.conflictPartnerName.value_or(QString())) +
               u'.';
      case MacroValidationCode::invalidTrigger: return issue.message;
      case MacroValidationCode::liveTriggerNeedsModifier:
        return label + QStringLiteral(" needs a modifier key (") + modifierHint(platform) +
               QStringLiteral(") because this macro has live steps.");
      default: break;
    }
  }
  return first;
}

std::vector<Za4MacroNote> za4MacroNotes(const Za4CommandMap& commands, const MacroDefinition& macro,
                                        ShortcutPlatform platform, const MacroValidationResult& validation) {
  std::vector<Za4MacroNote> notes;
  // The label uses the platform the trigger was recorded on, so a foreign shortcut appears with
  // the key names of its own platform.
  const QString label = macro.trigger ? macro.trigger->keystroke.displayLabel(macro.trigger->platform) : QString();
  // Remembers that the shortcut won't start this macro. The error loop can also set it, and the
  // live-step note at the end reads it to choose its wording.
  bool inert = macro.trigger && macro.trigger->platform != platform;
  if (inert)
    notes.push_back({Za4NoteTone::warning, QStringLiteral("This shortcut was recorded on ") +
                                               shortcutPlatformLabel(macro.trigger->platform) +
                                               QStringLiteral(" and doesn’t work on ") + shortcutPlatformLabel(platform) +
                                               QStringLiteral(". Record one here.")});
  // Errors and milder issues are gathered in two passes so that danger notes stand before the
  // validation warnings, whatever order the issues arrive in.
  for (const MacroValidationIssue& issue : validation.issues) {
    if (issue.severity != MacroValidationSeverity::error) continue;
    if (issue.code == MacroValidationCode::liveTriggerNeedsModifier) {
      notes.push_back({Za4NoteTone::danger, label + QStringLiteral(" has no modifier key, so it won’t run this macro. Record one with ") +
                                                modifierHint(platform) + u'.'});
      inert = true;
    } else if (issue.code == MacroValidationCode::triggerDirectConflict) {
      notes.push_back({Za4NoteTone::danger, label + QStringLiteral(" is also used by ") +
                                                quotedName(issue.conflictPartnerName.value_or(QString())) + u'.'});
      inert = true;
    } else {
      notes.push_back({Za4NoteTone::danger, issue.message});
    }
  }
  for (const MacroValidationIssue& issue : validation.issues) {
    if (issue.severity == MacroValidationSeverity::error) continue;
    // Gets no note here, because the live-step note below says whether the macro asks before
    // running.
    if (issue.code == MacroValidationCode::highRiskRequiresConfirmation) continue;
    if (issue.code == MacroValidationCode::triggerContextualShadowing)
      notes.push_back({Za4NoteTone::warning, label + QStringLiteral(" is also used by ") +
                                                 quotedName(issue.conflictPartnerName.value_or(QString())) +
                                                 QStringLiteral(" in some places; that shortcut wins there.")});
    else
      notes.push_back({Za4NoteTone::warning, issue.message});
  }
  // Returns before the live-step note, which would otherwise say that a macro that is off runs at
  // once. Errors and warnings found so far stay in the list.
  if (!macro.enabled) {
    notes.push_back({Za4NoteTone::info, QStringLiteral("Off: it won’t run until you turn it on.")});
    return notes;
  }
  for (const MacroStep& step : macro.steps) {
    const MacroCommandStep* command = step.command();
    if (!command) continue;
    const CommandDefinition* definition = registeredCommand(*command, commands);
    if (!isLiveCommand(definition)) continue;
    const QString title = definition->title;
    if (macro.requireConfirmation) {
      notes.push_back({Za4NoteTone::info, QStringLiteral("Asks before running, because it contains ") + title + u'.'});
    } else {
      // The shortcut is named only if it can start the macro; with no trigger, or an inert one,
      // the note says "run it".
      const QString action = macro.trigger && !inert ? QStringLiteral("press ") + label : QStringLiteral("run it");
      notes.push_back({Za4NoteTone::info, QStringLiteral("Contains ") + title + QStringLiteral(", so it runs as soon as you ") +
                                              action + QStringLiteral(". Turn on Ask before running to be asked first.")});
    }
    // One note is enough: a macro with three live steps names only the first.
    break;
  }
  return notes;
}

// Needs a non-null exception pointer, since rethrowing a null one is undefined. The validation
// handler stands first because handlers are tried in order, and the general one must not take its
// place. Anything not derived from std::exception falls through to the fixed sentence.
QString za4MacroFailureWords(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const MacroValidationException& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("Something went wrong.");
}

}  // namespace tivro
