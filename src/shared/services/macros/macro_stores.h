#pragma once
// Macros of a library: named chains of command steps and waits with an optional key of their own,
// the record of each run and the run history, and the template-pack stores. Values only; every
// change makes a new value. Readers are lenient the way stored settings are: unknown steps are
// dropped, a missing flag takes its default, but a member of the wrong kind (a number as id, a
// text as enabled) makes the whole read fail, so the caller keeps its default.
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <optional>
#include <variant>

#include "shared/services/shortcuts/shortcut_keystroke.h"

namespace tivro {

struct MacroCommandStep {
  QString commandId{};
  nlohmann::ordered_json args = nlohmann::ordered_json::object();  // text keys to JSON values

  bool operator==(const MacroCommandStep&) const = default;
  nlohmann::ordered_json toJson() const;
  static MacroCommandStep fromJson(const nlohmann::ordered_json& json);
};

struct MacroDelayStep {
  qint64 delayMs = 0;  // read as stored; the validator refuses anything below 1

  bool operator==(const MacroDelayStep&) const = default;
  nlohmann::ordered_json toJson() const;
  static MacroDelayStep fromJson(const nlohmann::ordered_json& json);
};

// One step: a command to run or a wait.
struct MacroStep {
  std::variant<MacroCommandStep, MacroDelayStep> value{};

  MacroStep() = default;
  MacroStep(MacroCommandStep step) : value(std::move(step)) {}  // NOLINT: a step is either kind
  MacroStep(MacroDelayStep step) : value(step) {}                // NOLINT

  bool operator==(const MacroStep&) const = default;
  const MacroCommandStep* command() const { return std::get_if<MacroCommandStep>(&value); }
  const MacroDelayStep* delay() const { return std::get_if<MacroDelayStep>(&value); }

  nlohmann::ordered_json toJson() const;
  // None for a type other than "command" or "delay" (compared trimmed, in any case).
  static std::optional<MacroStep> tryFromJson(const nlohmann::ordered_json& json);
};

struct MacroDefinition {
  QString id{};  // "macro." and a slug, unique in its store
  QString name{};
  QString description{};
  QStringList tags{};
  bool enabled = true;
  QList<MacroStep> steps{};
  std::optional<ShortcutBinding> trigger{};
  bool requireConfirmation = false;

  bool operator==(const MacroDefinition&) const = default;

  struct Changes {
    std::optional<QString> id{};
    std::optional<QString> name{};
    std::optional<bool> enabled{};
    std::optional<QList<MacroStep>> steps{};
    std::optional<ShortcutBinding> trigger{};
    std::optional<bool> requireConfirmation{};
    bool clearTrigger = false;  // wins over trigger
  };
  MacroDefinition copyWith(const Changes& changes) const;

  nlohmann::ordered_json toJson() const;
  // Throws on a member of the wrong kind.
  static MacroDefinition fromJson(const nlohmann::ordered_json& json);
};

// Strings only, trimmed, inner white space one blank, empty ones and case-insensitive repeats
// dropped (the first keeps its case), sorted case-insensitively.
QStringList normalizeMacroTags(const nlohmann::ordered_json& tags);
QStringList normalizeMacroTags(const QStringList& tags);

struct MacroStore {
  qint64 schemaVersion = 1;
  QList<MacroDefinition> macros{};  // in store order

  bool operator==(const MacroStore&) const = default;
  // The first macro with exactly this id.
  const MacroDefinition* macroById(const QString& id) const;
  // Every macro with the id goes; the given one is appended, so a saved macro moves to the end.
  MacroStore upsert(const MacroDefinition& macro) const;
  MacroStore remove(const QString& id) const;

  nlohmann::ordered_json toJson() const;
  static MacroStore fromJson(const nlohmann::ordered_json& json);
};

enum class MacroRunSource { manual, keyboard, remote };
enum class MacroExecutionMode { normal, dryRun };
enum class MacroExecutionStatus { executed, blocked, failed, canceled, notFound, requiresConfirmation };

QString macroRunSourceName(MacroRunSource source);
QString macroExecutionModeName(MacroExecutionMode mode);
QString macroExecutionStatusName(MacroExecutionStatus status);

// One request to run a macro, refused or not.
struct MacroRunRecord {
  QString runId{};  // "run." and the start in epoch microseconds
  QString macroId{};
  QString macroName{};
  MacroRunSource source = MacroRunSource::manual;
  MacroExecutionMode mode = MacroExecutionMode::normal;
  qint64 startedAtEpochMs = 0;
  qint64 endedAtEpochMs = 0;
  qint64 durationMs = 0;
  MacroExecutionStatus status = MacroExecutionStatus::failed;
  std::optional<qint64> failedStepIndex{};
  std::optional<QString> failedMessage{};
  bool confirmationRequired = false;
  bool confirmationGranted = false;
  bool simulated = false;

  bool operator==(const MacroRunRecord&) const = default;
  nlohmann::ordered_json toJson() const;
  static MacroRunRecord fromJson(const nlohmann::ordered_json& json);
};

inline constexpr qsizetype kMacroRunHistoryLimit = 200;

struct MacroRunHistoryStore {
  qint64 schemaVersion = 1;
  QList<MacroRunRecord> runs{};  // newest first

  bool operator==(const MacroRunHistoryStore&) const = default;
  // The record first, then the others, cut to the limit.
  MacroRunHistoryStore append(const MacroRunRecord& record) const;

  nlohmann::ordered_json toJson() const;
  // Records without a run or macro id are dropped; the rest sorted newest first.
  static MacroRunHistoryStore fromJson(const nlohmann::ordered_json& json);
};

// Read only: nothing in this program writes it.
struct MacroTemplatePackStore {
  qint64 schemaVersion = 1;
  nlohmann::ordered_json installedSharedPacks = nlohmann::ordered_json::array();

  bool operator==(const MacroTemplatePackStore&) const = default;
  static std::optional<MacroTemplatePackStore> fromJson(const nlohmann::ordered_json& json);
};

// Read only, like the pack store.
struct MacroTemplatePackRemoteIndexCacheStore {
  qint64 schemaVersion = 1;
  std::optional<nlohmann::ordered_json> lastSnapshot{};  // an object; anything else reads as none

  bool operator==(const MacroTemplatePackRemoteIndexCacheStore&) const = default;
  static std::optional<MacroTemplatePackRemoteIndexCacheStore> fromJson(const nlohmann::ordered_json& json);
};

}  // namespace tivro
