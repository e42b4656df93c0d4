#pragma once
#include <QStringList>
#include "state/settings/settings_keys.h"
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/account/state/current_workspace_scope.h"
#include "shared/settings/presentation_settings.h"
#include "platform/state/state.h"
#include "state/settings/app_settings_store.h"
#include "state/settings/one_shot_signal.h"
#include "state/settings/workspace_setting_key.h"

namespace tivro {

struct PresentationSettingsState {
  PresentationSettings settings{};
  bool operator==(const PresentationSettingsState&) const = default;
};

// The row of the key scoped to `workspaceId` (the plain key without one): the defaults when
// there is no row or it cannot be read; a failing query reaches the caller.
QCoro::Task<StoredRead<PresentationSettings>> getPresentationSettings(std::shared_ptr<AppSettingsStore> store,
                                                          std::optional<QString> workspaceId);
QCoro::Task<> setPresentationSettings(std::shared_ptr<AppSettingsStore> store, PresentationSettings settings,
                                      std::optional<QString> workspaceId);

// The presentation settings of one workspace; a new scope makes a new controller, which loads
// again. Every save waits for the initial load, then publishes, then writes the whole object; a
// field setter changes the settings as loaded, never the defaults it may have been called with.
// After a failed load every save fails and nothing is published or written.
// Thread affinity: the UI thread.
class PresentationSettingsController : public StateController<PresentationSettingsState> {
 public:
  PresentationSettingsController(std::shared_ptr<AppSettingsStore> store, std::optional<QString> workspaceId);

  // Completes once the load ended, however it ended.
  QCoro::Task<> loadCompleted() { return load_->completed(); }
  QCoro::Task<> loaded() { return loadCompleted(); }

  QCoro::Task<> saveSettings(PresentationSettings settings);
  QCoro::Task<> setIncludeSystemFonts(bool on);
  QCoro::Task<> setShowSongCopyright(bool on);
  QCoro::Task<> setSlideTemplates(QStringList templateDeckIds);
  // None clears the saved presets, so the built-in ones apply again.
  QCoro::Task<> setSectionPresets(std::optional<std::vector<SongSectionPreset>> presets);

 private:
  static QCoro::Task<> load(std::shared_ptr<PresentationSettingsController> self);
  QCoro::Task<> save(std::function<PresentationSettings(const PresentationSettings&)> next);
  friend std::shared_ptr<PresentationSettingsController> makePresentationSettingsController(Ref& ref);

  std::shared_ptr<AppSettingsStore> store_;
  std::optional<QString> workspaceId_;
  std::optional<Ref> ref_;  // its provider's, where it has one: what the load found is noted there
  std::shared_ptr<LoadOutcome> load_ = std::make_shared<LoadOutcome>();
};

std::shared_ptr<PresentationSettingsController> makePresentationSettingsController(Ref& ref);

extern const ControllerProvider<PresentationSettingsController> presentationSettingsProvider;

}  // namespace tivro
