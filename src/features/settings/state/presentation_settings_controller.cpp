/*
 * Reads and writes a workspace's presentation settings as one JSON text, and holds them in a
 * controller. The factory starts the load; each setter passes a small change function to save,
 * which waits on the shared load outcome, applies the function to the current state, publishes the
 * result and stores it. Without a store the load ends at once with the defaults, and saves change
 * only the state.
 */
#include "features/settings/state/presentation_settings_controller.h"

#include "platform/log/log.h"
#include "state/settings/stored_read_problems.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

}  // namespace

QCoro::Task<StoredRead<PresentationSettings>> getPresentationSettings(std::shared_ptr<AppSettingsStore> store,
                                                                      std::optional<QString> workspaceId) {
  // Awaiting here, not passing the inner task on, keeps the store alive in this coroutine while
  // the read uses a reference to it.
  co_return co_await readSetting<PresentationSettings>(*store, workspaceSettingKey(kPresentationSettingsKey, workspaceId));
}

QCoro::Task<> setPresentationSettings(std::shared_ptr<AppSettingsStore> store, PresentationSettings settings,
                                      std::optional<QString> workspaceId) {
  // Compact output. The replace handler swaps invalid UTF-8 for a replacement character, where the
  // default handler would throw and lose the save.
  const QString text =
      QString::fromStdString(settings.toJson().dump(-1, ' ', false, Json::error_handler_t::replace));
  co_await store->setRawAppSetting(workspaceSettingKey(kPresentationSettingsKey, workspaceId), text);
}

PresentationSettingsController::PresentationSettingsController(std::shared_ptr<AppSettingsStore> store,
                                                               std::optional<QString> workspaceId)
    : StateController(PresentationSettingsState{}), store_(std::move(store)), workspaceId_(std::move(workspaceId)) {}

// Static and given a shared pointer so that the controller stays alive until the load ends, which
// is why no guard is needed.
QCoro::Task<> PresentationSettingsController::load(std::shared_ptr<PresentationSettingsController> self) {
  std::shared_ptr<LoadOutcome> outcome = self->load_;
  if (self->store_) {
    try {
      const auto fetched = co_await getPresentationSettings(self->store_, self->workspaceId_);
      // Noted before require, so a throw there cannot skip the note.
      if (self->ref_) noteStoredRead(*self->ref_, fetched);
      PresentationSettings loaded = fetched.require();
      self->setState({std::move(loaded)});
    } catch (...) {
      logError(u"presentationSettings.loadFailed", std::current_exception());
      // Recorded in the outcome and not rethrown, since the factory does not await this task; save
      // meets the failure there.
      outcome->fail(std::current_exception());
      co_return;
    }
  }
  outcome->complete();
}

QCoro::Task<> PresentationSettingsController::save(std::function<PresentationSettings(const PresentationSettings&)> next) {
  std::shared_ptr<LoadOutcome> outcome = load_;
  std::shared_ptr<AppSettingsStore> store = store_;
  const std::optional<QString> workspaceId = workspaceId_;
  auto alive = guard();
  co_await outcome->succeeded();
  if (!alive) co_return;
  // Nothing suspends between reading the state and publishing, so two setters called before the
  // load ended both keep their change: the second works on the first one's result.
  PresentationSettings settings = next(state().settings);
  setState({settings});
  if (!store) co_return;
  // The state is already published, so a failed write throws to the caller but does not roll it
  // back. Only locals are used here, so the write can finish after the controller is gone.
  co_await setPresentationSettings(store, std::move(settings), workspaceId);
}

QCoro::Task<> PresentationSettingsController::saveSettings(PresentationSettings settings) {
  return save([settings](const PresentationSettings&) { return settings; });
}

QCoro::Task<> PresentationSettingsController::setIncludeSystemFonts(bool on) {
  return save([on](const PresentationSettings& s) { return s.copyWith({.includeSystemFonts = on}); });
}

QCoro::Task<> PresentationSettingsController::setShowSongCopyright(bool on) {
  return save([on](const PresentationSettings& s) { return s.copyWith({.showSongCopyright = on}); });
}

QCoro::Task<> PresentationSettingsController::setSlideTemplates(QStringList templateDeckIds) {
  return save([ids = std::move(templateDeckIds)](const PresentationSettings& s) {
    return s.copyWith({.slideTemplateDeckIds = ids});
  });
}

QCoro::Task<> PresentationSettingsController::setSectionPresets(std::optional<std::vector<SongSectionPreset>> presets) {
  return save([presets = std::move(presets)](const PresentationSettings& s) {
    // Removal needs its own flag; an empty list is still passed as a value and saved as such.
    return presets ? s.copyWith({.sectionPresets = presets}) : s.copyWith({.clearSectionPresets = true});
  });
}

std::shared_ptr<PresentationSettingsController> makePresentationSettingsController(Ref& ref) {
  const std::optional<QString> workspace = ref.watch(currentWorkspaceScopeProvider.select(settingsWorkspaceIdFor));
  auto controller = std::make_shared<PresentationSettingsController>(ref.watch(appSettingsStoreProvider), workspace);
  // Must be set before load starts, because load uses it to note what it found.
  controller->ref_ = ref;
  PresentationSettingsController::load(controller);
  return controller;
}

const ControllerProvider<PresentationSettingsController> presentationSettingsProvider(
    makePresentationSettingsController, {.name = "presentationSettings"});

}  // namespace tivro
