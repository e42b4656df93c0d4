/*
 * Turns monitor states, shortcut bindings and transitions into the tallies and short texts of the
 * inspector. Each function works from its arguments alone, and those that take a key label have
 * wording for when there is none.
 */
#include "features/outputs_panel/models/panel_captions.h"

#include <QRegularExpression>
#include <algorithm>

namespace tivro {
namespace {

const QRegularExpression& functionKeyPattern() {
  static const QRegularExpression pattern(QStringLiteral("^F\\d{1,2}$"));
  return pattern;
}

}  // namespace

// `chip` is the small tally and may be absent, `frame` is always set. `openChip` matters only in
// standby, and `hasCause` only when the output is closed or unassigned: with a cause the pair is
// off and standby, without one there is no chip and the frame shows no signal.
InspectorMonitorTally monitorTally(InspectorMonitorState state, bool hasCause, Za4Tally openChip) {
  switch (state) {
    case InspectorMonitorState::live: return {Za4Tally::live, Za4Tally::live};
    case InspectorMonitorState::standby: return {openChip, Za4Tally::standby};
    case InspectorMonitorState::closed:
    case InspectorMonitorState::unassigned:
      if (hasCause) return {Za4Tally::off, Za4Tally::standby};
      return {std::nullopt, Za4Tally::noSignal};
    case InspectorMonitorState::preview:
    case InspectorMonitorState::empty: return {std::nullopt, Za4Tally::standby};
  }
  return {std::nullopt, Za4Tally::standby};
}

std::optional<QString> inspectorLayerKey(const ShortcutsService& service, const QString& commandId) {
  const std::optional<QString> label = service.primaryLabelForCommand(commandId);
  // A command without a primary label ends here; its bindings are not searched.
  if (!label) return std::nullopt;
  if (functionKeyPattern().match(*label).hasMatch()) return label;
  for (const ShortcutBinding& binding : service.bindingsForCommand(commandId)) {
    const ShortcutKeystroke& key = binding.keystroke;
    // A modified key is passed over because the bare label would mislead: with Shift+F5 and then
    // f6 bound, the result is "F6".
    if (key.control || key.alt || key.shift || key.meta) continue;
    const QString id = key.keyId.toUpper();
    if (functionKeyPattern().match(id).hasMatch()) return id;
  }
  return std::nullopt;
}

QString clearAllCaption(const std::optional<QString>& key) {
  if (!key) return QStringLiteral("Clear all: hold 1 s or press twice");
  return QStringLiteral("Clear all: hold 1 s \u00B7 ") + *key + QStringLiteral(" \u00D72");
}

QString inspectorTransportCaption(const std::optional<QString>& blackKey,
                                  const std::optional<PresentationTransition>& transition) {
  QString caption = QStringLiteral("Black: hold 1 s");
  if (blackKey) caption += QStringLiteral(" \u00B7 ") + *blackKey;
  if (!transition) return caption;
  caption += QStringLiteral("   Transition: ") + presentationTransitionTypeLabel(transition->type);
  // A cut has no duration to show. Others are clamped to 120 to 2000 ms, so a stored 5000 reads "2
  // s".
  if (transition->type != PresentationTransitionType::cut) {
    caption += QLatin1Char(' ') + transitionSecondsLabel(std::clamp<qint64>(transition->durationMs, 120, 2000));
  }
  return caption;
}

QString transitionSecondsLabel(qint64 ms) {
  QString seconds = QString::number(double(ms) / 1000.0, 'f', 2);
  // The number always has two decimals, so the match cannot eat zeros of the whole part: "10.00"
  // loses ".00" and gives "10", "1.50" loses one zero and gives "1.5".
  static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
  const QRegularExpressionMatch match = trailing.match(seconds);
  if (match.hasMatch()) seconds.remove(match.capturedStart(), match.capturedLength());
  return seconds + QStringLiteral(" s");
}

QString pressAgainHint(const std::optional<QString>& key) {
  if (!key) return QStringLiteral("Press again");
  return QStringLiteral("Press ") + *key + QStringLiteral(" again");
}

QString endShowHint(const std::optional<QString>& key) {
  if (!key) return QStringLiteral("Hold 1 s");
  return QStringLiteral("Hold 1 s \u00B7 ") + *key + QStringLiteral(" \u00D72");
}

}  // namespace tivro
