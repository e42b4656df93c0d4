#pragma once
// What the audience output's diagnostics overlay says: the output, its display, frame rate,
// dropped frames, the layers on screen and the renderer.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

#include "platform/channel/encodable_value.h"

namespace tivro {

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

}  // namespace tivro
