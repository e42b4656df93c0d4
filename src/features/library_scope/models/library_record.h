#pragma once
#include "state/settings/workspace_setting_key.h"
#include <QList>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

namespace tivro {

inline const QString kComputerLibraryLabel = QStringLiteral("This computer");

enum class LibraryKind { computer, church };
QString libraryKindName(LibraryKind kind);  // "computer", "church"
QString toString(LibraryKind kind);         // "LibraryKind.computer"

struct LibraryRecord {
  QString workspaceId{};
  LibraryKind kind = LibraryKind::computer;
  std::optional<QString> organizationId{};
  QString label{};
  qint64 createdAtEpochMs = 0;

  bool operator==(const LibraryRecord&) const = default;

  LibraryRecord copyWith(std::optional<QString> organization) const;

  nlohmann::ordered_json toJson() const;
  // None unless an object with a non-empty string "workspaceId" and a string "label".
  static std::optional<LibraryRecord> tryFromJson(const nlohmann::ordered_json& json);
};
size_t qHash(const LibraryRecord& record, size_t seed = 0);

struct SwitchToComputerLibrary {
  bool operator==(const SwitchToComputerLibrary&) const = default;
};
struct SwitchToChurchLibrary {
  QString organizationId{};
  QString label{};
  bool operator==(const SwitchToChurchLibrary&) const = default;
};

// A request to change the active library.
struct LibrarySwitch {
  std::variant<SwitchToComputerLibrary, SwitchToChurchLibrary> target{};

  bool operator==(const LibrarySwitch&) const = default;

  static LibrarySwitch computer() { return {}; }
  static LibrarySwitch church(QString organizationId, QString label) {
    return {SwitchToChurchLibrary{std::move(organizationId), std::move(label)}};
  }
  const SwitchToChurchLibrary* asChurch() const { return std::get_if<SwitchToChurchLibrary>(&target); }

  nlohmann::ordered_json toJson() const;
  static std::optional<LibrarySwitch> tryFromJson(const nlohmann::ordered_json& json);
};

// Runs of ASCII letters, digits, "_" and "-" joined by single points.
bool isValidOrganizationId(const QString& organizationId);
// "church." + the id; an invalid id throws ArgumentError("organizationId").
QString churchWorkspaceId(const QString& organizationId);

struct ResolvedLibrarySwitch {
  std::optional<LibraryRecord> recordToAdd{};
  QString workspaceId{};
  bool operator==(const ResolvedLibrarySwitch&) const = default;
};

// What a switch means against the registry: a church library of its own only when the computer
// library already belongs to another organisation. Pure apart from the clock.
ResolvedLibrarySwitch resolveLibrarySwitch(const QList<LibraryRecord>& records, const LibrarySwitch& request,
                                           qint64 nowMs);

}  // namespace tivro
