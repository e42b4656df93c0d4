/*
 * Moves a window placement between three forms: the struct, its 44 little-endian bytes and base64
 * text. placementText goes outward through toBytes and encodeBase64. parsePlacementText comes back
 * through decodeBase64Strict and fromBytes, then adds the one check those two leave out, the
 * length field. Each step back yields nullopt on refused input, so no partly filled record gets
 * out. normalisePlacement stands apart from both paths: neither calls it, so a caller wanting a
 * reduced record must ask for it.
 */
#include "runner/placement_record.h"

#include <QtEndian>
#include <array>

namespace tivro::runner {
namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Compares whole UTF-16 units, so a character outside ASCII cannot pass for a letter. The result
// is 0 to 63, or -1 for everything else, "=" included; decodeBase64Strict relies on that to refuse
// padding in the wrong place.
int base64Value(QChar c) {
  const char16_t u = c.unicode();
  if (u >= 'A' && u <= 'Z') return u - 'A';
  if (u >= 'a' && u <= 'z') return u - 'a' + 26;
  if (u >= '0' && u <= '9') return u - '0' + 52;
  if (u == '+') return 62;
  if (u == '/') return 63;
  return -1;
}

}  // namespace

QByteArray PlacementRecord::toBytes() const {
  // The order here is the stored layout and must match the word indexes in fromBytes. Negative
  // coordinates keep their bit pattern: -1 becomes 0xFFFFFFFF, and signedWord reads it back as -1.
  std::array<quint32, 11> words{length,
                                flags,
                                showCommand,
                                quint32(minimizedX),
                                quint32(minimizedY),
                                quint32(maximizedX),
                                quint32(maximizedY),
                                quint32(normal.left),
                                quint32(normal.top),
                                quint32(normal.right),
                                quint32(normal.bottom)};
  QByteArray bytes(kSize, '\0');
  for (size_t i = 0; i < words.size(); ++i) qToLittleEndian(words[i], bytes.data() + i * 4);
  return bytes;
}

std::optional<PlacementRecord> PlacementRecord::fromBytes(const QByteArray& bytes) {
  // The lambdas below read at fixed offsets up to byte 43 without a bounds check, so this test has
  // to come first.
  if (bytes.size() != qsizetype(kSize)) return std::nullopt;
  auto word = [&](int i) { return qFromLittleEndian<quint32>(bytes.constData() + i * 4); };
  auto signedWord = [&](int i) { return qFromLittleEndian<qint32>(bytes.constData() + i * 4); };
  PlacementRecord record;
  record.length = word(0);
  record.flags = word(1);
  record.showCommand = word(2);
  record.minimizedX = signedWord(3);
  record.minimizedY = signedWord(4);
  record.maximizedX = signedWord(5);
  record.maximizedY = signedWord(6);
  record.normal = {signedWord(7), signedWord(8), signedWord(9), signedWord(10)};
  return record;
}

PlacementRecord normalisePlacement(const PlacementRecord& record) {
  PlacementRecord out = record;
  out.flags = record.flags & PlacementRecord::kRestoreToMaximized;
  if (record.showCommand == PlacementRecord::kShowMaximized) {
    out.showCommand = PlacementRecord::kShowMaximized;
  } else if (record.showCommand == PlacementRecord::kShowMinimized) {
    // A minimised record with flags 2 becomes maximised (3), and one with flags 0 becomes normal
    // (1).
    out.showCommand = (record.flags & PlacementRecord::kRestoreToMaximized) ? PlacementRecord::kShowMaximized
                                                                             : PlacementRecord::kShowNormal;
  } else {
    out.showCommand = PlacementRecord::kShowNormal;
  }
  return out;
}

QString encodeBase64(const QByteArray& bytes) {
  QString out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  qsizetype i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const quint32 group = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out += QLatin1Char(kBase64Alphabet[(group >> shift) & 63]);
  }
  const qsizetype rest = bytes.size() - i;
  if (rest > 0) {
    // One or two left-over bytes sit at the top of the 24-bit group with zeros below. The single
    // byte 0x41 gives 0x410000, so indexes 16 and 16, hence "QQ==". A 44-byte record leaves two
    // bytes after 14 full groups: 56 characters plus 4 make 60, the last being "=".
    const quint32 group = (data[i] << 16) | (rest == 2 ? data[i + 1] << 8 : 0);
    out += QLatin1Char(kBase64Alphabet[(group >> 18) & 63]);
    out += QLatin1Char(kBase64Alphabet[(group >> 12) & 63]);
    out += rest == 2 ? QLatin1Char(kBase64Alphabet[(group >> 6) & 63]) : QLatin1Char('=');
    out += QLatin1Char('=');
  }
  return out;
}

std::optional<QByteArray> decodeBase64Strict(const QString& text) {
  const qsizetype n = text.size();
  if (n == 0 || n % 4 != 0) return std::nullopt;
  int padding = 0;
  if (text[n - 1] == u'=') ++padding;
  // The second "=" counts only behind a first one, so padding is at most 2; a third is refused as
  // an ordinary character in the loop.
  if (padding == 1 && text[n - 2] == u'=') ++padding;
  QByteArray out;
  out.reserve(n / 4 * 3);
  for (qsizetype i = 0; i < n; i += 4) {
    quint32 group = 0;
    for (qsizetype j = i; j < i + 4; ++j) {
      int value = 0;
      if (j >= n - padding) {
        value = 0;  // a padding position; it holds "=" by construction of `padding`
      } else {
        value = base64Value(text[j]);
        if (value < 0) return std::nullopt;  // includes an "=" before the padding
      }
      group = (group << 6) | quint32(value);
    }
    out += char((group >> 16) & 0xFF);
    out += char((group >> 8) & 0xFF);
    out += char(group & 0xFF);
  }
  // Padding positions were decoded as zero bits, so each one left a surplus zero byte at the end.
  // Sixty characters with one "=" give 45 bytes, cut here to 44.
  out.chop(padding);
  return out;
}

QString placementText(const PlacementRecord& record) { return encodeBase64(record.toBytes()); }

std::optional<PlacementRecord> parsePlacementText(const QString& text) {
  const auto bytes = decodeBase64Strict(text);
  if (!bytes) return std::nullopt;
  auto record = PlacementRecord::fromBytes(*bytes);
  if (!record || record->length != PlacementRecord::kSize) return std::nullopt;
  return record;
}

}  // namespace tivro::runner
