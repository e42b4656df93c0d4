/*
 * Turns slide and element data into what the inspector, layers and navigator show, and turns typed
 * values and chosen segments back into edited copies. Nothing here keeps state or changes its
 * input: an edit returns a new Slide, SlideElement, TextSlideElement or SlideRect, or none when
 * there is nothing to store. Geometry is held as fractions of the slide and crosses to design
 * pixels here, so the shown value, the applied value and the range all take their height from
 * za4DesignHeight. The fill and shadow pairs must agree: what the setter writes, the getter has to
 * read back as the same choice.
 */
#include "features/slides/ui/editor/za4_slide_side_panel_logic.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace tivro {
namespace {

constexpr double kDesignWidth = 1920;

// The top byte of a 32-bit ARGB value: 0x80FFFFFF gives 128. The mask drops everything above bit
// 31, so a sign-extended negative value reads the same.
quint32 alphaOf(qint64 argb) { return (static_cast<quint64>(argb) >> 24) & 0xFF; }

// Runs f on the concrete kind and wraps the result as a SlideElement again, so f must compile for
// each kind and return something a SlideElement can be built from.
template <class F>
SlideElement mapKind(const SlideElement& element, F&& f) {
  return std::visit([&](const auto& e) { return SlideElement(f(e)); }, element.kind());
}

}  // namespace

// Walks the slide rather than the ids, so ids without an element drop out and the result follows
// slide order. The primary id counts only when exactly one element is left. If it is missing or
// names another element, the section stays slide although selected holds one entry.
Za4InspectorChoice za4InspectorChoice(const Slide& slide, const QStringList& selectedIds,
                                      const std::optional<QString>& primaryId) {
  Za4InspectorChoice choice;
  for (const SlideElement& e : slide.elements)
    if (selectedIds.contains(e.id())) choice.selected << e;
  if (choice.selected.size() >= 2) {
    choice.section = Za4InspectorSection::multi;
    return choice;
  }
  for (const SlideElement& e : choice.selected) {
    if (primaryId && e.id() == *primaryId) {
      choice.section = Za4InspectorSection::element;
      choice.element = e;
      break;
    }
  }
  return choice;
}

std::optional<QString> za4NameCommit(const QString& typed, const QString& given) {
  const QString name = typed.trimmed();
  if (name.isEmpty() || name == given) return std::nullopt;
  return name;
}

// Both branches set touch, even when the text equals the stored notes. Blank text goes through
// clearNotes instead of storing an empty string.
Slide za4WithNotes(const Slide& slide, const QString& typed) {
  const QString notes = typed.trimmed();
  if (notes.isEmpty()) return slide.copyWith({.touch = true, .clearNotes = true});
  return slide.copyWith({.notes = notes, .touch = true});
}

// An aspect of 4:3 gives 1440. Zero, negative and NaN aspects all fail the test and take the
// default, so the division never sees them.
double za4DesignHeight(const Slide& slide) {
  const double aspect = slide.aspectRatio > 0 ? slide.aspectRatio : kDefaultSlideAspectRatio;
  return kDesignWidth / aspect;
}

double za4GeometryShown(const Slide& slide, const SlideRect& r, Za4GeometryField field) {
  const double h = za4DesignHeight(slide);
  switch (field) {
    case Za4GeometryField::x: return r.x * kDesignWidth;
    case Za4GeometryField::y: return r.y * h;
    case Za4GeometryField::w: return r.w * kDesignWidth;
    case Za4GeometryField::h: return r.h * h;
  }
  return 0;
}

SlideRect za4GeometryApplied(const Slide& slide, const SlideRect& r, bool lockRatio, Za4GeometryField field,
                             double value) {
  const double designH = za4DesignHeight(slide);
  switch (field) {
    case Za4GeometryField::x: return r.copyWith({.x = value / kDesignWidth}).clampPosition();
    case Za4GeometryField::y: return r.copyWith({.y = value / designH}).clampPosition();
    case Za4GeometryField::w:
    case Za4GeometryField::h: {
      // The typed side, and with the ratio locked the other side in proportion.
      const bool wide = field == Za4GeometryField::w;
      // Back from pixels to a fraction of the matching slide side. With a box of 0.5 by 0.25 and
      // the ratio locked, typing 480 as width gives 0.25, and the height becomes 0.25 * 0.25 / 0.5
      // = 0.125.
      const double size = value / (wide ? kDesignWidth : designH);
      // An old side of zero has no ratio to keep, so the other side then stays as it is instead of
      // being divided by zero.
      const double old = wide ? r.w : r.h;
      const double other = wide ? r.h : r.w;
      SlideRect n = r;
      (wide ? n.w : n.h) = size;
      (wide ? n.h : n.w) = lockRatio && old > 0 ? other * size / old : other;
      // Only the typed side is given the 0.04 minimum; the side that follows it is given 0.
      return wide ? n.clampNormalized(0.04, 0) : n.clampNormalized(0, 0.04);
    }
  }
  return r;
}

Za4GeometryRange za4GeometryRange(const Slide& slide, const SlideRect& r, Za4GeometryField field) {
  // The same bounds za4GeometryApplied keeps, so the field can show a clamped value at once.
  const double designH = za4DesignHeight(slide);
  switch (field) {
    // A box 0.25 wide can start at 1440 at most. Clamping the side first keeps the maximum from
    // going negative when the box is wider than the slide.
    case Za4GeometryField::x: return {0, (1 - std::clamp(r.w, 0.0, 1.0)) * kDesignWidth};
    case Za4GeometryField::y: return {0, (1 - std::clamp(r.h, 0.0, 1.0)) * designH};
    case Za4GeometryField::w: return {0.04 * kDesignWidth, kDesignWidth};
    case Za4GeometryField::h: return {0.04 * designH, designH};
  }
  return {};
}

// Bounds are rounded for display only: a minimum width of 76.8 reads "77 to 1920 px".
QString za4GeometryRangeTip(const Za4GeometryRange& range, Za4GeometryField field) {
  const QString span = QString::number(std::lround(range.min)) + QStringLiteral(" to ") +
                       QString::number(std::lround(range.max)) + QStringLiteral(" px");
  const bool position = field == Za4GeometryField::x || field == Za4GeometryField::y;
  return span + (position ? QStringLiteral(": the box stays on the slide") : QStringLiteral(": the box fits the slide"));
}

// Unset changes are handed on as unset, which is what lets rotated name the angle alone.
SlideElement za4WithBase(const SlideElement& element, const Za4BaseChanges& c) {
  return mapKind(element, [&](const auto& e) {
    return e.copyWith({.rect = c.rect, .rotation = c.rotation, .visible = c.visible, .locked = c.locked,
                       .lockRatio = c.lockRatio});
  });
}

SlideElement rotated(const SlideElement& element, double radians) {
  return za4WithBase(element, {.rotation = radians});
}

SlideElement faded(const SlideElement& element, double opacity) {
  if (const auto* image = element.as<ImageSlideElement>()) return image->copyWith({.opacity = opacity});
  if (const auto* video = element.as<VideoSlideElement>()) return video->copyWith({.opacity = opacity});
  return element;
}

// Several fits share a segment, so the way back through za4ElementFitFor loses detail: fitWidth
// shows as fitToScreen, and storing that segment gives contain. The word "fill" differs between
// the two enums: an element's fill is the stretch segment, while the fill segment stores cover.
std::optional<SlideBackgroundImageFit> fitOf(SlideElementFit fit) {
  switch (fit) {
    case SlideElementFit::fill: return SlideBackgroundImageFit::stretch;
    case SlideElementFit::contain:
    case SlideElementFit::fitHeight:
    case SlideElementFit::fitWidth:
    case SlideElementFit::scaleDown: return SlideBackgroundImageFit::fitToScreen;
    case SlideElementFit::cover:
    case SlideElementFit::none: return SlideBackgroundImageFit::fill;
  }
  return std::nullopt;
}

SlideElementFit za4ElementFitFor(SlideBackgroundImageFit segment) {
  switch (segment) {
    case SlideBackgroundImageFit::fill: return SlideElementFit::cover;
    case SlideBackgroundImageFit::fitToScreen: return SlideElementFit::contain;
    case SlideBackgroundImageFit::stretch: return SlideElementFit::fill;
  }
  return SlideElementFit::contain;
}

bool hasShadow(const TextSlideElement& e) {
  return e.blurSigma > 0 || std::abs(e.shadowOffsetX) > 0.01 || std::abs(e.shadowOffsetY) > 0.01 ||
         alphaOf(e.shadowColorValue) > 0;
}

// Switching on keeps what is already set and fills in the rest: a box with only an x offset of 5
// gets blur 12, opaque black and a y offset of 4. Switching off zeroes all four values, since
// hasShadow would still report a shadow if one stayed; the old settings are not remembered.
TextSlideElement withShadow(const TextSlideElement& e, bool on) {
  if (!on) return e.copyWith({.blurSigma = 0, .shadowColorValue = 0, .shadowOffsetX = 0, .shadowOffsetY = 0});
  return e.copyWith({.blurSigma = e.blurSigma > 0 ? e.blurSigma : 12,
                     .shadowColorValue = alphaOf(e.shadowColorValue) > 0 ? e.shadowColorValue : qint64(0xFF000000),
                     .shadowOffsetX = e.shadowOffsetX != 0 ? e.shadowOffsetX : 2,
                     .shadowOffsetY = e.shadowOffsetY != 0 ? e.shadowOffsetY : 4});
}

// Media wins over colour when both are set, and a path of spaces counts as no media.
Fill za4FillOf(const TextSlideElement& e) {
  if (!e.backgroundMediaPath.trimmed().isEmpty()) return Fill::media;
  if (alphaOf(e.backgroundColorValue) > 0) return Fill::colour;
  return Fill::none;
}

std::optional<TextSlideElement> za4WithFill(const TextSlideElement& e, Fill fill) {
  switch (fill) {
    case Fill::media: return std::nullopt;
    case Fill::colour:
      // OR-ing in the alpha bits leaves the RGB part alone and makes the alpha at least 0xAA, so
      // za4FillOf sees a colour: 0 becomes 0xAA000000. The path must be cleared too, or the box
      // would still read as media.
      return e.copyWith({.backgroundColorValue = static_cast<qint64>(static_cast<quint32>(e.backgroundColorValue) |
                                                                     0xAA000000u),
                         .backgroundMediaPath = QString()});
    case Fill::none: return e.copyWith({.backgroundColorValue = 0, .backgroundMediaPath = QString()});
  }
  return e;
}

// 450 shows as 500, 0 as 100 and 1200 as 900, so the result is one of the values in za4Weights.
int za4ShownWeight(qint64 stored) {
  const long hundreds = std::lround(static_cast<double>(stored) / 100.0);  // halves away from zero
  return static_cast<int>(std::clamp(hundreds * 100, 100L, 900L));
}

const QList<int>& za4Weights() {
  static const QList<int> weights = {100, 200, 300, 400, 500, 600, 700, 800, 900};
  return weights;
}

// A weight between the hundreds has no name and shows as its number, such as "450".
QString za4WeightName(int weight) {
  switch (weight) {
    case 100: return QStringLiteral("Thin");
    case 200: return QStringLiteral("Extra light");
    case 300: return QStringLiteral("Light");
    case 400: return QStringLiteral("Regular");
    case 500: return QStringLiteral("Medium");
    case 600: return QStringLiteral("Semibold");
    case 700: return QStringLiteral("Bold");
    case 800: return QStringLiteral("Extra bold");
    case 900: return QStringLiteral("Black");
    default: return QString::number(weight);
  }
}

QString za4LayerKindLabel(const SlideElement& element) {
  switch (element.type()) {
    case SlideElementType::text: return QStringLiteral("Text box");
    case SlideElementType::image: return QStringLiteral("Image");
    case SlideElementType::video: return QStringLiteral("Video");
    case SlideElementType::shape: return QStringLiteral("Shape");
  }
  return QStringLiteral("Layer");
}

QString za4LayerPreview(const SlideElement& element) {
  if (const auto* shape = element.as<ShapeSlideElement>())
    return shape->kind == SlideShapeKind::ellipse ? QStringLiteral("Ellipse") : QStringLiteral("Rectangle");
  if (const auto* image = element.as<ImageSlideElement>()) return za4LastPathComponent(image->filePath);
  if (const auto* video = element.as<VideoSlideElement>()) return za4LastPathComponent(video->filePath);
  if (const auto* text = element.as<TextSlideElement>()) {
    // A row shows a few dozen letters: a whole pasted file would only be measured to be cut.
    const QString trimmed = text->text.left(4096).trimmed();
    // Trimming before taking the first line keeps leading blank lines from giving an empty row:
    // two line breaks followed by "Amazing" show "Amazing".
    return trimmed.isEmpty() ? QStringLiteral("Empty") : trimmed.section(u'\n', 0, 0).left(256);
  }
  return {};
}

QString za4LastPathComponent(const QString& path) {
  // lastIndexOf gives -1 when a separator is absent, so a bare file name starts at 0 and comes
  // back whole. A path ending in a separator gives an empty string.
  const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(cut + 1);
}

// Also guards the dereferences in za4BackgroundSubtitle, which read the optional only after this
// returns true.
bool za4HasPath(const std::optional<QString>& path) { return path && !path->trimmed().isEmpty(); }

QString za4BackgroundSubtitle(const SlideBackground& b) {
  // The folder is cut off first because QFileInfo splits at a backslash only on Windows. Only the
  // last suffix goes: "a.b.mp4" gives "a.b".
  const auto stem = [](const QString& path) { return QFileInfo(za4LastPathComponent(path)).completeBaseName(); };
  // Video comes before image, and the colour is shown only when neither has a path. Its alpha is
  // dropped and zeros are padded: 0xFF00AB0C shows as "#00AB0C".
  if (za4HasPath(b.videoPath)) return stem(*b.videoPath);
  if (za4HasPath(b.imagePath)) return stem(*b.imagePath);
  return QStringLiteral("#") + QStringLiteral("%1").arg(static_cast<quint32>(b.colorValue) & 0xFFFFFFu, 6, 16,
                                                          QLatin1Char('0')).toUpper();
}

QString za4NavigatorTitle(const Slide& slide, int number) {
  const QString name = slide.name.trimmed();
  return name.isEmpty() ? QStringLiteral("Slide %1").arg(number) : name;
}

QString za4NavigatorLabel(const Slide& slide, int number, bool live) {
  // The title is filled in last, so a "%1" inside a slide's name is not taken for a placeholder.
  QString label = QStringLiteral("Slide %1, %2").arg(number).arg(za4NavigatorTitle(slide, number));
  if (live) label += QStringLiteral(", LIVE");
  return label;
}

}  // namespace tivro
