/*
 * Turns a read deck into slides on a canvas 1920 units wide, and words the report on what was
 * lost. mapPptxDeck walks slides and elements in order; sizes in points are multiplied by one
 * scale factor, while element rectangles pass through unchanged as fractions of the slide. Images
 * leave here with an empty path, and the pending lists hold the slide and element ids by which the
 * finished file finds its place. Font names that are not installed go through resolveWeightedFont
 * before they count as missing, and that list later feeds pptxReportLines.
 */
#include "features/document_import/services/pptx_slide_mapping.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <numbers>

#include "features/slides/models/slide_id.h"

namespace tivro {
namespace {

// Compiled once and shared by later calls. The first group is lazy so that the longest weight
// wins: "Foo Extra Bold" splits into "Foo" and "Extra Bold", not "Foo Extra" and "Bold". A
// separator is required, so "FooBold" does not match.
const QRegularExpression& weightSuffix() {
  static const QRegularExpression pattern(
      QStringLiteral("^(.*?)[\\s\\-_]+(thin|extra[\\s\\-]?light|ultra[\\s\\-]?light|light|regular|normal|book|medium|"
                     "semi[\\s\\-]?bold|demi[\\s\\-]?bold|extra[\\s\\-]?bold|ultra[\\s\\-]?bold|bold|black|heavy)$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

// There is no default case; left, and a value outside the enum, reach the return at the end.
SlideTextAlign slideAlignOf(PptxAlign align) {
  switch (align) {
    case PptxAlign::center: return SlideTextAlign::center;
    case PptxAlign::right: return SlideTextAlign::right;
    case PptxAlign::justify: return SlideTextAlign::justify;
    case PptxAlign::left: break;
  }
  return SlideTextAlign::left;
}

// Callers assign the result to the base part of a derived element through a reference cast, which
// leaves the derived fields alone.
SlideElementBase mappedBase(const QString& id, const PptxElement& element) {
  SlideElementBase base;
  base.id = id;
  base.rect = SlideRect{element.rect.x, element.rect.y, element.rect.w, element.rect.h};
  // Degrees become radians: 90 gives about 1.571.
  base.rotation = element.rotation * std::numbers::pi / 180.0;
  base.opacity = element.opacity;
  base.visible = true;
  base.locked = false;
  base.lockRatio = false;
  return base;
}

}  // namespace

// Spaces and hyphens are dropped first, so "Extra-Bold", "extra bold" and "ExtraBold" all give
// 800. Whatever is not listed, "black" and "heavy" included, ends at 900, so pass only words that
// weightSuffix captures.
int weightOf(const QString& word) {
  QString w = word.toLower();
  w.remove(QRegularExpression(QStringLiteral("[\\s\\-]"), QRegularExpression::UseUnicodePropertiesOption));
  if (w == QStringLiteral("thin")) return 100;
  if (w == QStringLiteral("extralight") || w == QStringLiteral("ultralight")) return 200;
  if (w == QStringLiteral("light")) return 300;
  if (w == QStringLiteral("regular") || w == QStringLiteral("normal") || w == QStringLiteral("book")) return 400;
  if (w == QStringLiteral("medium")) return 500;
  if (w == QStringLiteral("semibold") || w == QStringLiteral("demibold")) return 600;
  if (w == QStringLiteral("bold")) return 700;
  if (w == QStringLiteral("extrabold") || w == QStringLiteral("ultrabold")) return 800;
  return 900;
}

// Compares without regard to case but returns the installed spelling: "open sans-semi bold" with
// "Open Sans" installed gives ("Open Sans", 600).
std::optional<std::pair<QString, int>> resolveWeightedFont(const QString& name, const QStringList& installedFonts) {
  const QRegularExpressionMatch match = weightSuffix().match(name.trimmed());
  if (!match.hasMatch()) return std::nullopt;
  const QString base = match.captured(1).trimmed().toLower();
  // A name such as "-Bold" matches the pattern with nothing before the separator.
  if (base.isEmpty()) return std::nullopt;
  for (const QString& installed : installedFonts)
    if (installed.toLower() == base) return std::pair{installed, weightOf(match.captured(2))};
  return std::nullopt;
}

MappedPptx mapPptxDeck(const PptxDeck& deck, const QStringList& installedFonts) {
  // There are 12700 EMU to a point. A deck 12192000 EMU wide is 960 points, so k is 2 and 18 pt
  // text becomes 36 units. Without a positive width k stays 1, which avoids a division by zero.
  const double points = deck.widthEmu / 12700.0;
  const double k = points > 0 ? 1920.0 / points : 1.0;
  // A deck without a positive height is taken as 16:9, which makes the design height 1080.
  const double aspect = deck.heightEmu > 0 ? deck.aspectRatio() : 16.0 / 9.0;
  const double designHeight = 1920.0 / aspect;
  // Lower-cased for quick lookup only; installedFonts keeps the spelling that resolveWeightedFont
  // returns.
  QSet<QString> installedLower;
  for (const QString& font : installedFonts) installedLower.insert(font.toLower());
  // Taken once, so the slides of one import share the same update time.
  const qint64 now = slideNowMs();

  MappedPptx mapped;
  QSet<QString> missing;
  for (const PptxSlide& source : deck.slides) {
    // Made before the elements, because pending pictures and drawings refer to it.
    const QString slideId = generateSlideId(QStringLiteral("slide"));
    QList<SlideElement> elements;
    // An element that is none of the four types tested below is left out of the slide.
    for (const PptxElementPtr& element : source.elements) {
      if (const auto* text = dynamic_cast<const PptxText*>(element.get())) {
        TextSlideElement box;
        static_cast<SlideElementBase&>(box) = mappedBase(generateSlideId(QStringLiteral("text")), *text);
        const QString font = text->style.font.value_or(QString()).trimmed();
        QString family = QStringLiteral("VUV Ozor");
        int weight = 400;
        bool forceFit = false;
        // An installed name is used as it is. Otherwise a weight word may lead to an installed
        // family; failing that, the name is kept, listed as missing, and the box is made to fit,
        // since a substitute font can take more room.
        if (!font.isEmpty()) {
          family = font;
          if (!installedLower.contains(font.toLower())) {
            if (const auto resolved = resolveWeightedFont(font, installedFonts)) {
              family = resolved->first;
              weight = resolved->second;
            } else {
              forceFit = true;
              if (!missing.contains(font)) {
                missing.insert(font);
                mapped.missingFonts << font;
              }
            }
          }
        }
        // Bold raises the weight but never lowers it: 300 becomes 700, while 800 from "ExtraBold"
        // stays.
        if (text->style.bold) weight = std::max(weight, 700);
        box.text = text->text;
        box.fontFamily = family;
        box.fontSize = text->style.sizePt.value_or(18) * k;
        box.fontWeightValue = weight;
        box.colorValue = text->style.color.value_or(0xFF000000u);
        box.textAlign = slideAlignOf(text->align);
        // Single spacing becomes 1.2 and 1.5 becomes 1.8.
        box.lineHeight = text->lineSpacing.value_or(1.0) * 1.2;
        // Spacing, background, blur and shadow keep the text box's plain defaults.
        box.italic = text->style.italic;
        box.underline = text->style.underline;
        box.autoFit = forceFit || text->shrinkOnOverflow;
        box.templateBoxId = std::nullopt;
        elements << SlideElement(box);
      } else if (const auto* shape = dynamic_cast<const PptxShape*>(element.get())) {
        ShapeSlideElement out;
        static_cast<SlideElementBase&>(out) = mappedBase(generateSlideId(QStringLiteral("shape")), *shape);
        // A rounded rectangle also becomes a rectangle and differs only by its corner radius
        // below.
        out.kind = shape->kind == PptxShapeKind::ellipse ? SlideShapeKind::ellipse : SlideShapeKind::rectangle;
        // An absent fill or stroke is stored as 0, unlike absent text colour, which becomes
        // 0xFF000000.
        out.fillColorValue = shape->fill.value_or(0);
        out.strokeColorValue = shape->stroke.value_or(0);
        out.strokeWidth = shape->strokeWidthPt * k;
        // The source radius is a fraction of the shorter side. On a 1920 by 1080 canvas, a shape
        // 0.25 wide and 0.5 high measures 480 by 540, so 0.1 gives 48.
        out.cornerRadius = shape->kind == PptxShapeKind::roundedRectangle
                               ? shape->cornerRadius * std::min(shape->rect.w * 1920.0, shape->rect.h * designHeight)
                               : 0.0;
        elements << SlideElement(out);
      } else if (const auto* drawing = dynamic_cast<const PptxDrawing*>(element.get())) {
        ImageSlideElement image;
        static_cast<SlideElementBase&>(image) = mappedBase(generateSlideId(QStringLiteral("image")), *drawing);
        image.filePath = QString();
        image.fit = SlideElementFit::fill;
        image.cornerRadius = 0;
        image.crop = SlideCrop{};
        // Drawings are painted at twice their design size, with the longer side held to 4096
        // pixels. Both sides shrink by the same factor to keep the proportions: 3840 by 7680
        // becomes 2048 by 4096.
        double pw = drawing->rect.w * 1920.0 * 2;
        double ph = drawing->rect.h * designHeight * 2;
        const double longer = std::max(pw, ph);
        if (longer > 4096) {
          pw *= 4096 / longer;
          ph *= 4096 / longer;
        }
        // Finite sizes only reach here (the reader refuses other numbers); the clamp keeps a
        // sliver of a shape one pixel wide.
        const int widthPx = std::max(1, int(std::clamp(std::round(pw), 0.0, 4096.0)));
        const int heightPx = std::max(1, int(std::clamp(std::round(ph), 0.0, 4096.0)));
        // The pointer shares ownership, so the drawing outlives the deck until it is painted. The
        // static cast holds because the dynamic cast above succeeded.
        mapped.drawings << PendingPptxDrawing{slideId, image.id, std::static_pointer_cast<const PptxDrawing>(element),
                                              widthPx, heightPx, drawing->hash};
        elements << SlideElement(image);
      } else if (const auto* picture = dynamic_cast<const PptxPicture*>(element.get())) {
        ImageSlideElement image;
        static_cast<SlideElementBase&>(image) = mappedBase(generateSlideId(QStringLiteral("image")), *picture);
        image.filePath = QString();
        image.fit = SlideElementFit::fill;
        image.cornerRadius = 0;
        image.crop = SlideCrop{picture->crop.left, picture->crop.top, picture->crop.right, picture->crop.bottom};
        // Queued once per use, so a part shown on two slides appears twice, each time with its own
        // element id.
        mapped.pictures << PendingPptxPicture{slideId, image.id, picture->partName, picture->crc32};
        elements << SlideElement(image);
      }
    }
    if (source.background && source.background->picture)
      mapped.pictures << PendingPptxPicture{slideId, std::nullopt, *source.background->picture,
                                            source.background->pictureCrc32.value_or(0)};

    Slide slide;
    slide.id = slideId;
    // Counts the slides mapped so far, starting at 0; the fallback name below uses the deck's own
    // number instead.
    slide.order = mapped.slides.size();
    slide.aspectRatio = aspect;
    const QString title = source.title.value_or(QString()).trimmed();
    slide.name = title.isEmpty() ? QStringLiteral("Slide ") + QString::number(source.number) : title;
    const QString notes = source.notes.trimmed();
    // Blank notes are stored as no value, not as an empty string.
    slide.notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
    SlideBackground background;
    // White unless the source gives a colour, even where a background picture is still pending.
    background.colorValue = source.background && source.background->color ? *source.background->color : 0xFFFFFFFFu;
    slide.background = background;
    slide.elements = elements;
    slide.updatedAt = now;
    mapped.slides << slide;
  }
  return mapped;
}

// Lines follow the order of the table, not that of the warnings, and a kind with no warnings adds
// none.
QStringList pptxReportLines(const QList<PptxWarning>& warnings, const QStringList& missingFonts) {
  struct Line {
    PptxWarningKind kind;
    const char* one;
    const char* many;
  };
  // The singular text carries its own "1", while the plural gets the count put before it: three
  // charts give "3 charts aren't imported". A kind without a row here is left out of the report.
  static const Line table[] = {
      {PptxWarningKind::chart, "1 chart isn't imported", "charts aren't imported"},
      {PptxWarningKind::smartArt, "1 SmartArt graphic isn't imported", "SmartArt graphics aren't imported"},
      {PptxWarningKind::table, "1 table isn't imported", "tables aren't imported"},
      {PptxWarningKind::media, "1 video or audio clip isn't imported", "video or audio clips aren't imported"},
      {PptxWarningKind::embeddedObject, "1 embedded object isn't imported", "embedded objects aren't imported"},
      {PptxWarningKind::animation, "1 animation isn't imported", "animations aren't imported"},
      {PptxWarningKind::transition, "1 transition isn't imported", "transitions aren't imported"},
      {PptxWarningKind::drawnAsPicture, "1 shape came in as a picture (move and resize only)",
       "shapes came in as pictures (move and resize only)"},
      {PptxWarningKind::unsupportedShape, "1 shape couldn't be drawn", "shapes couldn't be drawn"},
      {PptxWarningKind::mixedStyles, "1 box mixed styles; Tivro shows one per box", "boxes mixed styles; Tivro shows one per box"},
      {PptxWarningKind::simplified, "1 gradient or effect was simplified", "gradients or effects were simplified"},
      {PptxWarningKind::pictureFill, "1 shape filled with a picture came in without it",
       "shapes filled with a picture came in without it"},
      {PptxWarningKind::patternFill, "1 pattern fill came in as one colour", "pattern fills came in as one colour each"},
      {PptxWarningKind::pictureShape, "1 picture cut to a shape came in as a rectangle",
       "pictures cut to a shape came in as rectangles"},
      {PptxWarningKind::hiddenSlide, "1 slide was hidden and was skipped", "slides were hidden and were skipped"},
      {PptxWarningKind::unreadablePicture, "1 picture couldn't be read", "pictures couldn't be read"},
      {PptxWarningKind::oversizedPart, "1 part of the file was too large and was skipped",
       "parts of the file were too large and were skipped"},
  };
  QStringList lines;
  for (const Line& line : table) {
    const qsizetype count = std::count_if(warnings.begin(), warnings.end(),
                                          [&](const PptxWarning& w) { return w.kind == line.kind; });
    if (count == 1) lines << QString::fromUtf8(line.one);
    else if (count > 1) lines << QString::number(count) + u' ' + QString::fromUtf8(line.many);
  }
  const qsizetype n = missingFonts.size();
  // At most three names are shown, with an ellipsis from the fourth on, while the count covers
  // them all: five fonts read "5 fonts aren't on this computer: A, B, C…".
  if (n > 0) {
    QString line = n == 1 ? QStringLiteral("1 font isn't") : QString::number(n) + QStringLiteral(" fonts aren't");
    line += QStringLiteral(" on this computer: ") + missingFonts.mid(0, 3).join(QStringLiteral(", "));
    if (n >= 4) line += QStringLiteral("…");
    line += QStringLiteral(". Text may wrap differently");
    lines << line;
  }
  return lines;
}

}  // namespace tivro
