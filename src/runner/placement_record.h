#pragma once
// The main window's saved placement: a fixed 44-byte little-endian record, carried on the
// channel as standard base64 (always 60 characters). The application treats it as opaque.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tivro::runner {

// Physical pixels; right and bottom are exclusive.
struct PixelRect {
  qint32 left = 0;
  qint32 top = 0;
  qint32 right = 0;
  qint32 bottom = 0;

  qint32 width() const { return right - left; }
  qint32 height() const { return bottom - top; }
  bool operator==(const PixelRect&) const = default;
};

struct PlacementRecord {
  static constexpr quint32 kSize = 44;
  static constexpr quint32 kRestoreToMaximized = 2;  // flag
  static constexpr quint32 kShowNormal = 1;
  static constexpr quint32 kShowMinimized = 2;
  static constexpr quint32 kShowMaximized = 3;

  quint32 length = kSize;
  quint32 flags = 0;
  quint32 showCommand = kShowNormal;
  qint32 minimizedX = 0;
  qint32 minimizedY = 0;
  qint32 maximizedX = 0;
  qint32 maximizedY = 0;
  PixelRect normal;  // relative to the primary monitor's work area

  bool operator==(const PlacementRecord&) const = default;

  QByteArray toBytes() const;
  // Exactly 44 bytes are required; the length field is not checked here.
  static std::optional<PlacementRecord> fromBytes(const QByteArray& bytes);
};

// Keeps only the restore-to-maximised flag; the show command becomes normal or maximised
// (a minimised window keeps whether it will come back maximised).
PlacementRecord normalisePlacement(const PlacementRecord& record);

QString encodeBase64(const QByteArray& bytes);
// Refuses anything but canonical padded base64 of the standard alphabet.
std::optional<QByteArray> decodeBase64Strict(const QString& text);

QString placementText(const PlacementRecord& record);
// Decoded, 44 bytes long and its length field 44; else none.
std::optional<PlacementRecord> parsePlacementText(const QString& text);

}  // namespace tivro::runner
