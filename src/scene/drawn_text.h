#pragma once
// A text layer of a drawn scene laid out, for every renderer of one (the projection engine and
// the toolkit's painter of the same scene), so that its words land on the same pixels in each:
// the face its family words and weight name, a format per drawn size, and the coverage picture
// of the laid-out text in its box, which a renderer tints with the layer's colour.
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include "scene/drawn_scene.h"

namespace tivro::drawn {

// The family a layer's family words and weight name: a "VUV Ozor" face (the slide typeface
// comes in many widths and styles, each its own family), or the words unchanged ("Inter" when
// there are none).
QString ResolveFontFamily(const QString& family, int weight);
// The family belongs to the typeface whose files the program ships.
bool IsAssetFontFamily(const QString& family);
// The family to ask the toolkit for: the resolved face, or, when no such face was installed, the
// face the program's own slide canvas draws the layer's family words with (their installed
// substitute), else Inter.
QString AvailableFamily(const QString& resolved, const QString& requested = {});

struct TextFormat {
  QFont font;
  float size = 0;      // drawn size in target pixels, exact size of the request that made it
  float spacing = 0;   // distance between baselines
  float baseline = 0;  // from the line's top to its baseline
};

// "family|weight|rounded size|line height|italic", then "|letter spacing" when there is any.
QString TextFormatKey(const DrawnLayer& layer, float scale);
// The drawn size: scale × font size, at least 2.
float DrawnTextSize(const DrawnLayer& layer, float scale);
TextFormat MakeTextFormat(const DrawnLayer& layer, float drawnSize);

enum class TextAlign { Leading, Center, Trailing };
enum class TextVAlign { Near, Center, Far };
TextAlign ParseTextAlign(const QString& align);
TextVAlign ParseTextVAlign(const QString& valign);

// The text laid out in a box of boxWidth × boxHeight pixels: wrapped at words (inside a word only
// when it alone is wider than the box) unless `wrap` is off, lines `spacing` apart, cut at the box's edges. An 8-bit
// coverage picture of the box's size, rounded up.
QImage RenderTextCoverage(const TextFormat& format, const QString& text, TextAlign align, TextVAlign valign,
                          bool underline, float boxWidth, float boxHeight, bool wrap = true);
// The text a layer draws: its given lines one below the other, else its text.
QString LayerText(const DrawnLayer& layer);

// A coverage picture cut down to its ink: the part of the box that has any, at `offset` from
// the box's corner. Each frame then tints only those pixels. Null when nothing is inked.
struct InkedCoverage {
  QImage image;
  QPoint offset;
};
InkedCoverage TrimToInk(const QImage& coverage);
// The layer's text in a box of that size, trimmed to its ink. Safe on any thread that has a
// copy of the format of its own.
InkedCoverage RenderLayerCoverage(const TextFormat& format, const DrawnLayer& layer, float boxWidth, float boxHeight);

}  // namespace tivro::drawn
