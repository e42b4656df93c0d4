#pragma once
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/account/state/current_workspace_scope.h"
#include "platform/state/state.h"
#include "state/settings/app_settings_store.h"
#include "state/settings/one_shot_signal.h"

namespace tivro {

inline const QString kPresentationSettingsKey = QStringLiteral("presentation.settings");

// "workspace." + id + "." + key; the plain key without a workspace.
QString workspaceSettingKey(const QString& key, const std::optional<QString>& workspaceId);

// The presentation defaults of a workspace as stored. Members this program does not read yet are
// kept as they are, so a write never drops them.
struct PresentationSettings {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();

  bool operator==(const PresentationSettings&) const = default;

  // The template decks in bin order; members that are not strings are skipped.
  QStringList slideTemplateDeckIds() const;
  PresentationSettings withSlideTemplateDeckIds(const QStringList& ids) const;

  // Unreadable or non-object text gives the defaults.
  static PresentationSettings fromText(const std::optional<QString>& text);
};

struct PresentationSettingsState {
  PresentationSettings settings{};
  bool operator==(const PresentationSettingsState&) const = default;
};

// The presentation settings of one workspace. Thread affinity: the UI thread.
class PresentationSettingsController : public StateController<PresentationSettingsState> {
 public:
  PresentationSettingsController(std::shared_ptr<AppSettingsStore> store, std::optional<QString> workspaceId);

  QCoro::Task<> loaded() { return loaded_->wait(); }
  // Publishes the list at once and writes the settings; completes when written.
  QCoro::Task<> setSlideTemplates(QStringList templateDeckIds);

 private:
  static QCoro::Task<> load(std::shared_ptr<PresentationSettingsController> self);
  friend std::shared_ptr<PresentationSettingsController> makePresentationSettingsController(Ref& ref);

  std::shared_ptr<AppSettingsStore> store_;
  std::optional<QString> workspaceId_;
  std::shared_ptr<OneShotSignal> loaded_ = std::make_shared<OneShotSignal>();
};

std::shared_ptr<PresentationSettingsController> makePresentationSettingsController(Ref& ref);

inline const auto presentationSettingsProvider = ControllerProvider<PresentationSettingsController>(
    makePresentationSettingsController, {.name = "presentationSettings"});

}  // namespace tivro
