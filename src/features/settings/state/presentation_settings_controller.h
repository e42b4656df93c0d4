#pragma once
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/account/state/current_workspace_scope.h"
#include "features/settings/models/presentation_settings.h"
#include "platform/state/state.h"
#include "state/settings/app_settings_store.h"
#include "state/settings/one_shot_signal.h"
#include "state/settings/workspace_setting_key.h"

namespace tivro {

inline const QString kPresentationSettingsKey = QStringLiteral("presentation.settings");

struct PresentationSettingsState {
  PresentationSettings settings{};
  // The row as stored: a write keeps the members this program does not read.
  nlohmann::ordered_json stored = nlohmann::ordered_json::object();
  bool operator==(const PresentationSettingsState&) const = default;
};

// Unreadable text, or members of the wrong kind, give the defaults.
PresentationSettingsState presentationSettingsFromText(const std::optional<QString>& text);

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
