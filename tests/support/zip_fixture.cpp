/*
 * Writes ZIP archives for tests in two ways: through libzip into a file, and byte by byte into
 * memory. The handwritten builders fill two buffers side by side, one with the local headers and
 * data, one with the central directory, then append the directory and the end records. Offsets are
 * therefore taken from the output's size just before the thing they point to is appended.
 * Functions that write to disk throw std::runtime_error on failure, while the in-memory builders
 * return the bytes.
 */
#include "support/zip_fixture.h"

#include <QFile>
#include <stdexcept>
#include <zip.h>
#include <zlib.h>

namespace tivro::test {

// Nothing reaches the disk before zip_close, so the error paths in the loop discard the archive
// instead of closing it.
void writeZip(const QString& path, const std::vector<ZipPart>& parts) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("cannot create the test archive");
  for (const ZipPart& part : parts) {
    if (part.name.endsWith(QLatin1Char('/'))) {
      // A folder entry has no data, so the part's bytes and `stored` are ignored for it.
      if (zip_dir_add(archive, part.name.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot add a test folder");
      }
      continue;
    }
    // libzip copies nothing until zip_close, so the bytes stay owned by the caller.
    zip_source_t* source = zip_source_buffer(archive, part.bytes.constData(), zip_uint64_t(part.bytes.size()), 0);
    const zip_int64_t index = zip_file_add(archive, part.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // libzip takes over the source only when the entry was added, so after a failure it must be
      // freed here.
      zip_source_free(source);
      zip_discard(archive);
      throw std::runtime_error("cannot add a test entry");
    }
    zip_set_file_compression(archive, zip_uint64_t(index), part.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write the test archive");
}

QByteArray deflateRaw(const QByteArray& data) {
  z_stream stream{};
  // Negative window bits give a bare deflate stream without the zlib header and checksum, which is
  // the form ZIP entries hold.
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  // deflateBound is the worst case for this input, so one call with Z_FINISH has room for
  // everything. The array is cut to the real length afterwards.
  QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  stream.avail_in = uInt(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(qsizetype(stream.total_out));
  deflateEnd(&stream);
  return out;
}

namespace {

// ZIP numbers are little-endian: 0x1234 is written as 34 12.
void put16(QByteArray& out, quint32 v) {
  out.append(char(v & 0xFF));
  out.append(char((v >> 8) & 0xFF));
}
// The low half goes first, so 0x04034b50 becomes 50 4B 03 04, the "PK" mark of a local header.
void put32(QByteArray& out, quint32 v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

QByteArray rawZip(const std::vector<RawZipEntry>& entries) {
  QByteArray out;
  QByteArray directory;
  for (const RawZipEntry& e : entries) {
    const QByteArray data = e.stored ? e.payload : deflateRaw(e.payload);
    // A method given by the entry goes into the headers only. The data is still stored or deflated
    // as `stored` says, so the two can disagree.
    const quint32 method = e.method >= 0 ? quint32(e.method) : (e.stored ? 0u : 8u);
    // ZIP defines the CRC over the uncompressed bytes, so the payload is used here and not `data`.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(e.payload.constData()), uInt(e.payload.size())));
    // Only the uncompressed size can be replaced. The compressed size stays true, so a reader
    // still finds the next entry.
    const quint32 size = quint32(e.declaredSize.value_or(quint64(e.payload.size())));
    // A local header takes 30 bytes, so after an entry named "a" with 3 stored bytes the next one
    // starts at 30 + 1 + 3 = 34.
    const quint32 offset = quint32(out.size());
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, 0);
    put16(out, method);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, crc);
    put32(out, quint32(data.size()));
    put32(out, size);
    put16(out, quint32(e.name.size()));
    put16(out, 0);
    out += e.name;
    out += data;

    // The directory record repeats method, CRC and sizes from the local header, so a declared size
    // is the same in both places.
    put32(directory, 0x02014b50);
    put16(directory, 20);
    put16(directory, 20);
    put16(directory, 0);
    put16(directory, method);
    put16(directory, 0);
    put16(directory, 0x21);
    put32(directory, crc);
    put32(directory, quint32(data.size()));
    put32(directory, size);
    put16(directory, quint32(e.name.size()));
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, offset);
    directory += e.name;
  }
  const quint32 directoryOffset = quint32(out.size());
  out += directory;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, quint32(entries.size()));
  put16(out, quint32(entries.size()));
  put32(out, quint32(directory.size()));
  put32(out, directoryOffset);
  put16(out, 0);
  return out;
}

// An entry's declaredSize and method aren't used here, so these archives always give real sizes.
QByteArray rawZip64(const std::vector<RawZipEntry>& entries, bool sizesOnlyLocal) {
  const auto put64 = [](QByteArray& out, quint64 v) {
    put32(out, quint32(v & 0xFFFFFFFFu));
    put32(out, quint32(v >> 32));
  };
  QByteArray out;
  QByteArray directory;
  for (const RawZipEntry& e : entries) {
    const QByteArray data = e.stored ? e.payload : deflateRaw(e.payload);
    const quint32 method = e.stored ? 0u : 8u;
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(e.payload.constData()), uInt(e.payload.size())));
    const quint64 offset = quint64(out.size());
    put32(out, 0x04034b50);
    put16(out, 45);
    put16(out, 0);
    put16(out, method);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, crc);
    put32(out, 0xFFFFFFFFu);
    put32(out, 0xFFFFFFFFu);
    put16(out, quint32(e.name.size()));
    // The zip64 field takes 20 bytes: 2 for its id, 2 for its length and 8 for each size, the
    // uncompressed one first.
    put16(out, 20);
    out += e.name;
    put16(out, 1);
    put16(out, 16);
    put64(out, quint64(e.payload.size()));
    put64(out, quint64(data.size()));
    out += data;

    // Left empty for sizesOnlyLocal, so the directory then marks both sizes without giving them
    // anywhere.
    QByteArray extra;
    if (!sizesOnlyLocal) {
      put16(extra, 1);
      put16(extra, 16);
      put64(extra, quint64(e.payload.size()));
      put64(extra, quint64(data.size()));
    }
    put32(directory, 0x02014b50);
    put16(directory, 45);
    put16(directory, 45);
    put16(directory, 0);
    put16(directory, method);
    put16(directory, 0);
    put16(directory, 0x21);
    put32(directory, crc);
    put32(directory, sizesOnlyLocal ? 0xFFFFFFFFu : quint32(data.size()));
    put32(directory, 0xFFFFFFFFu);
    put16(directory, quint32(e.name.size()));
    put16(directory, quint32(extra.size()));
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, quint32(offset));
    directory += e.name;
    directory += extra;
  }
  const quint64 directoryOffset = quint64(out.size());
  out += directory;
  // The locator below needs the place of the zip64 end record, so it is noted before the record is
  // written.
  const quint64 record = quint64(out.size());
  put32(out, 0x06064b50);
  // The record's length leaves out its signature and this field itself: 56 - 12 = 44.
  put64(out, 44);
  put16(out, 45);
  put16(out, 45);
  put32(out, 0);
  put32(out, 0);
  put64(out, entries.size());
  put64(out, entries.size());
  put64(out, quint64(directory.size()));
  put64(out, directoryOffset);
  // The locator lets a reader that starts from the end of the file find the zip64 end record.
  put32(out, 0x07064b50);
  put32(out, 0);
  put64(out, record);
  put32(out, 1);
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  // Counts, size and offset at their highest values send the reader to the zip64 record for the
  // real ones.
  put16(out, 0xFFFF);
  put16(out, 0xFFFF);
  put32(out, 0xFFFFFFFFu);
  put32(out, 0xFFFFFFFFu);
  put16(out, 0);
  return out;
}

// A write that stores fewer bytes than given throws just as a failed open does.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write a test file");
}

}  // namespace tivro::test
