#pragma once
// Plain values the PowerPoint reader hands out. Sizes are EMU, positions fractions of the
// slide, font sizes and outline widths points, colours 32-bit ARGB, angles clockwise degrees.
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <exception>
#include <memory>
#include <optional>

namespace tivro {

enum class PptxAlign { left, center, right, justify };
enum class PptxShapeKind { rectangle, roundedRectangle, ellipse };
enum class PptxWarningKind {
  chart,
  smartArt,
  table,
  media,
  embeddedObject,
  animation,
  transition,
  drawnAsPicture,
  unsupportedShape,
  mixedStyles,
  simplified,
  hiddenSlide,
  unreadablePicture,
  oversizedPart,
  pictureFill,
  patternFill,
  pictureShape,
};

QString toString(PptxAlign value);
QString toString(PptxShapeKind value);
QString toString(PptxWarningKind value);

struct PptxRect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  bool operator==(const PptxRect&) const = default;
  QString toString() const;
};

struct PptxCrop {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  bool operator==(const PptxCrop&) const = default;
  QString toString() const;
};

struct PptxRunStyle {
  std::optional<QString> font;
  std::optional<double> sizePt;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::optional<quint32> color;
  bool operator==(const PptxRunStyle&) const = default;
  QString toString() const;
};

struct PptxBackground {
  std::optional<quint32> color;
  std::optional<QString> picture;
  std::optional<quint32> pictureCrc32;
  bool operator==(const PptxBackground&) const = default;
  bool isEmpty() const { return !color && !picture && !pictureCrc32; }
  QString toString() const;
};

struct PptxWarning {
  PptxWarningKind kind = PptxWarningKind::simplified;
  QString detail;
  bool operator==(const PptxWarning&) const = default;
  QString toString() const;
};

size_t qHash(const PptxRect& value, size_t seed = 0) noexcept;
size_t qHash(const PptxCrop& value, size_t seed = 0) noexcept;
size_t qHash(const PptxRunStyle& value, size_t seed = 0) noexcept;
size_t qHash(const PptxBackground& value, size_t seed = 0) noexcept;
size_t qHash(const PptxWarning& value, size_t seed = 0) noexcept;

// Elements compare by identity: two equal-looking shapes on a slide are still two shapes.
class PptxElement {
 public:
  PptxElement(PptxRect rect, double rotation, double opacity)
      : rect(rect), rotation(rotation), opacity(opacity) {}
  virtual ~PptxElement() = default;
  PptxElement(const PptxElement&) = delete;
  PptxElement& operator=(const PptxElement&) = delete;
  virtual QString toString() const = 0;

  const PptxRect rect;
  const double rotation;
  const double opacity;
};
using PptxElementPtr = std::shared_ptr<const PptxElement>;

class PptxText final : public PptxElement {
 public:
  PptxText(PptxRect rect, double rotation, QString text, PptxRunStyle style, PptxAlign align,
           std::optional<double> lineSpacing, bool shrinkOnOverflow)
      : PptxElement(rect, rotation, 1.0), text(std::move(text)), style(std::move(style)),
        align(align), lineSpacing(lineSpacing), shrinkOnOverflow(shrinkOnOverflow) {}
  QString toString() const override;

  const QString text;
  const PptxRunStyle style;
  const PptxAlign align;
  const std::optional<double> lineSpacing;
  const bool shrinkOnOverflow;
};

class PptxShape final : public PptxElement {
 public:
  PptxShape(PptxRect rect, double rotation, PptxShapeKind kind, std::optional<quint32> fill,
            std::optional<quint32> stroke, double strokeWidthPt, double cornerRadius = 0.16667)
      : PptxElement(rect, rotation, 1.0), kind(kind), fill(fill), stroke(stroke),
        strokeWidthPt(strokeWidthPt), cornerRadius(cornerRadius) {}
  QString toString() const override;

  const PptxShapeKind kind;
  const std::optional<quint32> fill;
  const std::optional<quint32> stroke;
  const double strokeWidthPt;
  const double cornerRadius;
};

class PptxPicture final : public PptxElement {
 public:
  PptxPicture(PptxRect rect, double rotation, double opacity, QString partName, quint32 crc32,
              PptxCrop crop)
      : PptxElement(rect, rotation, opacity), partName(std::move(partName)), crc32(crc32),
        crop(crop) {}
  QString toString() const override;

  const QString partName;
  const quint32 crc32;
  const PptxCrop crop;
};

struct PptxSlide {
  int number = 0;
  std::optional<QString> title;
  QString notes;
  std::optional<PptxBackground> background;
  QList<PptxElementPtr> elements;
};

struct PptxDeck {
  static constexpr double defaultWidthEmu = 12'192'000;
  static constexpr double defaultHeightEmu = 6'858'000;

  double widthEmu = defaultWidthEmu;
  double heightEmu = defaultHeightEmu;
  QList<PptxSlide> slides;
  QList<PptxWarning> warnings;

  double aspectRatio() const { return widthEmu / heightEmu; }
};

struct PptxLimits {
  qint64 maxUncompressedBytes = 2'147'483'648LL;
  int maxSlides = 1000;
  qint64 maxPartBytes = 52'428'800;
  qint64 maxPathOps = 2'000'000;
  // Directory entries a package may list; a central directory of millions of tiny entries
  // costs memory before any size check could refuse it.
  qint64 maxEntries = 100'000;
  // Element nesting of one XML part; deeper parts are refused as not valid XML so no later
  // walk over the tree can exhaust the stack.
  int maxXmlDepth = 512;
};

struct PptxRelationship {
  QString id;
  QString type;
  QString target;
  bool isExternal = false;
  bool operator==(const PptxRelationship&) const = default;
};

// A refusal meant for the user: the message is shown unchanged.
class PptxFormatException : public std::exception {
 public:
  explicit PptxFormatException(QString message);
  const QString& message() const { return message_; }
  QString textForm() const { return QStringLiteral("PptxFormatException: ") + message_; }
  const char* what() const noexcept override { return what_.constData(); }

 private:
  QString message_;
  QByteArray what_;
};

class PptxEntryTooLargeException : public PptxFormatException {
 public:
  PptxEntryTooLargeException(const QString& entryName, qint64 limit);
};

// Shortest text that reads back to the same double, with ".0" on whole numbers and the
// exponent form only from 10^21 on.
QString formatShortestDouble(double value);
// Lower-case hexadecimal without leading zeros, "null" when absent.
QString formatColor(std::optional<quint32> color);

}  // namespace tivro
