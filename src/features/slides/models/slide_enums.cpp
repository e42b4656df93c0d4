/*
 * Converts the slide enums to the names stored in JSON and back. Groups and element fits go
 * through tables indexed by the enum value, used in both directions, while the others spell out
 * each case. Reading falls back to a fixed value for missing or unknown text, except for groups,
 * where the caller gets none.
 */
#include "features/slides/models/slide_enums.h"

#include <array>

namespace tivro {
namespace {

// Position is meaning: entry i is the name of SlideGroup value i, so both lists must be changed in
// step.
const std::array<const char*, 6> kGroupNames = {"preShow",  "music", "message",
                                                "response", "media", "utility"};
// Follows the order of SlideElementFit in the same way: cover is value 2 and entry 2.
const std::array<const char*, 7> kElementFitNames = {"fill",      "contain", "cover",    "fitWidth",
                                                     "fitHeight", "none",    "scaleDown"};

}  // namespace

QString slideElementTypeName(SlideElementType type) {
  switch (type) {
    case SlideElementType::text:
      return QStringLiteral("text");
    case SlideElementType::image:
      return QStringLiteral("image");
    case SlideElementType::video:
      return QStringLiteral("video");
    case SlideElementType::shape:
      return QStringLiteral("shape");
  }
  // Reached only for a value outside the enumerators, for instance one cast from a number.
  return QStringLiteral("text");
}

QString slideBackgroundImageFitName(SlideBackgroundImageFit fit) {
  switch (fit) {
    case SlideBackgroundImageFit::fill:
      return QStringLiteral("fill");
    case SlideBackgroundImageFit::fitToScreen:
      return QStringLiteral("fitToScreen");
    case SlideBackgroundImageFit::stretch:
      return QStringLiteral("stretch");
  }
  return QStringLiteral("fill");
}

QString slideShapeKindName(SlideShapeKind kind) {
  return kind == SlideShapeKind::ellipse ? QStringLiteral("ellipse") : QStringLiteral("rectangle");
}

QString slideGroupName(SlideGroup group) {
  // The value is used as an index without a check, so it must be one of the declared enumerators.
  return QString::fromLatin1(kGroupNames[static_cast<size_t>(group)]);
}

QString slideElementFitName(SlideElementFit fit) {
  return QString::fromLatin1(kElementFitNames[static_cast<size_t>(fit)]);
}

QString slideTextAlignName(SlideTextAlign align) {
  switch (align) {
    case SlideTextAlign::left:
      return QStringLiteral("left");
    case SlideTextAlign::right:
      return QStringLiteral("right");
    case SlideTextAlign::center:
      return QStringLiteral("center");
    case SlideTextAlign::justify:
      return QStringLiteral("justify");
  }
  return QStringLiteral("center");
}

SlideBackgroundImageFit slideBackgroundImageFitFromString(const std::optional<QString>& text) {
  if (!text) return SlideBackgroundImageFit::fill;
  const QString& t = *text;
  // Three spellings are read, but slideBackgroundImageFitName writes only the first, so saving a
  // slide again changes the other two.
  if (t == u"fitToScreen" || t == u"fit_to_screen" || t == u"contain") {
    return SlideBackgroundImageFit::fitToScreen;
  }
  if (t == u"stretch") return SlideBackgroundImageFit::stretch;
  return SlideBackgroundImageFit::fill;
}

// Compares exactly, with case and spaces. "cover" matches entry 2 and is cast to that value;
// unknown text gives contain, not the first enumerator.
SlideElementFit boxFitFromString(const std::optional<QString>& text) {
  if (text) {
    for (size_t i = 0; i < kElementFitNames.size(); ++i) {
      if (*text == QLatin1String(kElementFitNames[i])) return static_cast<SlideElementFit>(i);
    }
  }
  return SlideElementFit::contain;
}

std::optional<SlideGroup> slideGroupFromName(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  // Spaces around the name are dropped only for groups: " music " is read as music, while " left "
  // as an alignment falls back to center.
  const QString name = text->trimmed();
  for (size_t i = 0; i < kGroupNames.size(); ++i) {
    if (name == QLatin1String(kGroupNames[i])) return static_cast<SlideGroup>(i);
  }
  return std::nullopt;
}

SlideTextAlign slideTextAlignFromString(const std::optional<QString>& text) {
  return text ? slideTextAlignFromName(*text) : SlideTextAlign::center;
}

// Takes a view so that PlainReader can pass characters of the source text without building a
// QString.
SlideTextAlign slideTextAlignFromName(QStringView text) {
  if (text == u"left") return SlideTextAlign::left;
  if (text == u"right") return SlideTextAlign::right;
  if (text == u"justify") return SlideTextAlign::justify;
  return SlideTextAlign::center;
}

SlideShapeKind slideShapeKindFromString(const std::optional<QString>& text) {
  // Missing text, other spellings and "Ellipse" with a capital all give a rectangle.
  return text && *text == u"ellipse" ? SlideShapeKind::ellipse : SlideShapeKind::rectangle;
}

}  // namespace tivro
