/*
 * Writes and reads ZIP archives through the function table returned by zipLibrary(). On the
 * writing side, entries are only registered with libzip; the commit closes the archive, syncs the
 * temporary file and then moves it over the destination, and a failure at any of these steps goes
 * through discard(). On the reading side, find() produces an entry with its declared sizes, and
 * stream() holds the actual data to them. read() is stream() collecting into memory.
 */
#include "features/data_transfer/data/transfer_archive.h"

#include "features/backup/data/backup_files.h"
#include "platform/modules/zip_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tivro {

namespace {

constexpr qint64 kChunk = 1 << 20;
// Compared with a whole-number quotient: 1,000,999 bytes from 1,000 compressed gives 1000 and
// passes, while 1,001,000 gives 1001 and is refused.
constexpr quint64 kMaxRatio = 1000;

[[noreturn]] void failWrite(const QString& what, const QString& detail) {
  throw std::runtime_error((what + QStringLiteral(": ") + detail).toStdString());
}

QString zipErrorText(zip_t* archive) { return QString::fromUtf8(zipLibrary().error_strerror(zipLibrary().get_error(archive))); }

// fsync works on the file, not on the descriptor that wrote it, so a fresh read-only descriptor is
// enough to flush what libzip wrote.
void syncFile(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) failWrite(QStringLiteral("Cannot write the export file"), QString::fromLocal8Bit(std::strerror(errno)));
  const int synced = ::fsync(fd);
  // Saved before close(), which may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (synced != 0) failWrite(QStringLiteral("Cannot write the export file"), QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

TransferArchiveWriter::TransferArchiveWriter(QString destination) : destination_(std::move(destination)) {
  const QFileInfo info(destination_);
  // For "show.zip" this reserves a hidden name such as ".show.zip.AbCdEf". Staying in the same
  // folder keeps the later replacement within one file system.
  QTemporaryFile reserve(info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
  // Otherwise the file would be deleted when `reserve` goes out of scope, while libzip still needs
  // its path.
  reserve.setAutoRemove(false);
  if (!reserve.open()) failWrite(QStringLiteral("Cannot write in ") + info.absolutePath(), reserve.errorString());
  temporary_ = reserve.fileName();
  reserve.close();
  int error = 0;
  archive_ = zipLibrary().open(QFile::encodeName(temporary_).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive_) {
    // A constructor that throws never runs the destructor, so the reserved file has to be removed
    // here.
    QFile::remove(temporary_);
    zip_error_t e;
    zipLibrary().error_init_with_code(&e, error);
    const QString text = QString::fromUtf8(zipLibrary().error_strerror(&e));
    zipLibrary().error_fini(&e);
    failWrite(QStringLiteral("Cannot start the export file"), text);
  }
}

TransferArchiveWriter::~TransferArchiveWriter() { discard(); }

// Can be called repeatedly, since it clears what it releases. The archive goes first because its
// sources may still point into the buffers in held_. After a successful commit nothing is left for
// it to do.
void TransferArchiveWriter::discard() {
  if (archive_) zipLibrary().discard(archive_);
  archive_ = nullptr;
  if (!temporary_.isEmpty()) QFile::remove(temporary_);
  temporary_.clear();
  held_.clear();
}

void TransferArchiveWriter::add(const QString& entryName, zip_source_t* source, bool fast) {
  if (!source) failWrite(QStringLiteral("Cannot add ") + entryName, zipErrorText(archive_));
  const QByteArray name = entryName.toUtf8();
  // On success the archive takes ownership of the source; on failure it stays with the caller,
  // which is why only the branch below frees it.
  const zip_int64_t index = zipLibrary().file_add(archive_, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zipLibrary().source_free(source);
    failWrite(QStringLiteral("Cannot add ") + entryName, zipErrorText(archive_));
  }
  // Media are mostly compressed already: the fastest level costs little and gains as much.
  if (zipLibrary().set_file_compression(archive_, zip_uint64_t(index), ZIP_CM_DEFLATE, fast ? 1 : 0) != 0)
    failWrite(QStringLiteral("Cannot add ") + entryName, zipErrorText(archive_));
}

void TransferArchiveWriter::addFile(const QString& entryName, const QString& path) {
  add(entryName, zipLibrary().source_file(archive_, QFile::encodeName(path).constData(), 0, 0), true);
}

void TransferArchiveWriter::addBytes(const QString& entryName, QByteArray bytes) {
  auto held = std::make_shared<QByteArray>(std::move(bytes));
  // libzip keeps a pointer to these bytes instead of a copy, and the final 0 below tells it not to
  // free them. They must therefore stay alive and unchanged until the archive is closed or
  // discarded.
  held_.push_back(held);
  add(entryName, zipLibrary().source_buffer(archive_, held->constData(), zip_uint64_t(held->size()), 0), false);
}

void TransferArchiveWriter::commit() {
  // The sources are read and compressed here, so files given to addFile must still exist. A failed
  // close leaves the archive open, so its error text is taken before discard() frees it.
  if (zipLibrary().close(archive_) != 0) {
    const QString text = zipErrorText(archive_);
    discard();
    failWrite(QStringLiteral("Cannot write the export file"), text);
  }
  // A successful close has freed the archive, and clearing the pointer stops discard() from
  // freeing it again.
  archive_ = nullptr;
  try {
    // Synced before the replacement, so that the destination name is not given to data that has
    // yet to reach the disk.
    syncFile(temporary_);
  } catch (...) {
    discard();
    throw;
  }
  try {
    replaceFile(temporary_, destination_);
  } catch (...) {
    discard();
    throw;
  }
  // The temporary name no longer belongs to this writer, and clearing it keeps the destructor from
  // removing anything.
  temporary_.clear();
  held_.clear();
}

std::unique_ptr<TransferArchiveReader> TransferArchiveReader::open(const QString& path) {
  int error = 0;
  zip_t* archive = zipLibrary().open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!archive) return nullptr;
  return std::unique_ptr<TransferArchiveReader>(new TransferArchiveReader(archive));
}

TransferArchiveReader::~TransferArchiveReader() {
  // Discarding closes the archive without writing to it.
  if (archive_) zipLibrary().discard(archive_);
}

std::optional<TransferArchiveEntry> TransferArchiveReader::find(const QString& name) const {
  const QByteArray utf8 = name.toUtf8();
  const zip_int64_t index = zipLibrary().name_locate(archive_, utf8.constData(), ZIP_FL_ENC_UTF_8);
  if (index < 0) return std::nullopt;
  zip_stat_t st;
  zipLibrary().stat_init(&st);
  if (zipLibrary().stat_index(archive_, zip_uint64_t(index), 0, &st) != 0) return std::nullopt;
  TransferArchiveEntry entry;
  entry.index = zip_uint64_t(index);
  // A size the archive does not state becomes 0. stream() then refuses the entry as soon as it
  // yields a byte.
  entry.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
  entry.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
  return entry;
}

void TransferArchiveReader::stream(const TransferArchiveEntry& entry, const QString& name, qint64 limit,
                                   const std::function<void(const char*, qsizetype)>& chunk) const {
  if (entry.size > quint64(limit)) throw TransferEntryUnreadable(name);
  // The zero test comes first to avoid dividing by zero; it also refuses an entry that claims
  // content but no compressed bytes.
  if (entry.size > 0 && (entry.compressedSize == 0 || entry.size / entry.compressedSize > kMaxRatio))
    throw TransferEntryUnreadable(name);
  struct Closer {
    void operator()(zip_file_t* f) const { zipLibrary().fclose(f); }
  };
  std::unique_ptr<zip_file_t, Closer> file(zipLibrary().fopen_index(archive_, entry.index, 0));
  if (!file) throw TransferEntryUnreadable(name);
  QByteArray buffer(kChunk, Qt::Uninitialized);
  quint64 total = 0;
  for (;;) {
    const zip_int64_t n = zipLibrary().fread(file.get(), buffer.data(), zip_uint64_t(buffer.size()));
    if (n < 0) throw TransferEntryUnreadable(name);
    if (n == 0) break;
    total += quint64(n);
    // Tested before the chunk is handed over, so the receiver never gets bytes beyond the declared
    // size. It may already hold earlier chunks when this or a later check throws, and must then
    // drop them.
    if (total > entry.size) throw TransferEntryUnreadable(name);
    chunk(buffer.constData(), qsizetype(n));
  }
  if (total != entry.size) throw TransferEntryUnreadable(name);
}

QByteArray TransferArchiveReader::read(const TransferArchiveEntry& entry, const QString& name, qint64 limit) const {
  QByteArray out;
  // An entry over the limit reserves nothing, so a huge declared size costs no memory before
  // stream() refuses it.
  if (entry.size <= quint64(limit)) out.reserve(qsizetype(entry.size));
  stream(entry, name, limit, [&out](const char* data, qsizetype size) { out.append(data, size); });
  return out;
}

}  // namespace tivro
