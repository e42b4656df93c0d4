#pragma once
// ZIP archives of the workspace export, through libzip. The writer streams files from disk at
// commit into a temporary file beside the destination, which replaces the destination only once
// complete; the reader finds entries by exact name and streams them out, never past the size an
// entry declares.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct zip;
struct zip_source;

namespace tivro {

// An entry that cannot be read: damaged, encrypted, compressed suspiciously well or larger than
// its reader allows.
class TransferEntryUnreadable : public std::runtime_error {
 public:
  explicit TransferEntryUnreadable(const QString& name)
      : std::runtime_error((name + QStringLiteral(" cannot be read.")).toStdString()) {}
};

// Thread affinity: one thread at a time.
class TransferArchiveWriter {
 public:
  // Reserves the temporary file in the destination's folder; throws std::runtime_error when
  // that folder cannot take it.
  explicit TransferArchiveWriter(QString destination);
  ~TransferArchiveWriter();  // without a commit: nothing is left behind
  TransferArchiveWriter(const TransferArchiveWriter&) = delete;
  TransferArchiveWriter& operator=(const TransferArchiveWriter&) = delete;

  // The file is read at commit. An entry of the same name is replaced in its place.
  void addFile(const QString& entryName, const QString& path);
  void addBytes(const QString& entryName, QByteArray bytes);
  // Writes the archive, flushes it to disk and renames it over the destination.
  void commit();

 private:
  void add(const QString& entryName, struct zip_source* source, bool fast);
  void discard();

  QString destination_;
  QString temporary_;
  struct zip* archive_ = nullptr;
  std::vector<std::shared_ptr<QByteArray>> held_;
};

struct TransferArchiveEntry {
  quint64 index = 0;
  quint64 size = 0;
  quint64 compressedSize = 0;
};

// Thread affinity: one thread at a time.
class TransferArchiveReader {
 public:
  // None when the file cannot be opened as a ZIP archive.
  static std::unique_ptr<TransferArchiveReader> open(const QString& path);
  ~TransferArchiveReader();
  TransferArchiveReader(const TransferArchiveReader&) = delete;
  TransferArchiveReader& operator=(const TransferArchiveReader&) = delete;

  std::optional<TransferArchiveEntry> find(const QString& name) const;
  // Hands the entry's bytes over in chunks; throws TransferEntryUnreadable past `limit` bytes, past
  // the declared size, for a ratio over 1000:1, and for damaged data.
  void stream(const TransferArchiveEntry& entry, const QString& name, qint64 limit,
              const std::function<void(const char*, qsizetype)>& chunk) const;
  QByteArray read(const TransferArchiveEntry& entry, const QString& name, qint64 limit) const;

 private:
  explicit TransferArchiveReader(struct zip* archive) : archive_(archive) {}
  struct zip* archive_;
};

}  // namespace tivro
