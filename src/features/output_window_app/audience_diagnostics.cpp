/*
 * Turns the state of the audience output into the text and flags of its diagnostics overlay.
 * audienceDiagnosticsDataFor() condenses the raw inputs into one comparable value, from which the
 * rows and chips are built; the footer needs only the shortcut text. The functions keep no state,
 * so equal inputs give equal output.
 */
#include "features/output_window_app/audience_diagnostics.h"

#include <QStringList>
#include <cmath>

namespace tivro {
namespace {

// The prefix is matched exactly: "black_7" counts, "Black_7" and a missing id do not.
bool startsBlack(const std::optional<QString>& slideId) {
  return slideId && slideId->startsWith(QStringLiteral("black_"));
}

}  // namespace

AudienceDiagnosticsData audienceDiagnosticsDataFor(const AudienceDiagnosticsInputs& in) {
  AudienceDiagnosticsData data;
  QStringList parts;
  const QString screen = in.screenName.trimmed();
  if (!screen.isEmpty()) parts << screen;
  // Both sides must be positive, so an unknown size (0) or a NaN drops the whole size part. "Hall"
  // with 1919.6 by 1080 gives "Hall · 1920×1080"; without a size it is just "Hall", with no stray
  // separator.
  if (in.widthPx > 0 && in.heightPx > 0) {
    parts << QStringLiteral("%1\u00D7%2").arg(std::llround(in.widthPx)).arg(std::llround(in.heightPx));
  }
  data.displayLabel = parts.join(QStringLiteral(" \u00B7 "));
  data.renderLabel = in.nativeEngineActive ? QStringLiteral("Native engine") : QStringLiteral("Toolkit");
  // Statistics left over from the engine are ignored while the toolkit draws, so their rows
  // disappear.
  if (in.nativeEngineActive) {
    if (const EncodableValue* fps = in.engineStats.find(u"fps")) data.fps = fps->asNumber();
    if (const EncodableValue* dropped = in.engineStats.find(u"droppedFrames")) {
      // The finite test comes first because casting NaN or infinity to an integer is undefined. A
      // fraction is cut off: 3.9 becomes 3.
      if (const std::optional<double> n = dropped->asNumber(); n && std::isfinite(*n)) data.droppedFrames = qint64(*n);
    }
  }
  data.blackOn = startsBlack(in.slideId);
  // An announcement or a black slide takes precedence, so Slide goes off even with the slides
  // layer active, and is never on together with Black.
  data.slideOn = in.slidesLayerActive && !in.announcementActive && !data.blackOn;
  data.messagesOn = in.messageVisible;
  data.mediaOn = in.mediaLayerActive;
  data.diagnosticsShortcut = in.diagnosticsShortcut;
  return data;
}

std::vector<AudienceDiagnosticsRow> audienceDiagnosticsRows(const AudienceDiagnosticsData& data) {
  std::vector<AudienceDiagnosticsRow> rows{{QStringLiteral("Output"), data.outputLabel},
                                           {QStringLiteral("Display"),
                                            data.displayLabel.isEmpty() ? QStringLiteral("-") : data.displayLabel}};
  // One decimal: 59.94 reads "59.9".
  if (data.fps) rows.push_back({QStringLiteral("FPS"), QString::number(*data.fps, 'f', 1)});
  if (data.droppedFrames) rows.push_back({QStringLiteral("Dropped frames"), QString::number(*data.droppedFrames)});
  // The value stays empty because the layer states come separately, from
  // audienceDiagnosticsChips().
  rows.push_back({QStringLiteral("Layers on screen"), {}});
  rows.push_back({QStringLiteral("Render"), data.renderLabel});
  return rows;
}

std::vector<std::pair<QString, bool>> audienceDiagnosticsChips(const AudienceDiagnosticsData& data) {
  std::vector<std::pair<QString, bool>> chips;
  // Black is listed only while on; the other three are always there with their state. Messages is
  // therefore at index 0 or 1, so look chips up by name, not position.
  if (data.blackOn) chips.emplace_back(QStringLiteral("Black"), true);
  chips.emplace_back(QStringLiteral("Messages"), data.messagesOn);
  chips.emplace_back(QStringLiteral("Slide"), data.slideOn);
  chips.emplace_back(QStringLiteral("Media"), data.mediaOn);
  return chips;
}

QString audienceDiagnosticsFooter(const QString& shortcut) {
  if (shortcut.isEmpty()) return QStringLiteral("Visible on this output until the operator hides it in Setup \u203A Displays");
  return QStringLiteral("Visible on this output until the operator hides it with ") + shortcut;
}

}  // namespace tivro
