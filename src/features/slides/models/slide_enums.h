/*
 * Declares the slide enums with one function to write the stored name of each and, for all but the
 * element type, a function to read it back.
 */
#pragma once
#include <QString>
#include <optional>

namespace tivro {

enum class SlideElementType { text, image, video, shape };
enum class SlideBackgroundImageFit { fill, fitToScreen, stretch };
enum class SlideShapeKind { rectangle, ellipse };
// The values index a name table in the source file, so reordering or inserting here means doing
// the same there.
enum class SlideGroup { preShow, music, message, response, media, utility };
// Tied to its name table by order as well.
enum class SlideElementFit { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };
enum class SlideTextAlign { left, right, center, justify };

// The stored names, as written in slide JSON.
QString slideElementTypeName(SlideElementType type);
QString slideBackgroundImageFitName(SlideBackgroundImageFit fit);
QString slideShapeKindName(SlideShapeKind kind);
QString slideGroupName(SlideGroup group);
QString slideElementFitName(SlideElementFit fit);
QString slideTextAlignName(SlideTextAlign align);

// Readers of stored names. Each accepts a few older spellings and never fails.
SlideBackgroundImageFit slideBackgroundImageFitFromString(const std::optional<QString>& text);
SlideElementFit boxFitFromString(const std::optional<QString>& text);
// None stands for missing or unknown text, so the caller picks the default.
std::optional<SlideGroup> slideGroupFromName(const std::optional<QString>& text);
SlideTextAlign slideTextAlignFromString(const std::optional<QString>& text);
// Shared by the optional-string reader above and the direct text box reading.
SlideTextAlign slideTextAlignFromName(QStringView text);
SlideShapeKind slideShapeKindFromString(const std::optional<QString>& text);

}  // namespace tivro
