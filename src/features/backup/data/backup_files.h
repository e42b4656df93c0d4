#pragma once
// File helpers of the cloud backup: SHA-256 of files and bytes (streamed, on a worker), the
// size and floored modification time of a file, and names under both path separators, so that
// paths written on another system give the same last component and extension here.
#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace tivro {

// A local file could not be read, written, created or renamed.
class FileSystemError : public std::runtime_error {
 public:
  explicit FileSystemError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Lower-case hex SHA-256 of the file's bytes, read in chunks on a worker. Throws
// FileSystemError for a missing or unreadable file.
QCoro::Task<QString> sha256OfFile(QString path);
// The same on the calling thread.
QString sha256OfFileNow(const QString& path);
// Lower-case hex SHA-256 of the bytes, on the calling thread.
QString sha256HexNow(const QByteArray& bytes);

struct FileStamp {
  qint64 size = 0;
  qint64 mtimeMs = 0;  // epoch milliseconds, floored
  bool operator==(const FileStamp&) const = default;
};
// Size and modification time of a regular file; none when there is none at the path.
std::optional<FileStamp> fileStamp(const QString& path);
// Throws FileSystemError when there is no regular file at the path.
FileStamp requireFileStamp(const QString& path);
bool isRegularFile(const QString& path);

// The last component of a path, with "/" and "\" both separators.
QString lastPathComponent(const QString& path);
// From the last point of the last component, point included; empty when the component has no
// point or only a leading one.
QString pathExtension(const QString& path);
// The last component without its extension.
QString pathStem(const QString& path);

// Renames `from` over `to`, replacing it atomically. Throws FileSystemError.
void replaceFile(const QString& from, const QString& to);

}  // namespace tivro
