#include "platform/sql/sqlite_journal.h"

#include <QFile>

#include <cstdint>
#include <cstring>
#include <optional>

namespace tivro {

namespace {

constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr qsizetype kJournalHeaderBytes = 28;
constexpr qsizetype kDatabaseHeaderBytes = 100;

quint32 bigEndian32(const QByteArray& bytes, qsizetype at) {
  const auto byte = [&](qsizetype i) { return quint32(static_cast<unsigned char>(bytes[at + i])); };
  return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

bool powerOfTwoWithin(quint32 value, quint32 low, quint32 high) {
  return value >= low && value <= high && (value & (value - 1)) == 0;
}

// The page size a database header names (1 stands for 65536).
quint32 databasePageSize(const QByteArray& header) {
  const quint32 size = (quint32(static_cast<unsigned char>(header[16])) << 8) | static_cast<unsigned char>(header[17]);
  return size == 1 ? 65536u : size;
}

// SQLite's record checksum: the nonce plus every 200th byte of the page, from the end.
quint32 recordChecksum(const QByteArray& journal, qsizetype pageAt, quint32 pageSize, quint32 nonce) {
  quint32 sum = nonce;
  for (qint64 i = qint64(pageSize) - 200; i > 0; i -= 200) sum += static_cast<unsigned char>(journal[pageAt + i]);
  return sum;
}

}  // namespace

bool journalFitsFile(const QString& filePath, const QString& journalPath) {
  QFile file(filePath);
  QFile journalFile(journalPath);
  if (!file.open(QIODevice::ReadOnly) || !journalFile.open(QIODevice::ReadOnly)) return false;
  const QByteArray header = file.read(kDatabaseHeaderBytes);
  const QByteArray journal = journalFile.readAll();
  // SQLite takes a journal that is empty or starts with a zero byte for no journal at all.
  if (journal.isEmpty() || journal[0] == '\0') return true;
  if (header.size() < kDatabaseHeaderBytes || journal.size() < kJournalHeaderBytes) return false;
  const quint32 pageSize = databasePageSize(header);
  const quint32 fileCounter = bigEndian32(header, 24);
  const quint32 fileSizeInHeader = bigEndian32(header, 28);

  std::optional<quint32> pageOneCounter;
  std::optional<quint32> initialSize;
  bool anyRecord = false;
  bool anyHeader = false;
  qsizetype at = 0;
  // Each segment: a header padded to the sector size, then its records.
  while (at + kJournalHeaderBytes <= journal.size() &&
         std::memcmp(journal.constData() + at, kJournalMagic, sizeof kJournalMagic) == 0) {
    anyHeader = true;
    const quint32 records = bigEndian32(journal, at + 8);
    const quint32 nonce = bigEndian32(journal, at + 12);
    const quint32 sectorSize = bigEndian32(journal, at + 20);
    if (!initialSize) initialSize = bigEndian32(journal, at + 16);
    if (bigEndian32(journal, at + 24) != pageSize || !powerOfTwoWithin(sectorSize, 32, 65536)) return false;
    // A hot journal's segment that says no records has nothing SQLite would apply.
    if (records == 0) break;
    const qsizetype recordBytes = qsizetype(pageSize) + 8;
    qsizetype record = at + sectorSize;
    const quint32 count = records == 0xffffffffu ? quint32((journal.size() - record) / recordBytes) : records;
    for (quint32 n = 0; n < count; ++n, record += recordBytes) {
      if (record + recordBytes > journal.size()) break;
      const quint32 page = bigEndian32(journal, record);
      const bool checksumFits =
          bigEndian32(journal, record + 4 + pageSize) == recordChecksum(journal, record + 4, pageSize, nonce);
      if (page == 0 || !checksumFits) {
        // A first record that doesn't fit is another file's; a later one ends the roll-back there.
        if (!anyRecord) return false;
        break;
      }
      anyRecord = true;
      if (page == 1 && !pageOneCounter) pageOneCounter = bigEndian32(journal, record + 4 + 24);
    }
    // The next segment starts at the next sector boundary.
    at = ((record + sectorSize - 1) / sectorSize) * sectorSize;
    if (records == 0xffffffffu) break;
  }
  if (!anyRecord) return anyHeader;
  // The before-image of page 1 holds the change count as the change began; the file has it
  // still, or one more when the crashed change had already written page 1.
  if (pageOneCounter) return fileCounter == *pageOneCounter || fileCounter == *pageOneCounter + 1;
  // Page 1 untouched by the change: the file's page 1 is as it was when the change began.
  return initialSize && fileSizeInHeader == *initialSize;
}

}  // namespace tivro
