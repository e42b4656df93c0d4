/*
 * Writes macros out as export JSON and brings such JSON back in two phases. Parsing reduces the
 * text to a list of macros and payload-level issues. The review then gives each macro a free id
 * and name and runs it through the validator, against a working copy of the store that grows with
 * every accepted macro, so macros of one payload are also checked against each other. Applying
 * settles ids and names once more against the store it is given and returns a new store. A
 * MacroValidationException thrown by parsing passes through the review to its caller.
 */
#include "shared/services/macros/macro_transfer.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace tivro {

namespace {

using Json = nlohmann::ordered_json;

MacroImportIssue payloadIssue(MacroImportIssueSeverity severity, const QString& message) {
  return MacroImportIssue{.severity = severity, .message = message};
}

// The type "unknown" with version 0 tells this result apart from a readable payload without a
// type, which gets "legacy" and version 1 by default.
MacroImportPayload unusablePayload(const QString& note, const QString& error) {
  MacroImportPayload payload;
  payload.info = MacroImportPayloadInfo{QStringLiteral("unknown"), 0, MacroImportVersionState::unknown, note};
  payload.issues << payloadIssue(MacroImportIssueSeverity::error, error);
  return payload;
}

// Nesting of arrays and objects outside strings, given up on as soon as it passes `limit`.
bool nestedDeeperThan(const QByteArray& text, int limit) {
  // Scanning bytes is enough: in UTF-8 the bytes of a multi-byte character are all 0x80 or above,
  // so none can pass for a quote or a bracket.
  int depth = 0;
  bool inString = false;
  // True for the one byte after a backslash. In the string "a\"[" the escaped quote therefore does
  // not end the string, and the bracket is not counted.
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      // With a limit of 64, the 64th open bracket passes and the 65th ends the scan. Brackets need
      // not match here; malformed text is left to the parser.
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') --depth;
  }
  return false;
}

// A missing or non-numeric version gives nullopt, so callers can tell "not stated" from a real
// number and choose the default themselves.
std::optional<qint64> versionOf(const Json& object) {
  const auto it = object.find("schemaVersion");
  if (it == object.end() || !it->is_number()) return std::nullopt;
  if (it->is_number_integer()) return it->get<qint64>();
  const double d = it->get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  // Cut toward zero, so 1.9 counts as version 1. The clamp comes before the cast because
  // converting a double outside the range of qint64 is undefined; 9.2e18 lies just inside it.
  return qint64(std::trunc(std::clamp(d, -9.2e18, 9.2e18)));
}

// Only 1 is supported: 2 and up are future, 0 and negative numbers are legacy.
MacroImportVersionState versionStateOf(std::optional<qint64> version) {
  if (!version) return MacroImportVersionState::unknown;
  if (*version == 1) return MacroImportVersionState::supported;
  return *version >= 2 ? MacroImportVersionState::future : MacroImportVersionState::legacy;
}

// Falls back from name to id to a fixed text, so the result is never empty.
QString requestedNameOf(const MacroDefinition& macro) {
  if (const QString name = macro.name.trimmed(); !name.isEmpty()) return name;
  if (const QString id = macro.id.trimmed(); !id.isEmpty()) return id;
  return QStringLiteral("Imported Macro");
}

// Lower-cased so that names differing only in case collide; freeImportName lowers its candidates
// to match.
QSet<QString> lowerNamesOf(const MacroStore& store) {
  QSet<QString> names;
  for (const MacroDefinition& macro : store.macros) names.insert(macro.name.toLower());
  return names;
}

// With "Intro" and "Intro (Imported 2)" taken, "intro" becomes "intro (Imported 3)". The loop ends
// because `taken` is finite.
QString freeImportName(const QString& requested, const QSet<QString>& taken) {
  if (!taken.contains(requested.toLower())) return requested;
  for (int n = 2;; ++n) {
    const QString candidate = requested + QStringLiteral(" (Imported ") + QString::number(n) + u')';
    if (!taken.contains(candidate.toLower())) return candidate;
  }
}

// The suffix is added to the whole id, even one that already ends in a number: a taken
// "macro.intro.2" is tried next as "macro.intro.2.2".
QString freeImportId(const QString& requested, const MacroStore& store) {
  if (!store.macroById(requested)) return requested;
  for (int n = 2;; ++n) {
    const QString candidate = requested + u'.' + QString::number(n);
    if (!store.macroById(candidate)) return candidate;
  }
}

// The id and name a macro of the file takes in `store`.
std::pair<QString, QString> resolveImportIdentity(const MacroDefinition& source, const MacroStore& store) {
  // The name is settled first because a macro without an id gets one generated from its resolved
  // name.
  const QString name = freeImportName(requestedNameOf(source), lowerNamesOf(store));
  const QString requestedId = source.id.trimmed();
  const QString id = requestedId.isEmpty() ? generateMacroIdIn(store, name) : freeImportId(requestedId, store);
  return {id, name};
}

// Problems that go away once the trigger is removed, so the review need not reject the macro for
// them.
bool isTriggerProblem(MacroValidationCode code) {
  return code == MacroValidationCode::invalidTrigger || code == MacroValidationCode::triggerDirectConflict ||
         code == MacroValidationCode::liveTriggerNeedsModifier;
}

// Step errors the review turns into warnings: the validator has already left the step out, and the
// macro can come in with the rest. Invalid delays and invalid args are not listed, so they block
// the macro.
bool leavesStepOut(MacroValidationCode code) {
  return code == MacroValidationCode::unknownCommand || code == MacroValidationCode::commandNotMacroEligible;
}

QString collisionNote(const char* what, const QString& requested, const QString& resolved) {
  return QString::fromUtf8(what) + QStringLiteral(": \"") + requested + QStringLiteral("\" will be imported as \"") +
         resolved + QStringLiteral("\".");
}

QString exportText(const Json& json) { return QString::fromStdString(json.dump(2)); }

}  // namespace

MacroImportPayload parseMacroImportPayload(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return unusablePayload(QStringLiteral("Import payload is empty."), QStringLiteral("Import payload is empty."));
  const QByteArray utf8 = trimmed.toUtf8();
  // Checked before parsing, so that later recursive walks over the values, such as the validator's
  // check of step args, have a bounded depth.
  if (nestedDeeperThan(utf8, kMacroImportMaxDepth))
    return unusablePayload(QStringLiteral("Payload is nested too deeply."), QStringLiteral("Import payload is nested too deeply."));
  Json root;
  try {
    // The range must hold exactly one JSON value; text left over after it is a parse error too.
    root = Json::parse(utf8.constData(), utf8.constData() + utf8.size());
  } catch (const Json::exception&) {
    return unusablePayload(QStringLiteral("Payload is not valid JSON."), QStringLiteral("Import payload is not valid JSON."));
  }
  if (!root.is_object())
    return unusablePayload(QStringLiteral("Payload root must be an object."),
                           QStringLiteral("Import payload must be a JSON object."));

  MacroImportPayload payload;
  QString type;
  // A payloadType that is not a string is treated like a missing one.
  if (const auto it = root.find("payloadType"); it != root.end() && it->is_string())
    type = QString::fromStdString(it->get<std::string>()).trimmed();
  const std::optional<qint64> topVersion = versionOf(root);

  // Points into `root`, so it is valid only while `root` lives. Null means a known export type
  // whose "store" or "macro" member is missing or not an object.
  const Json* block = nullptr;
  const auto objectMember = [&](const char* key) -> const Json* {
    const auto it = root.find(key);
    return it != root.end() && it->is_object() ? &*it : nullptr;
  };
  if (type == u"tivro.macro.store.export") {
    block = objectMember("store");
  } else if (type == u"tivro.macro.export") {
    block = objectMember("macro");
  } else {
    // Without a known type the root itself is read as the store or macro. Only an unfamiliar type
    // earns a warning; a missing one is accepted quietly.
    block = &root;
    if (!type.isEmpty())
      payload.issues << payloadIssue(MacroImportIssueSeverity::warning,
                                     QStringLiteral("Payload type `") + type +
                                         QStringLiteral("` is not recognized. Import review is using legacy best-effort parsing."));
  }
  payload.info.payloadType = type.isEmpty() ? QStringLiteral("legacy") : type;
  if (!block) {
    // The number defaults to 1 while the state stays unknown, so the state is what tells whether a
    // version was really given.
    payload.info.schemaVersion = topVersion.value_or(1);
    payload.info.versionState = versionStateOf(topVersion);
    payload.info.note = QStringLiteral("Payload source block is missing.");
    payload.issues << payloadIssue(MacroImportIssueSeverity::error, QStringLiteral("Import payload source block is missing."));
    return payload;
  }

  // The block's own version wins over the envelope's: an envelope with 1 around a store with 2 is
  // treated as 2, hence future.
  const std::optional<qint64> version = block != &root && versionOf(*block) ? versionOf(*block) : topVersion;
  payload.info.schemaVersion = version.value_or(1);
  payload.info.versionState = versionStateOf(version);
  // The version only decides the warning. The macros below are read in the same way for every
  // state.
  switch (payload.info.versionState) {
    case MacroImportVersionState::unknown:
      payload.issues << payloadIssue(MacroImportIssueSeverity::warning,
                                     QStringLiteral("Import payload did not include schemaVersion. Assuming schema v1 compatibility."));
      break;
    case MacroImportVersionState::future:
      payload.issues << payloadIssue(MacroImportIssueSeverity::warning,
                                     QStringLiteral("Import payload schema is newer than supported. Import review uses best-effort compatibility."));
      break;
    case MacroImportVersionState::legacy:
      payload.issues << payloadIssue(MacroImportIssueSeverity::warning,
                                     QStringLiteral("Import payload uses an older schema version. Review and migration safeguards are applied."));
      break;
    case MacroImportVersionState::supported:
      break;
  }

  try {
    // Tested first, so an object that has "macros" as well as "id" and "steps" is read as a store.
    if (block->contains("macros")) {
      payload.macros = MacroStore::fromJson(*block).macros;
    } else if (block->contains("id") && block->contains("steps")) {
      payload.macros << MacroDefinition::fromJson(*block);
    } else {
      payload.issues << payloadIssue(
          MacroImportIssueSeverity::error,
          QStringLiteral("Import payload did not match macro or macro-store shape. Expected `macro`, `store`, `id/steps`, or `macros`."));
    }
  } catch (const std::exception& e) {
    // Unlike the failures above, this leaves no payload to review: one macro that cannot be read
    // stops the whole import.
    throw MacroValidationException(QStringLiteral("A macro in the file has a value of the wrong kind (") +
                                   QString::fromUtf8(e.what()) + QStringLiteral(")."));
  }
  return payload;
}

QString macroExportJson(const MacroDefinition& macro, qint64 exportedAtEpochMs) {
  // Each inner pair starts with a string, which makes the JSON library build an object, and the
  // ordered type writes the keys in this order. The type and the "macro" key must match what
  // parseMacroImportPayload looks for.
  return exportText(Json{{"payloadType", "tivro.macro.export"},
                         {"schemaVersion", 1},
                         {"exportedAtEpochMs", exportedAtEpochMs},
                         {"macro", macro.toJson()}});
}

QString macroStoreExportJson(const MacroStore& store, qint64 exportedAtEpochMs) {
  return exportText(Json{{"payloadType", "tivro.macro.store.export"},
                         {"schemaVersion", 1},
                         {"exportedAtEpochMs", exportedAtEpochMs},
                         {"store", store.toJson()}});
}

// Each run of other characters becomes a single point: "Go Live! #2" gives "macro.go.live.2".
QString generateMacroIdIn(const MacroStore& store, const QString& name) {
  QString slug;
  bool pendingPoint = false;
  for (const QChar ch : name.toLower().trimmed()) {
    // Only ASCII letters and digits are kept, so an accented letter acts as a separator and a name
    // without any of them ends up as "macro.macro".
    if ((ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9')) {
      // The point is written only when another kept character follows, so the slug never ends in
      // one; the emptiness test keeps it from starting with one.
      if (pendingPoint && !slug.isEmpty()) slug += u'.';
      pendingPoint = false;
      slug += ch;
    } else {
      pendingPoint = true;
    }
  }
  if (slug.isEmpty()) slug = QStringLiteral("macro");
  const QString base = QStringLiteral("macro.") + slug;
  QString candidate = base;
  for (int n = 2; store.macroById(candidate); ++n) candidate = base + u'.' + QString::number(n);
  return candidate;
}

MacroImportReview buildMacroImportReview(const QString& text, const MacroStore& store,
                                         const MacroValidationContext& context) {
  MacroImportPayload payload = parseMacroImportPayload(text);
  MacroImportReview review;
  review.payloadInfo = payload.info;
  review.issues = payload.issues;
  // Two macros of the payload that share the id "macro.a" are planned as "macro.a" and
  // "macro.a.2", because the first is in this copy when the second is resolved.
  MacroStore working = store;

  for (qsizetype i = 0; i < payload.macros.size(); ++i) {
    const MacroDefinition& source = payload.macros.at(i);
    MacroImportReviewEntry entry;
    entry.entryId = QStringLiteral("import.entry.") + QString::number(i);
    entry.sourceMacro = source;
    const QString requestedName = requestedNameOf(source);
    std::tie(entry.resolvedId, entry.resolvedName) = resolveImportIdentity(source, working);
    // A macro without an id counts as having asked for the generated one, so no id collision is
    // reported for it.
    const QString requestedId = source.id.trimmed().isEmpty() ? entry.resolvedId : source.id.trimmed();
    const bool idChanged = entry.resolvedId != requestedId;
    const bool nameChanged = entry.resolvedName != requestedName;
    entry.collisionStatus = idChanged && nameChanged ? MacroImportCollisionStatus::idAndNameCollision
                            : idChanged              ? MacroImportCollisionStatus::idCollision
                            : nameChanged            ? MacroImportCollisionStatus::nameCollision
                                                     : MacroImportCollisionStatus::none;
    // Collision and trigger notes carry the macro's id and name as they stand in the payload; the
    // validation issues further down carry the resolved ones.
    const auto note = [&](const QString& message) {
      entry.issues << MacroImportIssue{.severity = MacroImportIssueSeverity::warning,
                                       .message = message,
                                       .macroId = source.id,
                                       .macroName = source.name};
    };
    if (idChanged) note(collisionNote("ID collision preview", requestedId, entry.resolvedId));
    if (nameChanged) note(collisionNote("Name collision preview", requestedName, entry.resolvedName));

    MacroValidationContext checking = context;
    // Trigger conflicts are thus also found against macros accepted earlier in this payload. The
    // editing id is cleared so that no macro of the store is exempted from the check.
    checking.otherMacros = working.macros;
    checking.editingMacroId.reset();
    const MacroDefinition candidate = source.copyWith({.id = entry.resolvedId, .name = entry.resolvedName});
    MacroValidationResult validation = kMacroValidator.validateMacro(checking, candidate);
    const bool triggerProblem = std::any_of(validation.issues.begin(), validation.issues.end(),
                                            [](const MacroValidationIssue& issue) { return isTriggerProblem(issue.code); });
    // The validator keeps a conflicting trigger in its result but leaves out one that is invalid
    // in itself. Only the first kind needs a second run without the trigger; the second is already
    // gone and is reported as dropped below.
    if (triggerProblem && validation.macro.trigger) {
      MacroValidationResult without = kMacroValidator.validateMacro(checking, candidate.copyWith({.clearTrigger = true}));
      // Only errors can keep a macro out; the live-steps warning stays whatever the trigger.
      const bool onlyStepErrors =
          std::all_of(without.issues.begin(), without.issues.end(), [](const MacroValidationIssue& issue) {
            return issue.severity != MacroValidationSeverity::error || leavesStepOut(issue.code) ||
                   issue.code == MacroValidationCode::noSteps;
          });
      // If another blocking error remains, the first result stands. Its trigger cannot reach the
      // store, since that same error makes the entry a skip.
      if (onlyStepErrors) {
        note(QStringLiteral("Trigger will be removed during import due to trigger conflicts or invalid trigger data."));
        validation = std::move(without);
      }
    }

    bool skipForNoSteps = false;
    for (const MacroValidationIssue& issue : validation.issues) {
      MacroImportIssue out{.severity = MacroImportIssueSeverity::warning,
                           .message = issue.message,
                           .stepIndex = issue.stepIndex,
                           .macroId = entry.resolvedId,
                           .macroName = entry.resolvedName};
      // Validator errors are sorted anew here: left-out steps, missing steps and trigger problems
      // become warnings, and whatever else is an error blocks the entry.
      if (issue.severity == MacroValidationSeverity::warning || leavesStepOut(issue.code)) {
        entry.issues << out;
      } else if (issue.code == MacroValidationCode::noSteps) {
        out.message = QStringLiteral("Macro will be skipped because no valid steps remain after import validation.");
        out.stepIndex.reset();
        entry.issues << out;
        // This skips the entry without a blocking issue, so an empty blockingIssues list does not
        // mean that the macro will be imported.
        skipForNoSteps = true;
      } else if (isTriggerProblem(issue.code)) {
        out.message = QStringLiteral("Trigger was dropped due to conflicts or invalid trigger data.");
        out.stepIndex.reset();
        entry.issues << out;
      } else {
        out.severity = MacroImportIssueSeverity::error;
        entry.blockingIssues << out;
      }
    }

    const MacroDefinition& normalized = validation.macro;
    const bool skip = !entry.blockingIssues.isEmpty() || skipForNoSteps || normalized.steps.isEmpty() ||
                      normalized.id.trimmed().isEmpty() || normalized.name.trimmed().isEmpty();
    if (skip) {
      // macroToImport stays empty, and the macro is not added to `working`, so it takes no id,
      // name or trigger from later entries.
      entry.plannedAction = MacroImportPlannedAction::skip;
    } else {
      entry.plannedAction = entry.collisionStatus == MacroImportCollisionStatus::none ? MacroImportPlannedAction::add
                                                                                      : MacroImportPlannedAction::renameAndAdd;
      entry.macroToImport = normalized;
      working = working.upsert(normalized);
    }
    review.entries << std::move(entry);
  }
  return review;
}

// Appends to `result.imported` without clearing it, and leaves `store` untouched.
MacroStore applyMacroImportReview(const MacroImportReview& review, const MacroStore& store, MacroImportResult& result) {
  MacroStore next = store;
  for (const MacroImportReviewEntry& entry : review.entries) {
    if (!entry.macroToImport || entry.plannedAction == MacroImportPlannedAction::skip) continue;
    // Starts from the source macro and not from the resolved values of the review. If "Intro" was
    // free at review time but has been added since, the macro now comes in as "Intro (Imported
    // 2)". `next` includes the macros added by earlier rounds.
    const auto [id, name] = resolveImportIdentity(entry.sourceMacro, next);
    // The review's macro was normalised with its name; keep that form.
    const MacroDefinition macro = entry.macroToImport->copyWith({.id = id, .name = name.simplified()});
    next = next.upsert(macro);
    result.imported << macro;
  }
  return next;
}

}  // namespace tivro
