#pragma once
// The working form of a stored stage root: the layouts in library order and which one the stage
// output shows. The root is the assigned layout carrying the others.
#include "shared/settings/stage_display_settings.h"

namespace tivro {

struct StageLayoutLibrary {
  std::vector<StageDisplaySettings> layouts{};  // each without library lists
  QString assignedId{};                          // always names a layout of the list

  bool operator==(const StageLayoutLibrary&) const = default;

  // A root without other layouts or order (written before libraries existed) gets the three
  // preset layouts, its own in its preset's place.
  static StageLayoutLibrary fromSettings(const StageDisplaySettings& root);
  StageDisplaySettings toSettings() const;

  const StageDisplaySettings* byId(const QString& id) const;
  const StageDisplaySettings& assigned() const;
  StageLayoutLibrary add(const StageDisplaySettings& layout) const;
  StageLayoutLibrary replace(const StageDisplaySettings& layout) const;
  // The assigned layout is never removed.
  StageLayoutLibrary remove(const QString& id) const;
  StageLayoutLibrary assign(const QString& id) const;
};

}  // namespace tivro
