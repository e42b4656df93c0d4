#pragma once
// The one text form of a JSON value that equal documents share, so that equal libraries give
// equal blob ids on every pass and computer: members sorted by UTF-16 code units, no spaces,
// only the escapes JSON requires, integers plain, reals in their shortest form (2.0 stays a
// real; 1e+21 and 1e-7 in exponent form); and its gzip form, deflated with fixed settings
// behind a fixed header.
#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/async/worker_stop.h"

namespace tivro {

// A snapshot or bundle blob that cannot be read.
class SnapshotFormatError : public std::runtime_error {
 public:
  explicit SnapshotFormatError(const std::string& message) : std::runtime_error(message) {}
};

std::string canonicalJson(const nlohmann::ordered_json& value);
// Throws std::runtime_error for a value with NaN or infinity. A `stop` is checked between
// megabytes: OperationCancelled once it is stopped.
QByteArray gzipCanonicalJson(const nlohmann::ordered_json& value, const WorkerStop* stop = nullptr);

struct GzipBlob {
  QByteArray bytes;
  QString sha256;  // blob id: of the compressed bytes
  bool operator==(const GzipBlob&) const = default;
};
GzipBlob gzipAndHash(const nlohmann::ordered_json& value, const WorkerStop* stop = nullptr);

// Inflates one gzip member, refusing more than `limit` bytes of output; throws
// std::runtime_error with zlib's reason; a `stop` as for gzipCanonicalJson.
QByteArray gunzip(const QByteArray& bytes, qint64 limit, const WorkerStop* stop = nullptr);
// Throws SnapshotFormatError at the first malformed sequence.
void requireUtf8(const QByteArray& bytes);

}  // namespace tivro
