/*
 * Turns library records and switch requests into JSON and back, and works out which library a
 * switch leads to. Reading gives none for unusable input instead of throwing, so the registry
 * store can drop a single bad entry and keep the rest. resolveLibrarySwitch() stores nothing: it
 * returns the target id and, when a new library is needed, the record its caller must add before
 * making that id active.
 */
#include "features/library_scope/models/library_record.h"

#include "platform/async/errors.h"

#include <QRegularExpression>

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

// A value of another type counts the same as a missing key, which also avoids the exception get()
// would throw.
std::optional<QString> stringAt(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

}  // namespace

QString libraryKindName(LibraryKind kind) {
  return kind == LibraryKind::church ? QStringLiteral("church") : QStringLiteral("computer");
}

QString toString(LibraryKind kind) { return QStringLiteral("LibraryKind.") + libraryKindName(kind); }

// The argument replaces the organisation even when it is empty, so passing none removes the link.
LibraryRecord LibraryRecord::copyWith(std::optional<QString> organization) const {
  LibraryRecord copy = *this;
  copy.organizationId = std::move(organization);
  return copy;
}

Json LibraryRecord::toJson() const {
  Json json;
  json["workspaceId"] = workspaceId.toStdString();
  json["kind"] = libraryKindName(kind).toStdString();
  json["organizationId"] = organizationId ? Json(organizationId->toStdString()) : Json(nullptr);
  json["label"] = label.toStdString();
  json["createdAtEpochMs"] = createdAtEpochMs;
  return json;
}

std::optional<LibraryRecord> LibraryRecord::tryFromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto workspace = stringAt(json, "workspaceId");
  const auto label = stringAt(json, "label");
  if (!workspace || workspace->isEmpty() || !label) return std::nullopt;
  LibraryRecord record{*workspace, LibraryKind::computer, std::nullopt, *label, 0};
  const auto kind = stringAt(json, "kind");
  if (kind == u"computer") {
    record.kind = LibraryKind::computer;
  } else if (kind == u"church") {
    record.kind = LibraryKind::church;
  } else {
    // A missing or unknown kind is derived from the id: kComputerWorkspaceId gives computer, and
    // another id such as "church.grace" gives church.
    record.kind = *workspace == kComputerWorkspaceId ? LibraryKind::computer : LibraryKind::church;
  }
  // An empty id is read as no organisation; a missing or non-integer creation time leaves 0.
  // Neither makes the record unusable.
  if (const auto org = stringAt(json, "organizationId"); org && !org->isEmpty()) record.organizationId = org;
  if (const auto it = json.find("createdAtEpochMs"); it != json.end() && it->is_number_integer())
    record.createdAtEpochMs = it->get<qint64>();
  return record;
}

size_t qHash(const LibraryRecord& r, size_t seed) {
  // The extra bool separates no organisation from an empty one, which operator== also tells apart.
  return qHashMulti(seed, r.workspaceId, int(r.kind), r.organizationId.value_or(QString()), bool(r.organizationId),
                    r.label, r.createdAtEpochMs);
}

Json LibrarySwitch::toJson() const {
  Json json;
  if (const auto* church = asChurch()) {
    json["to"] = "church";
    json["organizationId"] = church->organizationId.toStdString();
    json["label"] = church->label.toStdString();
  } else {
    json["to"] = "computer";
  }
  return json;
}

std::optional<LibrarySwitch> LibrarySwitch::tryFromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto to = stringAt(json, "to");
  if (to == u"computer") return computer();
  // A missing "to" ends here as well, since an empty optional is unequal to any text.
  if (to != u"church") return std::nullopt;
  const auto org = stringAt(json, "organizationId");
  if (!org || !isValidOrganizationId(*org)) return std::nullopt;
  return church(*org, stringAt(json, "label").value_or(*org));
}

bool isValidOrganizationId(const QString& organizationId) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*$"));
  // An anchored match: "$" must not accept a trailing newline.
  const auto match = pattern.match(organizationId);
  // For "grace" plus a newline, "$" matches before the newline: 5 characters are captured out of
  // 6, so the id is refused.
  return match.hasMatch() && match.capturedLength() == organizationId.size();
}

QString churchWorkspaceId(const QString& organizationId) {
  if (!isValidOrganizationId(organizationId))
    throw ArgumentError(QStringLiteral("organizationId"), QStringLiteral("Not an organization id"), organizationId);
  return QStringLiteral("church.") + organizationId;
}

ResolvedLibrarySwitch resolveLibrarySwitch(const QList<LibraryRecord>& records, const LibrarySwitch& request,
                                           qint64 nowMs) {
  const auto* church = request.asChurch();
  if (!church) return {std::nullopt, kComputerWorkspaceId};
  // LibrarySwitch::church() does not check its id, so a request built in code can throw
  // ArgumentError here.
  const QString workspace = churchWorkspaceId(church->organizationId);
  // An existing library of its own wins before the computer library's organisation is looked at.
  for (const LibraryRecord& r : records)
    if (r.workspaceId == workspace) return {std::nullopt, workspace};
  const LibraryRecord* computer = nullptr;
  for (const LibraryRecord& r : records) {
    if (r.workspaceId == kComputerWorkspaceId) {
      computer = &r;
      break;
    }
  }
  // Asked for "grace", a computer library with no organisation or with "grace" is used itself and
  // no record is added. If it belongs to "north", the result is a new record "church.grace"
  // stamped with nowMs.
  if (!computer || !computer->organizationId || computer->organizationId->isEmpty() ||
      *computer->organizationId == church->organizationId)
    return {std::nullopt, kComputerWorkspaceId};
  return {LibraryRecord{workspace, LibraryKind::church, church->organizationId, church->label, nowMs}, workspace};
}

}  // namespace tivro
