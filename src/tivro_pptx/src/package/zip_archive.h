#pragma once
// A ZIP archive opened for reading, and the bounded inflation of one entry. The entries'
// data is read raw and inflated here, so every byte delivered passes the budget check.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct zip;

namespace tivro {

struct PptxZipEntry {
  quint64 index = 0;
  QString name;  // as the archive wrote it
  bool isDirectory = false;
  quint64 declaredSize = 0;
  std::optional<quint32> crc32;
  int compression = 0;  // ZIP method number: 0 stored, 8 deflate
  bool encrypted = false;
};

using PptxChunkCallback = std::function<void(const char* data, qsizetype size)>;

class PptxZipArchive {
 public:
  // Both return nullopt when the bytes are no ZIP archive the reader understands.
  static std::optional<PptxZipArchive> openFile(const QString& path);
  static std::optional<PptxZipArchive> openBuffer(QByteArray bytes);

  PptxZipArchive(PptxZipArchive&& other) noexcept;
  PptxZipArchive& operator=(PptxZipArchive&& other) noexcept;
  ~PptxZipArchive();

  void close();
  bool isOpen() const { return archive_ != nullptr || own_ != nullptr; }
  // Entries in directory order; nullopt when the directory cannot be listed, or when it lists
  // more than `maxEntries`, which is reported through `tooMany`.
  std::optional<QList<PptxZipEntry>> entries(qint64 maxEntries, bool* tooMany) const;

  // Streams the inflated bytes of `entry` to `chunk`, in pieces of at most 64 KiB, and stops
  // with PptxEntryTooLargeException at the first piece that goes past `budget` or past the
  // size the entry declared. Corrupt data and unknown methods give PptxFormatException;
  // failures of the file underneath give std::system_error.
  void inflate(const PptxZipEntry& entry, const QString& nameForMessages, qint64 budget,
               const PptxChunkCallback& chunk) const;

 private:
  struct OwnDirectory;
  explicit PptxZipArchive(struct zip* archive, QByteArray buffer, std::shared_ptr<const OwnDirectory> own = {});
  struct zip* archive_ = nullptr;
  QByteArray buffer_;  // backing bytes of an archive opened from memory
  // The directory as read here when libzip refuses an archive other readers open (zip64 sizes
  // kept only in the local headers, or more zip64 fields than the directory marks).
  std::shared_ptr<const OwnDirectory> own_;
  QString path_;
};

}  // namespace tivro
