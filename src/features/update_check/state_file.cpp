/*
 * Turns a small JSON object on disk into optional values and back. A read goes from raw bytes
 * through the stored-JSON parser to a check that the root is an object, and a miss on the way
 * comes out as no state. DataFolderFile asks for the folder on each read and write, then hands
 * over to the plain functions. The text and time readers tell an absent value, which is
 * acceptable, from a wrongly typed one, which is not.
 */
#include "features/update_check/state_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/fs/atomic_file.h"
#include "platform/state/stored_read.h"

namespace tivro {

std::optional<StateJson> readStateFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  // readAll returns whatever arrived before a failure, so the error state is what tells a full
  // read from a partial one.
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  // The state is a cache of the last check: a damaged file is no state (the defaults apply and
  // the next write replaces it), logged once so that the loss is seen.
  StoredRead<StoredJson> read = parseStoredJson(path, QString::fromUtf8(bytes));
  if (read.hasValue() && !read.value().is_object())
    read = StoredRead<StoredJson>::unreadable(path, QString::fromUtf8(bytes), QStringLiteral("not a JSON object"));
  logIfUnreadable(u"stateFile.unreadable", read);
  if (!read.hasValue()) return std::nullopt;
  return std::move(read).value();
}

void writeStateFile(const QString& path, const StateJson& object) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return;
  writeFileAtomically(path, QByteArray::fromStdString(object.dump()));
}

QCoro::Task<QString> DataFolderFile::path() const {
  const QString folder = co_await dataDir_->supportDirectoryPath();
  co_return QDir(folder).filePath(fileName_);
}

QCoro::Task<std::optional<StateJson>> DataFolderFile::read() const {
  const QString file = co_await path();
  co_return readStateFile(file);
}

QCoro::Task<> DataFolderFile::write(StateJson object) const {
  const QString file = co_await path();
  writeStateFile(file, object);
}

std::optional<bool> stateEnabled(const StateJson& object) {
  const auto it = object.find("enabled");
  if (it == object.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

bool readStateText(const StateJson& object, const char* key, std::optional<QString>& out) {
  // Cleared first, so that a value from an earlier call cannot survive an absent or wrongly typed
  // member.
  out.reset();
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = QString::fromStdString(it->get<std::string>());
  return true;
}

bool readStateTime(const StateJson& object, const char* key, std::optional<qint64>& out) {
  out.reset();
  std::optional<QString> text;
  if (!readStateText(object, key, text)) return false;
  if (!text) return true;
  const QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
  if (!time.isValid()) return false;
  out = time.toMSecsSinceEpoch();
  return true;
}

std::string stateTimeText(qint64 epochMs) {
  // Milliseconds are kept: 1500 becomes "1970-01-01T00:00:01.500Z" and reads back as 1500.
  return QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

}  // namespace tivro
