#pragma once
// The two output roles and a connected display as the outputs see it: shared by the outputs
// and by the display assignment they remember.
#include <QString>
#include <optional>

namespace tivro {

// Processed in this order wherever both roles are handled. The names are the role strings of
// window arguments and window messages.
enum class ManagedOutputRole { audience, stage };
inline constexpr ManagedOutputRole kManagedOutputRoles[] = {ManagedOutputRole::audience,
                                                            ManagedOutputRole::stage};
QString managedOutputRoleName(ManagedOutputRole role);
std::optional<ManagedOutputRole> managedOutputRoleFromName(const QString& name);

// One connected display as offered for outputs. Equality is the "same display" test of a
// refresh: every field, a NaN coordinate never equal.
struct OutputDisplayInfo {
  QString displayId{};        // compared exactly
  QString screenName{};       // ends in " (Primary)" for the primary display
  QString resolutionLabel{};  // physical pixels, "1920 x 1080"
  double x = 0;               // top-left of the visible area, logical desktop pixels
  double y = 0;
  double width = 0;  // logical pixels
  double height = 0;
  std::optional<double> displayScaleFactor{};
  bool isPrimary = false;

  bool operator==(const OutputDisplayInfo&) const = default;
};

}  // namespace tivro
