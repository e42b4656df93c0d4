/*
 * Lists the entries of a ZIP archive and streams their content in bounded pieces. libzip is tried
 * first; when it refuses an archive, OwnDirectory reads the central directory itself, and own_
 * then stands in for the libzip handle. entries() gives out an index per entry that inflate()
 * later uses to find the data in whichever source is active. Both sources feed compressed slices
 * into one decoding path, where BudgetedSink limits what reaches the callback. Failures of the
 * underlying file become system_error, bad content becomes PptxFormatException.
 */
#include "tivro_pptx/src/package/zip_archive.h"

#include "tivro_pptx/src/model/pptx_model.h"
#include "platform/modules/zip_library.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <system_error>
#include <zlib.h>

namespace tivro {

namespace {

// Size of both the input and the output buffer in inflate, so its memory use does not grow with
// the entry.
constexpr qsizetype sliceBytes = 65'536;

[[noreturn]] void throwUnreadable(const QString& name) {
  throw PptxFormatException(name + QStringLiteral(" could not be read."));
}

// Read and seek failures are failures of the file underneath, not of its content.
[[noreturn]] void throwZipError(zip_error_t* error, const QString& name) {
  const int code = zipLibrary().error_code_zip(error);
  if (code == ZIP_ER_READ || code == ZIP_ER_SEEK || code == ZIP_ER_OPEN) {
    const int system = zipLibrary().error_code_system(error);
    // libzip may have no system code to give; EIO keeps the exception from carrying 0, which means
    // success.
    throw std::system_error(system ? system : EIO, std::generic_category(),
                            (name + QStringLiteral(": ") + QString::fromUtf8(zipLibrary().error_strerror(error)))
                                .toStdString());
  }
  throwUnreadable(name);
}

struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zipLibrary().fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

struct Inflater {
  z_stream stream{};
  bool ready = false;
  // Negative window bits select raw DEFLATE: ZIP entries have no zlib header or trailer.
  Inflater() { ready = inflateInit2(&stream, -MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
  // zlib's internal state points back to its z_stream, so a copy at another address would not
  // work.
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
};

// Counts what is delivered and refuses the first piece that goes past the limit.
class BudgetedSink {
 public:
  // Name and callback are held by reference, so both must outlive the sink.
  BudgetedSink(const QString& name, qint64 limit, const PptxChunkCallback& chunk)
      : name_(name), limit_(limit), chunk_(chunk) {}
  // Counts before passing on. With a limit of 100, pieces of 60 and 50 deliver the 60 and then
  // throw at 110, so the receiver may already hold partial data when the exception comes.
  void deliver(const char* data, qsizetype size) {
    if (size <= 0) return;
    count_ += size;
    if (count_ > limit_) throw PptxEntryTooLargeException(name_, limit_);
    chunk_(data, size);
  }

 private:
  const QString& name_;
  qint64 limit_;
  const PptxChunkCallback& chunk_;
  qint64 count_ = 0;
};

constexpr quint32 kMax32 = 0xFFFFFFFFu;
constexpr qint64 kMaxOwnDirectoryBytes = 64 * 1024 * 1024;

// These work on unaligned addresses but check no bounds; callers make sure that the bytes are
// there.
quint16 le16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 le32(const char* p) { return qFromLittleEndian<quint32>(p); }
quint64 le64(const char* p) { return qFromLittleEndian<quint64>(p); }

// A short read counts as failure, so on success `out` holds exactly `size` bytes. Offsets above
// the signed range arrive here as negative numbers after the cast and are refused.
bool readAt(QIODevice& device, qint64 offset, qint64 size, QByteArray& out) {
  if (offset < 0 || size < 0 || !device.seek(offset)) return false;
  out = device.read(size);
  return out.size() == size;
}

// The values of the zip64 field among `extra`'s fields, in their stored order.
QList<quint64> zip64Values(QByteArrayView extra) {
  QList<quint64> values;
  // Each field is a 2-byte id, a 2-byte size and then its data. A field of id 1 and size 16 yields
  // two values; one that claims more bytes than remain ends the scan.
  for (qsizetype at = 0; at + 4 <= extra.size();) {
    const quint16 id = le16(extra.data() + at);
    const quint16 size = le16(extra.data() + at + 2);
    if (at + 4 + size > extra.size()) break;
    if (id == 0x0001) {
      for (qsizetype v = 0; v + 8 <= size; v += 8) values << le64(extra.data() + at + 4 + v);
      break;
    }
    at += 4 + size;
  }
  return values;
}

// A 32-bit size or offset, or, where it is marked 0xFFFFFFFF, the next of its zip64 values.
struct Zip64Widener {
  QList<quint64> values;
  qsizetype next = 0;
  std::optional<quint64> operator()(quint32 value) {
    if (value != kMax32) return value;
    if (next < values.size()) return values[next++];
    return std::nullopt;
  }
};

}  // namespace

// A directory read without libzip. It is shared as const and keeps, beside each public entry,
// where its data starts and how many bytes it takes.
struct PptxZipArchive::OwnDirectory {
  struct Entry {
    PptxZipEntry entry;
    quint64 dataOffset = 0;
    quint64 compressedSize = 0;
  };
  QList<Entry> entries;

  // Each field the directory marks 0xFFFFFFFF takes the next zip64 value of its entry, and,
  // where the directory has none, the local header's.
  static std::shared_ptr<const OwnDirectory> read(QIODevice& device) {
    const qint64 fileSize = device.size();
    QByteArray tail;
    // The end record has 22 fixed bytes and a comment of at most 65,535, so it must begin within
    // this tail.
    const qint64 tailSize = std::min<qint64>(fileSize, 22 + 65535);
    if (!readAt(device, fileSize - tailSize, tailSize, tail)) return nullptr;
    qsizetype eocd = -1;
    // Runs backwards to take the last signature in the file. A tail shorter than 22 bytes starts
    // below zero and skips the loop.
    for (qsizetype at = tail.size() - 22; at >= 0; --at) {
      if (le32(tail.constData() + at) == 0x06054b50u) {
        eocd = at;
        break;
      }
    }
    if (eocd < 0) return nullptr;
    const qint64 eocdOffset = fileSize - tailSize + eocd;
    quint64 count = le16(tail.constData() + eocd + 10);
    quint64 directorySize = le32(tail.constData() + eocd + 12);
    quint64 directoryOffset = le32(tail.constData() + eocd + 16);
    QByteArray locator;
    // A zip64 locator, if there is one, fills the 20 bytes right before the end record and holds
    // the offset of the zip64 record, whose 64-bit values replace all three read above.
    if (eocdOffset >= 20 && readAt(device, eocdOffset - 20, 20, locator) && le32(locator.constData()) == 0x07064b50u) {
      QByteArray record;
      if (!readAt(device, qint64(le64(locator.constData() + 8)), 56, record) || le32(record.constData()) != 0x06064b50u)
        return nullptr;
      count = le64(record.constData() + 32);
      directorySize = le64(record.constData() + 40);
      directoryOffset = le64(record.constData() + 48);
    }
    // Tested before anything is allocated. directorySize is compared with fileSize first, so the
    // subtraction can't wrap. Each entry needs at least 46 bytes, so a directory of 460 bytes
    // can't hold more than 10.
    if (directorySize > quint64(kMaxOwnDirectoryBytes) || directorySize > quint64(fileSize) ||
        directoryOffset > quint64(fileSize) - directorySize ||
        count > directorySize / 46)
      return nullptr;
    QByteArray directory;
    if (!readAt(device, qint64(directoryOffset), qint64(directorySize), directory)) return nullptr;

    auto own = std::make_shared<OwnDirectory>();
    qsizetype at = 0;
    for (quint64 i = 0; i < count; ++i) {
      if (at + 46 > directory.size()) return nullptr;
      const char* h = directory.constData() + at;
      if (le32(h) != 0x02014b50u) return nullptr;
      const quint16 flags = le16(h + 8);
      const quint16 nameLength = le16(h + 28), extraLength = le16(h + 30), commentLength = le16(h + 32);
      // Name, extra field and comment follow the fixed 46 bytes; this check makes the reads from
      // them below stay inside the directory.
      if (at + 46 + nameLength + extraLength + commentLength > directory.size()) return nullptr;
      const QByteArray name = directory.mid(at + 46, nameLength);
      Zip64Widener widened{zip64Values(QByteArrayView(h + 46 + nameLength, extraLength))};
      // Size, compressed size, offset is the order in which zip64 stores them, not the order of
      // the header fields, so these three lines must not be swapped.
      std::optional<quint64> size = widened(le32(h + 24));
      std::optional<quint64> compressed = widened(le32(h + 20));
      const std::optional<quint64> offset = widened(le32(h + 42));
      if (!offset) return nullptr;
      QByteArray local;
      // Seeking to the local header also proves that the offset lies within the file, which keeps
      // the additions to it below from overflowing.
      if (!readAt(device, qint64(*offset), 30, local) || le32(local.constData()) != 0x04034b50u) return nullptr;
      // The local name and extra lengths may differ from those in the directory, so the start of
      // the data has to be worked out from the local ones.
      const quint16 localName = le16(local.constData() + 26), localExtra = le16(local.constData() + 28);
      if (!size || !compressed) {
        QByteArray extra;
        if (!readAt(device, qint64(*offset) + 30 + localName, localExtra, extra)) return nullptr;
        Zip64Widener fromLocal{zip64Values(extra)};
        // Both local values are fetched even if just one is needed, since skipping the first would
        // hand its zip64 value to the second.
        const std::optional<quint64> localSize = fromLocal(le32(local.constData() + 22));
        const std::optional<quint64> localCompressed = fromLocal(le32(local.constData() + 18));
        if (!size) size = localSize;
        if (!compressed) compressed = localCompressed;
        if (!size || !compressed) return nullptr;
      }
      Entry entry;
      // An offset of 1000 with a 20-byte name and 28 bytes of extra field puts the data at 1078.
      entry.dataOffset = *offset + 30 + localName + localExtra;
      entry.compressedSize = *compressed;
      // Compares against what is left after dataOffset rather than adding the two, as the sum
      // could wrap.
      if (entry.dataOffset > quint64(fileSize) || entry.compressedSize > quint64(fileSize) - entry.dataOffset) return nullptr;
      // Must equal the position in `entries`, because inflate uses it as a subscript.
      entry.entry.index = i;
      entry.entry.name = QString::fromUtf8(name);
      entry.entry.isDirectory = entry.entry.name.endsWith(u'/') || entry.entry.name.endsWith(u'\\');
      entry.entry.declaredSize = *size;
      entry.entry.crc32 = le32(h + 16);
      entry.entry.compression = le16(h + 10);
      // Bit 0 of the general purpose flags marks an encrypted entry.
      entry.entry.encrypted = (flags & 1) != 0;
      own->entries.push_back(std::move(entry));
      at += 46 + nameLength + extraLength + commentLength;
    }
    return own;
  }
};

PptxZipArchive::PptxZipArchive(struct zip* archive, QByteArray buffer, std::shared_ptr<const OwnDirectory> own)
    : archive_(archive), buffer_(std::move(buffer)), own_(std::move(own)) {}

// The source gives up its handle, so its destructor doesn't discard an archive now owned here.
// Moving the QByteArray keeps its data at the same address, which a libzip source made from it
// relies on.
PptxZipArchive::PptxZipArchive(PptxZipArchive&& other) noexcept
    : archive_(std::exchange(other.archive_, nullptr)),
      buffer_(std::move(other.buffer_)),
      own_(std::move(other.own_)),
      path_(std::move(other.path_)) {}

PptxZipArchive& PptxZipArchive::operator=(PptxZipArchive&& other) noexcept {
  if (this != &other) {
    // The old archive may still read from the old buffer_, so it has to be closed before the
    // buffer is replaced.
    close();
    archive_ = std::exchange(other.archive_, nullptr);
    buffer_ = std::move(other.buffer_);
    own_ = std::move(other.own_);
    path_ = std::move(other.path_);
  }
  return *this;
}

PptxZipArchive::~PptxZipArchive() { close(); }

// May be called repeatedly, and the destructor calls it again. discard drops the handle without
// writing anything back.
void PptxZipArchive::close() {
  if (archive_) zipLibrary().discard(archive_);
  archive_ = nullptr;
  own_.reset();
}

// Nullopt covers a file that can't be opened as well as one that neither reader understands.
std::optional<PptxZipArchive> PptxZipArchive::openFile(const QString& path) {
  int error = 0;
  zip_t* archive = zipLibrary().open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (archive) return PptxZipArchive(archive, {});
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  std::shared_ptr<const OwnDirectory> own = OwnDirectory::read(file);
  if (!own) return std::nullopt;
  PptxZipArchive opened(nullptr, {}, std::move(own));
  // inflate opens the file anew for each read in this case, so it has to stay in place as long as
  // the archive is used.
  opened.path_ = path;
  return opened;
}

std::optional<PptxZipArchive> PptxZipArchive::openBuffer(QByteArray bytes) {
  zip_error_t error;
  zipLibrary().error_init(&error);
  // An empty buffer still needs a valid pointer for libzip.
  if (bytes.isEmpty()) bytes.reserve(1);
  // The 0 tells libzip not to free the bytes: they stay owned by the QByteArray, which must live
  // as long as the archive.
  zip_source_t* source = zipLibrary().source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
  if (!source) {
    zipLibrary().error_fini(&error);
    return std::nullopt;
  }
  zip_t* archive = zipLibrary().open_from_source(source, ZIP_RDONLY, &error);
  zipLibrary().error_fini(&error);
  if (archive) return PptxZipArchive(archive, std::move(bytes));
  // libzip takes over the source only when opening succeeds; after a failure it must be freed
  // here.
  zipLibrary().source_free(source);
  QBuffer device(&bytes);
  if (!device.open(QIODevice::ReadOnly)) return std::nullopt;
  std::shared_ptr<const OwnDirectory> own = OwnDirectory::read(device);
  device.close();
  if (!own) return std::nullopt;
  // path_ stays empty, which is how inflate knows to read from buffer_.
  return PptxZipArchive(nullptr, std::move(bytes), std::move(own));
}

// Nullopt has two causes; `tooMany`, when given, tells them apart. The count is checked before any
// list is built.
std::optional<QList<PptxZipEntry>> PptxZipArchive::entries(qint64 maxEntries, bool* tooMany) const {
  if (tooMany) *tooMany = false;
  if (own_) {
    if (own_->entries.size() > maxEntries) {
      if (tooMany) *tooMany = true;
      return std::nullopt;
    }
    QList<PptxZipEntry> out;
    out.reserve(own_->entries.size());
    for (const OwnDirectory::Entry& entry : own_->entries) out.push_back(entry.entry);
    return out;
  }
  if (!archive_) return std::nullopt;
  const zip_int64_t count = zipLibrary().get_num_entries(archive_, 0);
  if (count < 0) return std::nullopt;
  if (count > maxEntries) {
    if (tooMany) *tooMany = true;
    return std::nullopt;
  }
  QList<PptxZipEntry> out;
  out.reserve(qsizetype(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    // libzip fills in only the fields named in `valid`, so each is tested before use. An unknown
    // size becomes 0, and a single entry that can't be queried fails the whole listing.
    zip_stat_t st;
    zipLibrary().stat_init(&st);
    if (zipLibrary().stat_index(archive_, zip_uint64_t(i), 0, &st) != 0) return std::nullopt;
    PptxZipEntry entry;
    entry.index = zip_uint64_t(i);
    entry.name = (st.valid & ZIP_STAT_NAME) && st.name ? QString::fromUtf8(st.name) : QString();
    entry.isDirectory = entry.name.endsWith(u'/') || entry.name.endsWith(u'\\');
    entry.declaredSize = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    if (st.valid & ZIP_STAT_CRC) entry.crc32 = st.crc;
    entry.compression = (st.valid & ZIP_STAT_COMP_METHOD) ? int(st.comp_method) : ZIP_CM_STORE;
    entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    out.push_back(std::move(entry));
  }
  return out;
}

// Sends the entry's bytes to `chunk` in order, in pieces of at most sliceBytes. Exceptions from
// the callback pass through, and the stream objects clean up after themselves. What was delivered
// before an exception is the caller's to discard.
void PptxZipArchive::inflate(const PptxZipEntry& entry, const QString& name, qint64 budget,
                             const PptxChunkCallback& chunk) const {
  if (!isOpen()) throwUnreadable(name);
  // An entry that inflates past the size it declared is lying about it; the declared sizes
  // are what the package's total-size check relied on.
  const qint64 limit = entry.declaredSize < quint64(budget) ? qint64(entry.declaredSize) : budget;
  BudgetedSink sink(name, limit, chunk);
  if (entry.encrypted) throwUnreadable(name);
  if (entry.compression != ZIP_CM_STORE && entry.compression != ZIP_CM_DEFLATE)
    throw PptxFormatException(name + QStringLiteral(" uses an unsupported compression."));

  QByteArray input(sliceBytes, Qt::Uninitialized);
  // Returns the next slice of compressed data in `input`, or 0 at the end. Both versions capture
  // locals by reference, so it must not outlive this call.
  std::function<qsizetype()> readSlice;
  // A fresh raw stream per read: reading the same entry again starts at its beginning.
  ZipFile file;
  std::unique_ptr<QIODevice> device;
  quint64 remaining = 0;
  if (own_) {
    // Guards against an entry that was listed by another archive.
    if (entry.index >= quint64(own_->entries.size())) throwUnreadable(name);
    const OwnDirectory::Entry& own = own_->entries[qsizetype(entry.index)];
    // QBuffer wants a non-const pointer, but opening it read-only leaves buffer_ unchanged.
    if (path_.isEmpty()) device = std::make_unique<QBuffer>(const_cast<QByteArray*>(&buffer_));
    else device = std::make_unique<QFile>(path_);
    if (!device->open(QIODevice::ReadOnly) || !device->seek(qint64(own.dataOffset)))
      throw std::system_error(EIO, std::generic_category(), (name + QStringLiteral(": ") + device->errorString()).toStdString());
    remaining = own.compressedSize;
    readSlice = [&]() -> qsizetype {
      // Capped by `remaining` so that the read stops at the end of this entry and does not run
      // into the next header; at 0 it reads nothing and ends the loop.
      const qint64 n = device->read(input.data(), qint64(std::min<quint64>(remaining, quint64(input.size()))));
      if (n < 0)
        throw std::system_error(EIO, std::generic_category(), (name + QStringLiteral(": ") + device->errorString()).toStdString());
      remaining -= quint64(n);
      return qsizetype(n);
    };
  } else {
    // ZIP_FL_COMPRESSED makes libzip hand out the bytes as stored, so decoding and budget work the
    // same as for the own directory.
    file.reset(zipLibrary().fopen_index(archive_, entry.index, ZIP_FL_COMPRESSED));
    if (!file) throwZipError(zipLibrary().get_error(archive_), name);
    readSlice = [&]() -> qsizetype {
      const zip_int64_t n = zipLibrary().fread(file.get(), input.data(), zip_uint64_t(input.size()));
      if (n < 0) throwZipError(zipLibrary().file_get_error(file.get()), name);
      return qsizetype(n);
    };
  }

  if (entry.compression == ZIP_CM_STORE) {
    for (qsizetype n = readSlice(); n > 0; n = readSlice()) sink.deliver(input.constData(), n);
    return;
  }

  Inflater inflater;
  if (!inflater.ready) throwUnreadable(name);
  QByteArray output(sliceBytes, Qt::Uninitialized);
  bool ended = false;
  // Stops at the end of the stream or of the input, whichever comes first; bytes after the
  // stream's end are ignored.
  for (qsizetype n = readSlice(); n > 0 && !ended; n = ended ? 0 : readSlice()) {
    inflater.stream.next_in = reinterpret_cast<Bytef*>(input.data());
    inflater.stream.avail_in = uInt(n);
    // A full output buffer means that more may be waiting for the same input. A slice that expands
    // to 150,000 bytes takes three rounds: 65,536, 65,536 and 18,928.
    do {
      inflater.stream.next_out = reinterpret_cast<Bytef*>(output.data());
      inflater.stream.avail_out = uInt(output.size());
      const int result = ::inflate(&inflater.stream, Z_NO_FLUSH);
      // Z_BUF_ERROR only says that no progress was possible, as when the previous round filled the
      // output exactly; more input may follow, so it is not treated as damage.
      if (result == Z_STREAM_END) ended = true;
      else if (result != Z_OK && result != Z_BUF_ERROR) throwUnreadable(name);
      sink.deliver(output.constData(), output.size() - qsizetype(inflater.stream.avail_out));
    } while (!ended && inflater.stream.avail_out == 0);
  }
  // Raw data that stops before the end of its DEFLATE stream is damaged.
  if (!ended) throwUnreadable(name);
}

}  // namespace tivro
