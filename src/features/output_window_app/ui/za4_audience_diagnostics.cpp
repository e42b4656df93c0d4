/*
 * Paints the whole diagnostics overlay in one pass from the data it is handed and keeps no state
 * between calls. The title-safe frame is drawn first, in the painter's incoming units; the painter
 * is then moved and scaled so that the chips and the card use a 1920-wide design space. The card's
 * height is added up from its rows before the card is drawn, so the measuring loop and the drawing
 * loop must agree on row heights and gaps. Both transforms are undone before paint returns.
 */
#include "features/output_window_app/ui/za4_audience_diagnostics.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "features/output_management/ui/output_text.h"
#include "features/output_windows/ui/dashed_frame.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_colors.h"
#include "ui/za4/za4_keycaps.h"

namespace tivro {

namespace {

// On a 1280-wide output the scale is 1280 / 1920 = 0.667, so the 600-wide card covers 400 units of
// the box.
constexpr double kDesignWidth = 1920;
const QString kMonoFamily = QStringLiteral("JetBrains Mono");

QColor token(quint32 value) { return QColor::fromRgba(value); }

struct CardPainter {
  QPainter& painter;
  const Za4Colors& colors;

  // The limit of 1e6 is far wider than a label, so this answers the text's natural width on one
  // line.
  double textWidth(const QString& text, const OutputTextStyle& style) const {
    return measureOutputText(text, style, 1e6).width;
  }
  void text(const QRectF& box, const QString& text, const OutputTextStyle& style) const {
    paintOutputText(painter, box, text, style);
  }
  void panel(const QRectF& box, double radius, bool shadow) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (shadow) {
      painter.setPen(Qt::NoPen);
      // The shadow is three faint shapes, largest first, each shifted 4 down. For i = 3 the box
      // grows by 9 at the sides, 5 at the top and 13 at the bottom. The shapes overlap near the
      // panel, which makes the shadow darker towards its edge.
      for (int i = 3; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, 16));
        painter.drawRoundedRect(box.adjusted(-i * 3, -i * 3 + 4, i * 3, i * 3 + 4), radius + i * 3, radius + i * 3);
      }
    }
    painter.setBrush(token(colors.surface));
    painter.setPen(QPen(token(colors.sep), 1));
    // A pen of width 1 is centred on its path, so the half-unit inset keeps the border inside the
    // box.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
  }
};


// Draws a chip of `height` whose right edge is at `right`; answers its box.
QRectF chipAt(CardPainter& card, double right, double top, double height, const QString& label, double size,
              int weight, std::optional<TivroGlyph> icon, bool border) {
  const OutputTextStyle style{.size = size, .weight = weight, .color = token(card.colors.text), .maxLines = 1};
  const double iconSize = icon ? size : 0;
  const double gap = icon ? 8 : 0;
  // A 100-wide label of size 20 with an icon needs 14 + 20 + 8 + 100 + 14 = 156; without an icon
  // both the icon and its gap drop out and it needs 128.
  const double width = 14 + iconSize + gap + card.textWidth(label, style) + 14;
  const QRectF box(right - width, top, width, height);
  card.painter.save();
  card.painter.setRenderHint(QPainter::Antialiasing);
  card.painter.setBrush(token(card.colors.surface));
  card.painter.setPen(border ? QPen(token(card.colors.sep), 1) : Qt::NoPen);
  card.painter.drawRoundedRect(box, height / 2, height / 2);
  card.painter.restore();
  double x = box.left() + 14;
  if (icon) {
    za4PaintGlyph(card.painter, QRectF(x, box.center().y() - iconSize / 2, iconSize, iconSize), *icon,
                  token(card.colors.text2));
    x += iconSize + gap;
  }
  card.text(QRectF(x, box.center().y() - size * 0.6, box.right() - x, size * 1.2), label, style);
  return box;
}

}  // namespace

void Za4AudienceDiagnostics::paint(QPainter& painter, const QRectF& box, const AudienceDiagnosticsData& data,
                                   const Za4Colors& colors) {
  // A zero width would make the scale 0, and the design sizes below are divided by that scale.
  if (box.width() <= 0 || box.height() <= 0) return;
  const double s = box.width() / kDesignWidth;
  CardPainter card{painter, colors};

  // "za4-audience-title-safe": 80 % of the area, centred.
  const QRectF safe = box.adjusted(box.width() * 0.1, box.height() * 0.1, -box.width() * 0.1, -box.height() * 0.1);
  painter.save();
  painter.translate(safe.topLeft());
  // The frame is painted before the painter is scaled, so it receives the scale itself along with
  // the unscaled size.
  DashedFrame(s).paint(painter, safe.size());
  painter.restore();

  painter.save();
  painter.translate(box.topLeft());
  painter.scale(s, s);
  // Only the width is fixed: a 1280 x 720 box becomes 1920 x 1080 here, while a taller box gets a
  // taller design area.
  const QRectF design(0, 0, kDesignWidth, box.height() / s);
  // The same safe area in design units, for placing the label chip: 192, 108, 1536 x 864 for a
  // 16:9 box.
  const QRectF safeDesign((safe.left() - box.left()) / s, (safe.top() - box.top()) / s, safe.width() / s,
                          safe.height() / s);
  const OutputTextStyle secondary{.size = 16, .weight = 500, .color = token(colors.text2), .maxLines = 1};
  {
    const QString label = QStringLiteral("Title safe \u00B7 10%");
    const double width = 12 + card.textWidth(label, secondary) + 12;
    const QRectF chip(safeDesign.right() - 8 - width, safeDesign.bottom() - 8 - 28, width, 28);
    card.panel(chip, 6, false);
    card.text(chip.adjusted(12, 4, -12, -4), label, secondary);
  }
  // "za4-audience-output-chip"
  chipAt(card, design.right() - 32, 32, 40, data.outputLabel, 20, 600, TivroIcons::stage, true);

  // "za4-audience-diagnostics-card"
  const double width = 600;
  const double padding = 24;
  const std::vector<AudienceDiagnosticsRow> rows = audienceDiagnosticsRows(data);
  const double rowHeight = 18 * 1.3;
  const double chipsHeight = 30;
  const double headerHeight = 32;
  double height = padding + headerHeight + 16;
  // Must match what the drawing loop adds to its top: 66 for the layers row, which reserves two
  // lines of chips even when one is enough, and 23.4 + 6 = 29.4 for another row.
  for (const auto& row : rows) height += (row.label == QStringLiteral("Layers on screen") ? chipsHeight * 2 : rowHeight) + 6;
  const OutputTextStyle footerStyle{.size = 16, .color = token(colors.text2), .maxLines = 2};
  const QString footer = audienceDiagnosticsFooter(data.diagnosticsShortcut);
  // Measured at the card's inner width of 552, so a footer that wraps to a second line makes the
  // card taller.
  const double footerHeight = measureOutputText(footer, footerStyle, width - 2 * padding).height;
  height += 10 + footerHeight + padding;
  const QRectF panel(32, 32, width, height);
  card.panel(panel, 16, true);

  const QRectF inner = panel.adjusted(padding, padding, -padding, -padding);
  za4PaintGlyph(painter, QRectF(inner.left(), inner.top() + 4, 24, 24), TivroIcons::info, token(colors.text2));
  card.text(QRectF(inner.left() + 34, inner.top() + 2, 300, 30), QStringLiteral("Diagnostics"),
            {.size = 22, .weight = 600, .color = token(colors.text), .maxLines = 1});
  double keyRight = inner.right();
  const QStringList keys = za4KeycapLabels(data.diagnosticsShortcut);
  // Keys are placed from the right edge leftwards, so walking them backwards leaves them in
  // reading order. With two 28-wide keys the last spans 580 to 608 and the one before it 546 to
  // 574.
  for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
    const double keyWidth = std::max(28.0, card.textWidth(*it, secondary) + 12);
    const QRectF key(keyRight - keyWidth, inner.top() + 2, keyWidth, 28);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is the part of this fill that the smaller surface-coloured shape on top leaves
    // uncovered.
    painter.setBrush(token(colors.sepS));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(key, 6, 6);
    painter.setBrush(token(colors.surface));
    painter.drawRoundedRect(key.adjusted(1, 1, -1, -2), 5, 5);  // twice as thick at the bottom
    painter.restore();
    card.text(key.adjusted(0, 4, 0, -4), *it, {.size = 16, .weight = 500, .color = token(colors.text2),
                                               .alignment = Qt::AlignHCenter, .maxLines = 1});
    keyRight = key.left() - 6;
  }

  double top = inner.top() + headerHeight + 16;
  const OutputTextStyle label{.size = 18, .color = token(colors.text2), .maxLines = 1};
  for (const AudienceDiagnosticsRow& row : rows) {
    card.text(QRectF(inner.left(), top, 176, rowHeight), row.label, label);
    const double valueLeft = inner.left() + 176;
    // Rows are told apart by their label text, here and in the height loop, so a changed label has
    // to change in both. This row's own value is not drawn; chips built from the data take its
    // place.
    if (row.label == QStringLiteral("Layers on screen")) {
      double x = valueLeft;
      double y = top - 4;
      for (const auto& [name, on] : audienceDiagnosticsChips(data)) {
        const OutputTextStyle nameStyle{.size = 16, .weight = 500, .color = token(on ? colors.text : colors.text2),
                                        .maxLines = 1};
        const OutputTextStyle stateStyle{.size = 16, .weight = 600, .color = token(on ? colors.ok : colors.text2),
                                         .maxLines = 1};
        const QString state = on ? QStringLiteral("On") : QStringLiteral("Off");
        // The 20 + 4 is the slot for the mark and its gap, which cx later skips as 24. A 60-wide
        // name and a 22-wide state give 134.
        const double chipWidth = 10 + card.textWidth(name, nameStyle) + 8 + 20 + 4 + card.textWidth(state, stateStyle) + 10;
        // Chips run from 232 to 608. With 134-wide chips the third would start at 512 and end at
        // 646, so it moves to the next line.
        if (x + chipWidth > inner.right()) {
          x = valueLeft;
          y += chipsHeight;
        }
        const QRectF chip(x, y, chipWidth, chipsHeight - 4);
        card.panel(chip, 8, false);
        double cx = chip.left() + 10;
        card.text(QRectF(cx, chip.top() + 3, chipWidth, 20), name, nameStyle);
        cx += card.textWidth(name, nameStyle) + 8;
        if (on) {
          za4PaintGlyph(painter, QRectF(cx + 2, chip.top() + 5, 16, 16), TivroIcons::check, token(colors.ok));
        } else {
          card.text(QRectF(cx, chip.top() + 3, 20, 20), QStringLiteral("-"),
                    {.size = 16, .color = token(colors.text2), .alignment = Qt::AlignHCenter, .maxLines = 1});
        }
        cx += 24;
        card.text(QRectF(cx, chip.top() + 3, chipWidth, 20), state, stateStyle);
        x += chipWidth + 6;
      }
      top += chipsHeight * 2 + 6;
      continue;
    }
    OutputTextStyle value{.size = 18, .color = token(colors.text), .maxLines = 1};
    if (row.label == QStringLiteral("Output")) value.weight = 600;
    // A monospaced family keeps the digits in place while the figures change.
    if (row.label == QStringLiteral("FPS") || row.label == QStringLiteral("Dropped frames")) value.family = kMonoFamily;
    card.text(QRectF(valueLeft, top, inner.right() - valueLeft, rowHeight), row.value, value);
    top += rowHeight + 6;
  }
  card.text(QRectF(inner.left(), top + 10, inner.width(), footerHeight), footer, footerStyle);
  painter.restore();
}

}  // namespace tivro
