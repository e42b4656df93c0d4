#include "tivro_pptx/src/package/zip_archive.h"

#include "tivro_pptx/src/model/pptx_model.h"
#include "platform/modules/zip_library.h"

#include <QFile>
#include <system_error>
#include <zlib.h>

namespace tivro {

namespace {

constexpr qsizetype sliceBytes = 65'536;

[[noreturn]] void throwUnreadable(const QString& name) {
  throw PptxFormatException(name + QStringLiteral(" could not be read."));
}

// Read and seek failures are failures of the file underneath, not of its content.
[[noreturn]] void throwZipError(zip_error_t* error, const QString& name) {
  const int code = zipLibrary().error_code_zip(error);
  if (code == ZIP_ER_READ || code == ZIP_ER_SEEK || code == ZIP_ER_OPEN) {
    const int system = zipLibrary().error_code_system(error);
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
  Inflater() { ready = inflateInit2(&stream, -MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
};

// Counts what is delivered and refuses the first piece that goes past the limit.
class BudgetedSink {
 public:
  BudgetedSink(const QString& name, qint64 limit, const PptxChunkCallback& chunk)
      : name_(name), limit_(limit), chunk_(chunk) {}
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

}  // namespace

PptxZipArchive::PptxZipArchive(struct zip* archive, QByteArray buffer)
    : archive_(archive), buffer_(std::move(buffer)) {}

PptxZipArchive::PptxZipArchive(PptxZipArchive&& other) noexcept
    : archive_(std::exchange(other.archive_, nullptr)), buffer_(std::move(other.buffer_)) {}

PptxZipArchive& PptxZipArchive::operator=(PptxZipArchive&& other) noexcept {
  if (this != &other) {
    close();
    archive_ = std::exchange(other.archive_, nullptr);
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

PptxZipArchive::~PptxZipArchive() { close(); }

void PptxZipArchive::close() {
  if (archive_) zipLibrary().discard(archive_);
  archive_ = nullptr;
}

std::optional<PptxZipArchive> PptxZipArchive::openFile(const QString& path) {
  int error = 0;
  zip_t* archive = zipLibrary().open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!archive) return std::nullopt;
  return PptxZipArchive(archive, {});
}

std::optional<PptxZipArchive> PptxZipArchive::openBuffer(QByteArray bytes) {
  zip_error_t error;
  zipLibrary().error_init(&error);
  // An empty buffer still needs a valid pointer for libzip.
  if (bytes.isEmpty()) bytes.reserve(1);
  zip_source_t* source = zipLibrary().source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
  if (!source) {
    zipLibrary().error_fini(&error);
    return std::nullopt;
  }
  zip_t* archive = zipLibrary().open_from_source(source, ZIP_RDONLY, &error);
  zipLibrary().error_fini(&error);
  if (!archive) {
    zipLibrary().source_free(source);
    return std::nullopt;
  }
  return PptxZipArchive(archive, std::move(bytes));
}

std::optional<QList<PptxZipEntry>> PptxZipArchive::entries(qint64 maxEntries, bool* tooMany) const {
  if (tooMany) *tooMany = false;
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

void PptxZipArchive::inflate(const PptxZipEntry& entry, const QString& name, qint64 budget,
                             const PptxChunkCallback& chunk) const {
  if (!archive_) throwUnreadable(name);
  // An entry that inflates past the size it declared is lying about it; the declared sizes
  // are what the package's total-size check relied on.
  const qint64 limit = entry.declaredSize < quint64(budget) ? qint64(entry.declaredSize) : budget;
  BudgetedSink sink(name, limit, chunk);
  if (entry.encrypted) throwUnreadable(name);
  if (entry.compression != ZIP_CM_STORE && entry.compression != ZIP_CM_DEFLATE)
    throw PptxFormatException(name + QStringLiteral(" uses an unsupported compression."));

  // A fresh raw stream per read: reading the same entry again starts at its beginning.
  ZipFile file(zipLibrary().fopen_index(archive_, entry.index, ZIP_FL_COMPRESSED));
  if (!file) throwZipError(zipLibrary().get_error(archive_), name);

  QByteArray input(sliceBytes, Qt::Uninitialized);
  auto readSlice = [&]() -> qsizetype {
    const zip_int64_t n = zipLibrary().fread(file.get(), input.data(), zip_uint64_t(input.size()));
    if (n < 0) throwZipError(zipLibrary().file_get_error(file.get()), name);
    return qsizetype(n);
  };

  if (entry.compression == ZIP_CM_STORE) {
    for (qsizetype n = readSlice(); n > 0; n = readSlice()) sink.deliver(input.constData(), n);
    return;
  }

  Inflater inflater;
  if (!inflater.ready) throwUnreadable(name);
  QByteArray output(sliceBytes, Qt::Uninitialized);
  bool ended = false;
  for (qsizetype n = readSlice(); n > 0 && !ended; n = ended ? 0 : readSlice()) {
    inflater.stream.next_in = reinterpret_cast<Bytef*>(input.data());
    inflater.stream.avail_in = uInt(n);
    do {
      inflater.stream.next_out = reinterpret_cast<Bytef*>(output.data());
      inflater.stream.avail_out = uInt(output.size());
      const int result = ::inflate(&inflater.stream, Z_NO_FLUSH);
      if (result == Z_STREAM_END) ended = true;
      else if (result != Z_OK && result != Z_BUF_ERROR) throwUnreadable(name);
      sink.deliver(output.constData(), output.size() - qsizetype(inflater.stream.avail_out));
    } while (!ended && inflater.stream.avail_out == 0);
  }
  // Raw data that stops before the end of its DEFLATE stream is damaged.
  if (!ended) throwUnreadable(name);
}

}  // namespace tivro
