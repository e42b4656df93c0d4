#pragma once
// Which display each role had, remembered across starts (by id, and by name and resolution for
// a display whose id changed).
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "shared/settings/output_display.h"

namespace tivro {

inline constexpr const char* kDisplayPreferencesKey = "outputs.display_preferences";

struct SavedDisplayPreference {
  QString id{};
  QString name{};  // the screen name shown
  QString resolutionLabel{};
  bool isPrimary = false;

  bool operator==(const SavedDisplayPreference&) const = default;

  static SavedDisplayPreference fromDisplay(const OutputDisplayInfo& display);
  nlohmann::ordered_json toJson() const;
};

struct DisplayAssignmentPreferences {
  std::optional<SavedDisplayPreference> audienceDisplay{};
  std::optional<SavedDisplayPreference> stageDisplay{};
  bool restoreOnLaunch = true;
  bool showVovazovorDiagnosticsOverlay = false;

  bool operator==(const DisplayAssignmentPreferences&) const = default;

  std::optional<SavedDisplayPreference>& displayFor(ManagedOutputRole role) {
    return role == ManagedOutputRole::stage ? stageDisplay : audienceDisplay;
  }
  const std::optional<SavedDisplayPreference>& displayFor(ManagedOutputRole role) const {
    return role == ManagedOutputRole::stage ? stageDisplay : audienceDisplay;
  }

  nlohmann::ordered_json toJson() const;
  // Throws std::invalid_argument for a saved display whose texts are of another type.
  static DisplayAssignmentPreferences fromJson(const nlohmann::ordered_json& json);
  // The defaults for anything that is not a readable record, for readers that only look.
  static DisplayAssignmentPreferences fromJsonText(const std::optional<QString>& text);
};

// The first display with the saved id, else the first with the saved name and resolution label.
std::optional<OutputDisplayInfo> matchSavedDisplay(const QList<OutputDisplayInfo>& displays,
                                                   const std::optional<SavedDisplayPreference>& saved);

struct MissingSavedDisplayAssignment {
  ManagedOutputRole role = ManagedOutputRole::audience;
  SavedDisplayPreference display{};

  bool operator==(const MissingSavedDisplayAssignment&) const = default;
};

// The saved displays matched against the connected ones.
struct DisplayAssignmentRestoreSummary {
  std::optional<OutputDisplayInfo> audienceDisplay{};
  std::optional<OutputDisplayInfo> stageDisplay{};
  QList<MissingSavedDisplayAssignment> missing{};  // audience first

  bool operator==(const DisplayAssignmentRestoreSummary&) const = default;
};

class DisplayAssignmentPreferencesService {
 public:
  // A role with nothing saved adds nothing; a saved display with no match is listed as missing.
  static DisplayAssignmentRestoreSummary summarize(const QList<OutputDisplayInfo>& displays,
                                                   const DisplayAssignmentPreferences& preferences);
};

}  // namespace tivro
