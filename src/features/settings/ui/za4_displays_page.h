#pragma once
// The displays part of the Outputs setup page: a scaled map of the connected displays, one row
// per role, the display defaults and the stage display settings. Giving a display a role, or
// taking it away, asks first when it would move or switch off a screen that is showing.
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/output_management/models/output_management_state.h"
#include "platform/state/state.h"
#include "shared/settings/display_assignment_preferences.h"
#include "ui/components/tivro_context_menu_entries.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"

namespace tivro {

class DisplayMap;
class Za4PopUpButton;

// The choices of a display tile's menu, in menu order.
enum class RoleAction { audience, stage, clearAudience, clearStage };

// Where each display lies on a map of `area`: the desktop scaled to fit and centred, each
// rectangle inset by 4 px so touching displays stay 8 px apart. An empty desktop (no width or
// no height) gives every display the empty rectangle at the origin.
QList<QRectF> za4DisplayArrangement(const QList<OutputDisplayInfo>& displays, const QSizeF& area);

// "Audience" or "Stage".
QString za4RoleWord(ManagedOutputRole role);

// What the page last saw of the outputs and of the saved displays.
struct DisplayRoleView {
  OutputManagementState outputs{};
  DisplayAssignmentRestoreSummary summary{};

  // The role's display in the output model, else the connected display matched for its saved
  // one, else none.
  std::optional<OutputDisplayInfo> shownDisplay(ManagedOutputRole role) const;
  // The role whose shown display this is (audience first), or none.
  std::optional<ManagedOutputRole> roleOf(const OutputDisplayInfo& display) const;
  bool isOn(ManagedOutputRole role) const { return outputs.assignmentFor(role).enabled; }
  // The saved display of the role when it is not connected.
  std::optional<SavedDisplayPreference> missingDisplay(ManagedOutputRole role) const;
};

// A confirmation asked before a role change.
struct Za4RoleQuestion {
  QString title{};
  QString message{};
  QString confirmLabel{};
  bool destructive = false;

  bool operator==(const Za4RoleQuestion&) const = default;
};

// None when giving `display` the role neither moves the role's screen nor switches the other
// role's screen off.
std::optional<Za4RoleQuestion> za4AssignQuestion(ManagedOutputRole role, const OutputDisplayInfo& display,
                                                 const OutputManagementState& seen);
// None when the role is off.
std::optional<Za4RoleQuestion> za4ClearQuestion(ManagedOutputRole role, const OutputManagementState& seen);

// The assign and clear steps: ask when the question says so (over `context`), then change the
// role through the display settings. Nothing changes when the operator declines.
QCoro::Task<> za4AssignDisplayRole(QPointer<QWidget> context, ProviderContainer* container, ManagedOutputRole role,
                                   OutputDisplayInfo display, OutputManagementState seen);
QCoro::Task<> za4ClearDisplayRole(QPointer<QWidget> context, ProviderContainer* container, ManagedOutputRole role,
                                  OutputManagementState seen);

// One display on the map. A tap opens its role menu.
class DisplayTile : public Za4Pressable {
  Q_OBJECT
 public:
  // `mainWindow`: the main window stands on this display.
  DisplayTile(int number, OutputDisplayInfo display, std::optional<ManagedOutputRole> role, bool mainWindow = false,
              QWidget* parent = nullptr);
  const OutputDisplayInfo& display() const { return display_; }
  std::optional<ManagedOutputRole> role() const { return role_; }
  bool holdsMainWindow() const { return mainWindow_; }
  // "Display 2, HDMI-1, Audience, main window".
  static QString accessibleLabel(int number, const OutputDisplayInfo& display, std::optional<ManagedOutputRole> role,
                                 bool mainWindow);
  // The menu's entries for this tile.
  std::vector<TivroContextMenuEntry<RoleAction>> menuEntries() const;
  // The scale its content is drawn at (at most 1).
  double contentScale() const;
  // The tile shows the resolution and "Main window" only from this height.
  static constexpr double kDetailHeight = 84;

 protected:
  void pressStateChanged() override;
  void paintEvent(QPaintEvent* e) override;

 private:
  struct Line;
  QList<Line> lines() const;
  int number_;
  OutputDisplayInfo display_;
  std::optional<ManagedOutputRole> role_;
  bool mainWindow_ = false;
  Za4FocusRing ring_;
};

// The form row of one role: a pop-up of the connected displays and "Not assigned".
class RoleRow : public Za4Widget {
  Q_OBJECT
 public:
  explicit RoleRow(ManagedOutputRole role, QWidget* parent = nullptr);
  // Shows the role as `view` has it; the menu offers `view`'s displays.
  void setView(const DisplayRoleView& view);
  Za4PopUpButton* button() const { return button_; }
  // The resolution caption, or the warning about a saved display that is not connected.
  QString captionText() const { return caption_; }
  bool showsWarning() const { return warning_; }
  // Runs with the chosen display, or none for "Not assigned".
  void setOnChosen(std::function<void(ManagedOutputRole, std::optional<OutputDisplayInfo>)> onChosen);

 private:
  ManagedOutputRole role_;
  DisplayRoleView view_;
  Za4PopUpButton* button_;
  QWidget* row_ = nullptr;
  QString caption_;
  bool warning_ = false;
  std::function<void(ManagedOutputRole, std::optional<OutputDisplayInfo>)> onChosen_;
};

class Za4DisplaysPage : public Za4Widget {
  Q_OBJECT
 public:
  // Shows only the sections named in `sections`: "Arrangement" (with its error box),
  // "Screens", "Display defaults", "Stage display".
  Za4DisplaysPage(ProviderContainer& container, QSet<QString> sections, QWidget* parent = nullptr);
  ~Za4DisplaysPage() override;

  // Null where the section is not shown.
  QWidget* errorBox() const { return errorBox_; }
  QString errorText() const;
  Za4SettingsSection* arrangementSection() const { return arrangement_; }
  Za4Button* refreshButton() const { return refresh_; }
  QList<DisplayTile*> tiles() const;
  bool showsEmptyState() const;
  RoleRow* roleRow(ManagedOutputRole role) const;
  Za4FormToggle* restoreToggle() const { return restore_; }
  Za4FormToggle* diagnosticsToggle() const { return diagnostics_; }
  const DisplayRoleView& view() const { return view_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void refresh();
  // The display the main window stands on: its screen's, else the primary display's.
  QString mainWindowDisplayId(const QList<OutputDisplayInfo>& displays) const;
  void openTileMenu(DisplayTile* tile);
  void runRoleChange(ManagedOutputRole role, std::optional<OutputDisplayInfo> display);

  ProviderContainer& container_;
  DisplayRoleView view_;
  QPointer<QWidget> errorBox_;
  QPointer<Za4TextView> errorLine_;
  QPointer<Za4SettingsSection> arrangement_;
  std::optional<QString> footer_{};
  QPointer<Za4Button> refresh_;
  QPointer<DisplayMap> map_;
  QPointer<QWidget> empty_;
  QList<QPointer<RoleRow>> roleRows_;
  QPointer<Za4FormToggle> restore_;
  QPointer<Za4FormToggle> diagnostics_;
  std::vector<ProviderSubscription> watches_;
  QMetaObject::Connection screenWatch_;
};

}  // namespace tivro
