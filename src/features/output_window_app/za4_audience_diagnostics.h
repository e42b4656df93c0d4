#pragma once
// The audience output's diagnostics overlay: a dashed title-safe frame, a chip naming the output
// and a card with the display, frame rate, dropped frames, the layers on screen and the renderer.
// Laid out in a 1920-wide design space scaled to the output's width; it takes no input.
#include <QColor>
#include <QRectF>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

#include "platform/channel/encodable_value.h"

class QPainter;

namespace tivro {

struct Za4Colors;

struct AudienceDiagnosticsData {
  QString diagnosticsShortcut{};
  QString outputLabel = QStringLiteral("Audience");
  QString displayLabel{};  // "<screen> · <w>×<h>", either part may be missing
  QString renderLabel{};   // "Native engine" or "Toolkit"
  std::optional<double> fps{};
  std::optional<qint64> droppedFrames{};
  bool messagesOn = false;
  bool slideOn = false;
  bool mediaOn = false;
  bool blackOn = false;

  bool operator==(const AudienceDiagnosticsData&) const = default;
};

struct AudienceDiagnosticsInputs {
  bool announcementActive = false;
  EncodableMap engineStats{};  // the native engine's last statistics
  bool mediaLayerActive = false;
  bool messageVisible = false;
  bool nativeEngineActive = false;  // the native engine draws the scene
  QString screenName{};
  double heightPx = 0;
  double widthPx = 0;
  QString diagnosticsShortcut{};
  std::optional<QString> slideId{};
  bool slidesLayerActive = false;
};

AudienceDiagnosticsData audienceDiagnosticsDataFor(const AudienceDiagnosticsInputs& inputs);

// One text row of the card: label and value ("FPS" and "Dropped frames" only when known).
struct AudienceDiagnosticsRow {
  QString label;
  QString value;
  bool operator==(const AudienceDiagnosticsRow&) const = default;
};
std::vector<AudienceDiagnosticsRow> audienceDiagnosticsRows(const AudienceDiagnosticsData& data);
// The layer chips in order, with whether each is on.
std::vector<std::pair<QString, bool>> audienceDiagnosticsChips(const AudienceDiagnosticsData& data);
QString audienceDiagnosticsFooter(const QString& shortcut);

struct Za4AudienceDiagnostics {
  // `colors`: the window's theme palette (the light one when the window has none).
  static void paint(QPainter& painter, const QRectF& box, const AudienceDiagnosticsData& data,
                    const Za4Colors& colors);
};

}  // namespace tivro
