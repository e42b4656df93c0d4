/*
 * Turns JSON replies of the backup service into typed values, and failed replies into a
 * BackupError. The fromJson() functions read members through small helpers that throw
 * BackupReplyError for a bad required member, while optional ones fall back to zero, empty or
 * none. backupErrorOf() works more leniently: it takes whatever it can from the body and chooses
 * the kind by error code first and HTTP status second. Members that are not asked for are ignored.
 */
#include "features/backup/data/backup_result.h"

#include <cmath>
#include <limits>

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

// Also used for a required member that is absent, so the message does not tell the two cases
// apart.
[[noreturn]] void wrongType(const char* key) { throw BackupReplyError(std::string("reply member ") + key + " has the wrong type"); }

// Gives null both for an absent member and for a parent that is not an object. A member holding
// JSON null is still found, so callers test is_null() themselves. The pointer refers into `json`
// and must not outlive it.
const Json* member(const Json& json, const char* key) {
  if (!json.is_object()) return nullptr;
  const auto it = json.find(key);
  return it == json.end() ? nullptr : &*it;
}

qint64 truncated(const Json& value, const char* key) {
  if (value.is_number_integer()) return value.get<qint64>();
  if (!value.is_number()) wrongType(key);
  // Fractions are cut toward zero: 12.9 becomes 12 and -12.9 becomes -12.
  const double d = std::trunc(value.get<double>());
  if (!std::isfinite(d)) wrongType(key);
  // Just below 2^63 (about 9.223e18), because casting a double outside the range of qint64 is
  // undefined. A value such as 1e300 therefore becomes 9200000000000000000.
  constexpr double limit = 9.2e18;
  return qint64(std::clamp(d, -limit, limit));
}

QString requiredText(const Json& json, const char* key) {
  const Json* v = member(json, key);
  // JSON null fails here as well, but an empty string passes.
  if (!v || !v->is_string()) wrongType(key);
  return QString::fromStdString(v->get<std::string>());
}

qint64 requiredNumber(const Json& json, const char* key) {
  const Json* v = member(json, key);
  if (!v) wrongType(key);
  return truncated(*v, key);
}

// Absent and null both give an empty text; any other type than a string still throws, so optional
// does not mean unchecked.
QString optionalText(const Json& json, const char* key) {
  const Json* v = member(json, key);
  if (!v || v->is_null()) return {};
  if (!v->is_string()) wrongType(key);
  return QString::fromStdString(v->get<std::string>());
}

qint64 optionalNumber(const Json& json, const char* key) {
  const Json* v = member(json, key);
  if (!v || v->is_null()) return 0;
  return truncated(*v, key);
}

// One item that is not a string rejects the whole list, so a caller never works with a shortened
// one.
QStringList textList(const Json& value, const char* key) {
  if (!value.is_array()) wrongType(key);
  QStringList out;
  out.reserve(qsizetype(value.size()));
  for (const Json& item : value) {
    if (!item.is_string()) wrongType(key);
    out.append(QString::fromStdString(item.get<std::string>()));
  }
  return out;
}

QStringList requiredTextList(const Json& json, const char* key) {
  const Json* v = member(json, key);
  if (!v) wrongType(key);
  return textList(*v, key);
}

}  // namespace

QString backupErrorKindName(BackupErrorKind kind) {
  // There is no default case, so compilers can warn when a new kind lacks a name. The return after
  // the switch covers values outside the enumeration.
  switch (kind) {
    case BackupErrorKind::unauthorized: return QStringLiteral("unauthorized");
    case BackupErrorKind::emailUnverified: return QStringLiteral("emailUnverified");
    case BackupErrorKind::storageFull: return QStringLiteral("storageFull");
    case BackupErrorKind::conflict: return QStringLiteral("conflict");
    case BackupErrorKind::missingBlobs: return QStringLiteral("missingBlobs");
    case BackupErrorKind::blobKindConflict: return QStringLiteral("blobKindConflict");
    case BackupErrorKind::tooLarge: return QStringLiteral("tooLarge");
    case BackupErrorKind::rateLimited: return QStringLiteral("rateLimited");
    case BackupErrorKind::notFound: return QStringLiteral("notFound");
    case BackupErrorKind::server: return QStringLiteral("server");
    case BackupErrorKind::hashMismatch: return QStringLiteral("hashMismatch");
    case BackupErrorKind::cancelled: return QStringLiteral("cancelled");
    case BackupErrorKind::offline: return QStringLiteral("offline");
    case BackupErrorKind::insecureUrl: return QStringLiteral("insecureUrl");
    case BackupErrorKind::localFile: return QStringLiteral("localFile");
  }
  return QStringLiteral("server");
}

// A known code outranks the status: "not_found" with status 500 gives notFound. The service's
// "hash_mismatch" maps to server, so this function never returns hashMismatch.
BackupErrorKind backupErrorKindFor(const std::optional<QString>& code, int status) {
  using K = BackupErrorKind;
  if (code) {
    static const QMap<QString, K> kinds{
        {QStringLiteral("unauthorized"), K::unauthorized},
        {QStringLiteral("email_unverified"), K::emailUnverified},
        {QStringLiteral("storage_full"), K::storageFull},
        {QStringLiteral("backup_conflict"), K::conflict},
        {QStringLiteral("missing_blobs"), K::missingBlobs},
        {QStringLiteral("blob_kind_conflict"), K::blobKindConflict},
        {QStringLiteral("blob_too_large"), K::tooLarge},
        {QStringLiteral("rate_limited"), K::rateLimited},
        {QStringLiteral("not_found"), K::notFound},
        {QStringLiteral("invalid_request"), K::server},
        {QStringLiteral("hash_mismatch"), K::server},
        {QStringLiteral("length_required"), K::server},
        {QStringLiteral("invalid_range"), K::server},
        {QStringLiteral("upload_failed"), K::server},
        {QStringLiteral("blob_unreadable"), K::server},
        {QStringLiteral("internal_error"), K::server},
    };
    // A code that is not in the table is no error in itself; the status then decides, so an
    // unknown code with 429 gives rateLimited.
    if (const auto it = kinds.find(*code); it != kinds.end()) return *it;
  }
  // Conflict and the storage kinds cannot be told from a status alone: 409 without a known code
  // ends as server.
  switch (status) {
    case 401: return K::unauthorized;
    case 404: return K::notFound;
    case 429: return K::rateLimited;
    default: return K::server;
  }
}

QString BackupError::toString() const {
  return QStringLiteral("BackupError(%1, code: %2)").arg(backupErrorKindName(kind), code.value_or(QStringLiteral("null")));
}

BackupSnapshotSummary BackupSnapshotSummary::fromJson(const Json& json) {
  // Tested first so that the error names the snapshot itself, not its first required member.
  if (!json.is_object()) wrongType("snapshot");
  BackupSnapshotSummary s;
  s.snapshotId = requiredText(json, "snapshotId");
  s.createdAtEpochMs = requiredNumber(json, "createdAtEpochMs");
  s.deviceId = optionalText(json, "deviceId");
  s.deviceName = optionalText(json, "deviceName");
  s.textBytes = optionalNumber(json, "textBytes");
  s.mediaBytes = optionalNumber(json, "mediaBytes");
  s.mediaCount = optionalNumber(json, "mediaCount");
  return s;
}

BackupSnapshotDetail BackupSnapshotDetail::fromJson(const Json& json) {
  BackupSnapshotDetail d;
  // Assigns only the base part of `d`. It also throws for a value that is not an object before the
  // detail members are read.
  static_cast<BackupSnapshotSummary&>(d) = BackupSnapshotSummary::fromJson(json);
  d.textBlobHash = requiredText(json, "textBlobHash");
  d.mediaHashes = requiredTextList(json, "mediaHashes");
  // Sizes of another type than an object are skipped as if absent, but inside an object each size
  // must be a number or the whole detail is refused.
  if (const Json* sizes = member(json, "mediaSizes"); sizes && sizes->is_object()) {
    for (const auto& [hash, size] : sizes->items()) d.mediaSizes.insert(QString::fromStdString(hash), truncated(size, "mediaSizes"));
  }
  if (const Json* extra = member(json, "extraTextBlobHashes"); extra && !extra->is_null())
    d.extraTextBlobHashes = textList(*extra, "extraTextBlobHashes");
  // No parent stays distinct from a parent with an empty id, which is why this is not read with
  // optionalText().
  if (const Json* parent = member(json, "parentSnapshotId"); parent && !parent->is_null()) {
    if (!parent->is_string()) wrongType("parentSnapshotId");
    d.parentSnapshotId = QString::fromStdString(parent->get<std::string>());
  }
  return d;
}

BackupStatus BackupStatus::fromJson(const Json& json) {
  BackupStatus s;
  s.storageLimitBytes = optionalNumber(json, "storageLimitBytes");
  s.usedBytes = optionalNumber(json, "usedBytes");
  // An absent or null head means that there is none, while a head object with bad members throws
  // out of the whole status.
  if (const Json* head = member(json, "head"); head && head->is_object()) s.head = BackupSnapshotSummary::fromJson(*head);
  return s;
}

BackupCheck BackupCheck::fromJson(const Json& json) {
  BackupCheck c;
  c.missing = requiredTextList(json, "missing");
  c.mediaHeadroomBytes = optionalNumber(json, "mediaHeadroomBytes");
  return c;
}

BackupError backupErrorOf(int status, const QByteArray& body, const QByteArray& retryAfterHeader) {
  // The decoding replaces malformed UTF-8 with U+FFFD, so the parser is given valid text.
  const std::string text = QString::fromUtf8(body).trimmed().toStdString();
  // With exceptions off, a failed parse gives a discarded value. That is no object, so the next
  // line replaces it with an empty one and every lookup below simply finds nothing.
  Json reply = text.empty() ? Json::object() : Json::parse(text, nullptr, false);
  if (!reply.is_object()) reply = Json::object();
  Json error = Json::object();
  if (const Json* e = member(reply, "error"); e && e->is_object()) error = *e;
  std::optional<QString> code;
  if (const Json* c = member(error, "code"); c && c->is_string()) code = QString::fromStdString(c->get<std::string>());
  BackupError out{backupErrorKindFor(code, status), code};
  if (out.kind == BackupErrorKind::conflict) {
    // The head stands beside "error" at the top of the reply, not inside it.
    if (const Json* head = member(reply, "head"); head && head->is_object()) {
      try {
        out.head = BackupSnapshotSummary::fromJson(*head);
      } catch (const BackupReplyError&) {
        // An unreadable head is reported as no head.
      }
    }
  }
  if (out.kind == BackupErrorKind::rateLimited) {
    // The body's number wins over the header.
    if (const Json* wait = member(error, "retryAfterSeconds"); wait && wait->is_number()) {
      out.retryAfterSeconds = truncated(*wait, "retryAfterSeconds");
    } else {
      bool ok = false;
      // Retry-After may also hold an HTTP date. That does not parse as a number, so the wait stays
      // unknown: "30" gives 30, a date gives none.
      const qint64 seconds = retryAfterHeader.trimmed().toLongLong(&ok, 10);
      if (ok) out.retryAfterSeconds = seconds;
    }
  }
  return out;
}

std::optional<QString> checkedBlobName(const QString& name) {
  if (name.size() != 64) return std::nullopt;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    // Compared with ASCII ranges, since Unicode digit tests would also accept digits of other
    // scripts. Folding to lower case afterwards gives both spellings of a name the same result.
    const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    if (!hex) return std::nullopt;
  }
  return name.toLower();
}

}  // namespace tivro
