#pragma once
// Archives built by the tests: real ones written with libzip, and a hand-written ZIP writer for
// archives that lie about their sizes (which libzip refuses to write).
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace tivro::test {

struct ZipPart {
  QString name;  // written exactly as given (backslashes too)
  QByteArray bytes;
  bool stored = false;  // written without compression
};
// Writes `parts` in order with libzip; a name ending in "/" is a folder entry.
void writeZip(const QString& path, const std::vector<ZipPart>& parts);

// One entry of a hand-written archive. The payload is deflated unless `stored`; the sizes
// and CRC written into the headers can be made to lie.
struct RawZipEntry {
  RawZipEntry(QByteArray name, QByteArray payload, bool stored = false,
              std::optional<quint64> declaredSize = std::nullopt, int method = -1)
      : name(std::move(name)), payload(std::move(payload)), stored(stored), declaredSize(declaredSize),
        method(method) {}
  QByteArray name;
  QByteArray payload;
  bool stored = false;
  std::optional<quint64> declaredSize;  // default: the payload's real size
  int method = -1;                      // default: 0 stored, 8 deflate
};
QByteArray rawZip(const std::vector<RawZipEntry>& entries);

// A zip64 archive as some writers make it: every local header gives its sizes as 0xFFFFFFFF
// with both in a zip64 field, and the directory, with a zip64 end record, either marks its
// sizes 0xFFFFFFFF and keeps them only in the local headers (`sizesOnlyLocal`), or marks only
// the size 0xFFFFFFFF and still stores both sizes in its zip64 field.
QByteArray rawZip64(const std::vector<RawZipEntry>& entries, bool sizesOnlyLocal);
QByteArray deflateRaw(const QByteArray& data);

void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace tivro::test
