/*
 * Keeps the ids of recently opened presentations for one workspace and joins them with the content
 * listing for display. The factory starts reading the stored list and listens to the workflow;
 * each newly opened presentation goes through `record`, which updates the state at once and then
 * starts a save. Saves wait for the read to end, so they write the merged list and can tell
 * whether the stored text may be replaced. The display provider waits for the same read and
 * reports a stored list that couldn't be understood.
 */
#include "features/service_workflow/state/recent_presentations_controller.h"

#include "features/content/models/content_ids.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "platform/log/log.h"
#include "state/settings/stored_read_problems.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

// An array of ids; anything else is unreadable, so the list it may still hold is not replaced.
StoredRead<QStringList> storedIds(const StoredRead<QString>& text) {
  // A read without a value is just converted to the list type; there is no text to parse.
  if (!text.hasValue()) return text.map([](const QString&) { return QStringList(); });
  const StoredRead<StoredJson> json = parseStoredJson(text.key(), text.value());
  if (!json.hasValue()) return json.map([](const StoredJson&) { return QStringList(); });
  if (!json.value().is_array()) return StoredRead<QStringList>::unreadable(text.key(), text.value(), QStringLiteral("not a list"));
  QStringList ids;
  for (const StoredJson& item : json.value()) {
    if (!item.is_string())
      return StoredRead<QStringList>::unreadable(text.key(), text.value(), QStringLiteral("an id that is not text"));
    // Empty ids are skipped, but one item of another type rejects the whole list: ["a", "", "b"]
    // gives a and b, while ["a", 7] is unreadable.
    if (!item.get<std::string>().empty()) ids << QString::fromStdString(item.get<std::string>());
  }
  return StoredRead<QStringList>::of(text.key(), ids);
}

// Handed to `replaceSetting`, so saving judges the stored text by the same rule as loading.
bool storedIdsReadable(const QString& text) { return storedIds(StoredRead<QString>::of(QString(), text)).hasValue(); }

// Opening from the recent list must not count as a new open, or the list would reorder under the
// user.
bool opensFromRecent(const ServiceWorkflowState& workflow) {
  return workflow.activeCollection && workflow.activeCollection->kind == WorkflowCollectionKind::category &&
         workflow.activeCollection->id == u"recent";
}

}  // namespace

QStringList withRecentFirst(const QStringList& ids, const QString& id) {
  // Recording c on [a, b, c] gives [c, a, b]. The size is checked before each append, so with ten
  // other ids the last one drops out.
  QStringList out{id};
  for (const QString& other : ids) {
    if (out.size() >= kRecentPresentationsLimit) break;
    if (other != id) out << other;
  }
  return out;
}

RecentPresentationsController::RecentPresentationsController(Ref ref, std::optional<QString> workspaceId,
                                                             std::shared_ptr<AppSettingsStore> store)
    : StateController(QStringList{}), ref_(ref), workspaceId_(std::move(workspaceId)), store_(std::move(store)) {}

// Takes the controller as a shared pointer by value, which keeps it alive while the read is
// suspended. It may still be unmounted by then, hence the checks before the state or the ref is
// used.
QCoro::Task<> RecentPresentationsController::load(std::shared_ptr<RecentPresentationsController> self) {
  std::shared_ptr<LoadOutcome> loaded = self->loaded_;
  if (self->store_) {
    try {
      const QString key = workspaceSettingKey(kRecentPresentationsKey, self->workspaceId_);
      const StoredRead<QString> text = co_await readSettingText(*self->store_, key);
      const StoredRead<QStringList> stored = storedIds(text);
      if (self->mounted()) noteStoredRead(self->ref_, stored);
      const QStringList ids = stored.require();
      if (self->mounted()) {
        // Presentations opened while the read was running are newer, so they stay in front. With c
        // recorded meanwhile and [a, c] stored, the result is [c, a].
        QStringList merged = self->state();
        for (const QString& id : ids)
          if (!merged.contains(id)) merged << id;
        self->setState(merged.mid(0, kRecentPresentationsLimit));
      }
    } catch (...) {
      logError(u"recentPresentations.loadFailed", std::current_exception());
      // Ends the wait for `loaded()` as well, and leaves the status by which `persist` decides
      // whether it may write.
      loaded->fail(std::current_exception());
      co_return;
    }
  }
  loaded->complete();
}

void RecentPresentationsController::record(const QString& presentationId) {
  const QString id = presentationId.trimmed();
  if (id.isEmpty() || !mounted()) return;
  QStringList present = state();
  const AsyncValue<QList<ContentPresentation>> listed = ref_.read(presentationsOfTypesProvider(allPresentationTypes()));
  // Ids of presentations no longer listed are dropped here. While the listing has no value nothing
  // is dropped, since a missing listing says nothing about what exists.
  if (const QList<ContentPresentation>* all = listed.value()) {
    QSet<QString> ids;
    for (const ContentPresentation& p : *all) ids.insert(p.id);
    present.removeIf([&](const QString& known) { return !ids.contains(known); });
  }
  setState(withRecentFirst(present, id));
  // Not awaited: the list in memory is already current, and `persist` logs its own write failures.
  persist(shared_from_this());
}

QCoro::Task<> RecentPresentationsController::persist(std::shared_ptr<RecentPresentationsController> self) {
  if (!self) co_return;
  std::shared_ptr<LoadOutcome> loaded = self->loaded_;
  co_await loaded->completed();
  // After a read that failed the list the store holds stays; text that couldn't be read is
  // replaced by the operator's next open, with a copy kept.
  if (loaded->status().isFailed() || !self->mounted() || !self->store_) co_return;
  Json array = Json::array();
  // The state is read after the wait, not when the save was requested. Two opens during the
  // initial read therefore both save the merged list with both ids.
  for (const QString& id : self->state()) array.push_back(id.toStdString());
  const QString key = workspaceSettingKey(kRecentPresentationsKey, self->workspaceId_);
  const QString text = QString::fromStdString(array.dump());
  try {
    co_await replaceSetting(*self->store_, key, text, storedIdsReadable);
    // The list stored over the unreadable one is read from now on.
    if (loaded->status().isUnreadable() && self->mounted())
      noteStoredRead(self->ref_, StoredRead<QStringList>::of(key, self->state()));
  } catch (...) {
    logError(u"recentPresentations.saveFailed", std::current_exception());
  }
}

std::shared_ptr<RecentPresentationsController> makeRecentPresentationsController(Ref& ref) {
  // Watched, so a change of workspace builds a new controller that reads and writes under that
  // workspace's key.
  const std::optional<QString> workspace = ref.watch(currentWorkspaceScopeProvider.select(settingsWorkspaceIdFor));
  auto controller =
      std::make_shared<RecentPresentationsController>(ref, workspace, ref.read(appSettingsStoreProvider));
  // The listener holds the controller weakly, so it doesn't keep it alive.
  std::weak_ptr<RecentPresentationsController> weak = controller;
  ref.listen(serviceWorkflowProvider, [weak](const ServiceWorkflowState* previous, const ServiceWorkflowState& next) {
    auto self = weak.lock();
    if (!self || !previous) return;
    const PresentationRef& open = next.activePresentation;
    // A rename or a new transition keeps the id and isn't an open. The collection focus that
    // `openPresentation` publishes first still carries the old id, so it is passed over too; the
    // second state has both the new id and its collection. Closing in between makes reopening the
    // same presentation count.
    if (open.kind == PresentationKind::none || previous->activePresentation.id == open.id) return;
    if (isUnlistedDeckId(open.deckId) || opensFromRecent(next)) return;
    self->record(open.id);
  });
  RecentPresentationsController::load(controller);
  return controller;
}

AsyncValue<QList<ContentPresentation>> recentPresentationsOf(Ref& ref) {
  using Result = AsyncValue<QList<ContentPresentation>>;
  const AsyncValue<bool> ready = ref.watch(recentReadyProvider);
  // Without this wait the list would first appear empty or with just this session's opens.
  if (ready.isLoading()) return Result::loading();
  const QString key = workspaceSettingKey(kRecentPresentationsKey,
                                          ref.watch(currentWorkspaceScopeProvider.select(settingsWorkspaceIdFor)));
  // Selects the problem of this one key, so problems with other settings don't matter here.
  const ProblemWords problem = ref.watch(
      storedReadProblemsProvider.select([key](const QMap<QString, ProblemWords>& problems) { return problems.value(key); }));
  if (!problem.isEmpty())
    return Result::error(std::make_exception_ptr(std::runtime_error(
        problem.text(QStringLiteral("The next presentation you open starts the list again; the stored one is kept aside."))
            .toStdString())));
  const QStringList ids = ref.watch(recentPresentationIdsProvider);
  const AsyncValue<QList<ContentPresentation>> listed = ref.watch(presentationsOfTypesProvider(allPresentationTypes()));
  if (const AsyncError* error = listed.error()) return Result::error(error->exception);
  const QList<ContentPresentation>* all = listed.value();
  if (!all) return Result::loading();
  // The listing has its own order, so it is indexed by id and the output follows the recent ids.
  // An id without a listed presentation is left out of the display but stays in the state until
  // the next `record`.
  QHash<QString, ContentPresentation> byId;
  for (const ContentPresentation& p : *all) byId.insert(p.id, p);
  QList<ContentPresentation> out;
  for (const QString& id : ids)
    if (const auto it = byId.constFind(id); it != byId.constEnd()) out << *it;
  return Result::data(out);
}

const ControllerProvider<RecentPresentationsController> recentPresentationIdsProvider(
    makeRecentPresentationsController, {.name = "recentPresentationIds"});

const FutureProvider<bool> recentReadyProvider(
    [](Ref ref) -> QCoro::Task<bool> {
      co_await ref.read(recentPresentationIdsProvider.controller()).loaded();
      co_return true;
    },
    {.name = "recentReady"});

const Provider<AsyncValue<QList<ContentPresentation>>> recentPresentationsProvider(
    recentPresentationsOf, {.name = "recentPresentations"});

}  // namespace tivro
