#pragma once
#include <QStringList>
#include "state/settings/settings_keys.h"
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/content/state/content_providers.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "state/settings/app_settings_store.h"
#include "state/settings/one_shot_signal.h"

namespace tivro {

inline constexpr qsizetype kRecentPresentationsLimit = 10;

// The id first, then the others without it, at most ten.
QStringList withRecentFirst(const QStringList& ids, const QString& id);

// The ten presentations opened last in one workspace, most recent first, kept in its settings.
// Read and write failures are logged; the list in memory stays. After a failed read nothing is
// written, so that a list the store still holds is not replaced by a shorter one; stored text
// that isn't a list of ids is shown as unreadable and copied aside by the next save.
// Thread affinity: the UI thread.
class RecentPresentationsController : public StateController<QStringList>,
                                      public std::enable_shared_from_this<RecentPresentationsController> {
 public:
  RecentPresentationsController(Ref ref, std::optional<QString> workspaceId, std::shared_ptr<AppSettingsStore> store);

  const std::optional<QString>& workspaceId() const { return workspaceId_; }
  // Waits for the stored list to be read, however that ended.
  QCoro::Task<> loaded() const { return loaded_->completed(); }
  void record(const QString& presentationId);

 private:
  static QCoro::Task<> load(std::shared_ptr<RecentPresentationsController> self);
  static QCoro::Task<> persist(std::shared_ptr<RecentPresentationsController> self);
  friend std::shared_ptr<RecentPresentationsController> makeRecentPresentationsController(Ref& ref);

  Ref ref_;
  std::optional<QString> workspaceId_;
  std::shared_ptr<AppSettingsStore> store_;
  // Unreadable: the stored text isn't a list of ids, and the next save keeps it aside.
  std::shared_ptr<LoadOutcome> loaded_ = std::make_shared<LoadOutcome>();
};

std::shared_ptr<RecentPresentationsController> makeRecentPresentationsController(Ref& ref);

extern const ControllerProvider<RecentPresentationsController> recentPresentationIdsProvider;

// Completes once the stored list has been read.
extern const FutureProvider<bool> recentReadyProvider;

AsyncValue<QList<ContentPresentation>> recentPresentationsOf(Ref& ref);

// The recent presentations that are still listed, in recent order.
extern const Provider<AsyncValue<QList<ContentPresentation>>> recentPresentationsProvider;

}  // namespace tivro
