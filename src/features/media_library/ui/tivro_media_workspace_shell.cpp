/*
 * Binds the media workspace widget to the app's providers and runs the flows behind its buttons. A
 * watched change schedules one deferred refresh(), which rereads the providers and hands the
 * widget a fresh set of parameters and callbacks; a callback changes a provider or starts a flow.
 * The flows for import, send, background and delete are coroutines detached from their caller:
 * each sets a mark of its own, waits for a command or action, and checks that the shell is still
 * shown before reporting the outcome. The container must outlive the shell and its flows, since
 * they keep a plain pointer or reference to it.
 */
#include "features/media_library/ui/tivro_media_workspace_shell.h"

#include <QVBoxLayout>

#include "features/commands/ui_command.h"
#include "features/media_library/state/media_activity_actions.h"
#include "features/media_library/state/media_lengths.h"
#include "features/media_library/state/media_store_problem.h"
#include "features/media_library/ui/za4_media_import_status.h"
#include "shared/database/library_damage_state.h"
#include "features/media_library/ui/za4_media_thumbnail.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "platform/async/deferred.h"
#include "platform/log/log.h"
#include "shared/services/focus/workspace_search.h"
#include "state/app_layout/app_layout_controller.h"
#include "state/messages/shell_messages.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_search_field.h"
#include "ui/za4/za4_text_editor.h"

namespace tivro {
namespace {

constexpr TivroGlyph kShellNoticeGlyph = 0xE005;
constexpr TivroGlyph kShellDeleteGlyph = 0xE041;
constexpr int kThumbnailDecodeWidth = 400;

double thumbnailZoomOf(const AppLayoutState& layout) { return layout.thumbnailZoom; }

QString pluralEnding(qint64 n) { return n == 1 ? QString() : QStringLiteral("s"); }

// Clears a flow's mark when the flow ends, however it ends, while the shell is still there.
class ShellFlowMark {
 public:
  ShellFlowMark(QPointer<TivroMediaWorkspaceShell> shell, std::function<void(TivroMediaWorkspaceShell&)> clear)
      : shell_(std::move(shell)), clear_(std::move(clear)) {}
  ~ShellFlowMark() {
    // QPointer turns null when the widget is destroyed, so a late end of the flow touches nothing.
    if (shell_) clear_(*shell_);
  }
  ShellFlowMark(const ShellFlowMark&) = delete;
  ShellFlowMark& operator=(const ShellFlowMark&) = delete;
  // The shell went away during the wait: nothing of it is touched any more.
  void drop() { shell_ = nullptr; }

 private:
  QPointer<TivroMediaWorkspaceShell> shell_;
  std::function<void(TivroMediaWorkspaceShell&)> clear_;
};

// Runs a flow to its end; an error that escapes it (its mark already cleared) is logged.
void detachMediaFlow(QCoro::Task<> flow) {
  // The task is a parameter, so the coroutine frame owns it until it ends; a capture would die
  // with this temporary lambda at the end of the statement.
  [](QCoro::Task<> running) -> QCoro::Task<> {
    try {
      co_await std::move(running);
    } catch (...) {
      logError(u"media.workspaceFlowFailed", std::current_exception());
    }
  }(std::move(flow));
}

}  // namespace

// Names the first blocked item only, even when the plan holds more. A key without a count reads as
// 0; two uses of sky.png give "sky.png is still referenced by 2 slides. Remove those slide
// references first."
QString mediaBlockedDeleteMessage(const ExplorerMediaDeletePlan& plan) {
  const QList<ExplorerMediaItem> blocked = plan.blockedItems();
  if (blocked.isEmpty()) return {};
  const MediaItemRecord& first = blocked.first().record;
  const qint64 uses = plan.usageCounts.value(first.mediaKey, 0);
  return first.displayName + QStringLiteral(" is still referenced by ") + QString::number(uses) + QStringLiteral(" slide") +
         pluralEnding(uses) + QStringLiteral(". Remove those slide references first.");
}

// Builds the workspace, listens to the providers, fills in the first parameters and, on a later
// turn, offers the search field to the focus command. The builders capture the container and not
// the shell, so they don't depend on the shell's members.
TivroMediaWorkspaceShell::TivroMediaWorkspaceShell(ProviderContainer& container, MediaPreviewControllerFactory previewPlayers,
                                                   QWidget* parent)
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("tivro-media-workspace-shell"));
  startMediaLengths(container);  // videos and audio without a length get it from their files
  ProviderContainer* c = &container;
  Za4MediaWorkspaceParts parts;
  parts.thumbnailBuilder = [c](const MediaItemRecord& item, QWidget* parent) -> QWidget* {
    return new Za4MediaThumbnail(*c, item, kThumbnailDecodeWidth, parent);
  };
  parts.importStatusBuilder = [c](QWidget* parent) -> QWidget* { return new Za4MediaImportStatus(*c, parent); };
  parts.previewPlayers = std::move(previewPlayers);
  // The window is themed as a kit scope, so the send menu opens as the kit's own menu.
  workspace_ = new Za4MediaWorkspace(std::move(parts), this);
  // The field starts with the query, so it survives leaving and coming back to the activity.
  workspace_->searchField()->setText(container.read(mediaSearchQueryProvider));

  // Takes a value of any type and ignores it, since refresh() reads everything anew; one lambda
  // can thus serve all the providers.
  const auto changed = [this](const auto&) { scheduleRefresh(); };
  watches_.push_back(container.listen(mediaActivitySectionProvider, changed));
  watches_.push_back(container.listen(mediaActivityItemsProvider, changed));
  watches_.push_back(container.listen(selectedMediaItemsProvider, changed));
  watches_.push_back(container.listen(mediaActivitySectionCountsProvider, changed));
  watches_.push_back(container.listen(mediaStoreProblemProvider, changed));
  watches_.push_back(container.listen(mediaSlideTargetProvider, changed));
  watches_.push_back(container.listen(libraryDamageProvider, changed));
  watches_.push_back(container.listen(mediaSearchQueryProvider, changed));
  watches_.push_back(container.listen(selectedMediaKeysProvider, changed));
  watches_.push_back(container.listen(selectedMediaKeyProvider, changed));
  watches_.push_back(container.listen(shownLiveMediaKeyProvider, changed));
  // Narrowed to the zoom, so other layout changes cause no refresh.
  watches_.push_back(container.listen(appLayoutProvider.select(&thumbnailZoomOf), changed));
  refresh();

  // Offered to the focus-search command once the workspace is on screen.
  QPointer<TivroMediaWorkspaceShell> self(this);
  deferCall(this, [self, c] {
    // A shell closed or hidden before this turn registers nothing, so the destructor has no entry
    // to withdraw.
    if (!shown(self)) return;
    self->searchToken_ = c->read(workspaceSearchControllerProvider.controller())
                             .registerCallback(ActivityId::media, [self] { return self && self->focusSearch(); });
  });
}

TivroMediaWorkspaceShell::~TivroMediaWorkspaceShell() {
  // A newer media workspace that registered meanwhile keeps its entry.
  if (searchToken_) container_.read(workspaceSearchControllerProvider.controller()).unregisterCallback(ActivityId::media, searchToken_);
}

void TivroMediaWorkspaceShell::resizeEvent(QResizeEvent*) { workspace_->setGeometry(rect()); }

// Flows test this after a wait, before they use the shell. isHidden() speaks of the shell itself:
// one inside a parent that is not visible can still count as shown.
bool TivroMediaWorkspaceShell::shown(const QPointer<TivroMediaWorkspaceShell>& self) { return self && !self->isHidden(); }

void TivroMediaWorkspaceShell::scheduleRefresh() {
  // Several holders change in one action (a filter clears the selection): one refresh for all.
  if (refreshQueued_) return;
  refreshQueued_ = true;
  QPointer<TivroMediaWorkspaceShell> self(this);
  deferCall(this, [self] {
    if (!self) return;
    // Cleared before refresh(), so a change made while it runs queues another one instead of being
    // lost.
    self->refreshQueued_ = false;
    self->refresh();
  });
}

void TivroMediaWorkspaceShell::refresh() {
  ProviderContainer& c = container_;
  const std::shared_ptr<MediaActivityActions> actions = c.read(mediaActivityActionsProvider);
  Za4MediaWorkspaceParams p;
  p.section = c.read(mediaActivitySectionProvider);
  AsyncValue<QList<MediaItemRecord>> items = c.read(mediaActivityItemsProvider);
  // Keeps the last good list so that a reload does not blank the view: with 12 items stored, a
  // loading state is passed on as data with those 12. An error drops the list, even if an older
  // value came with it.
  if (const QList<MediaItemRecord>* list = items.value()) lastItems_ = *list;
  if (items.hasError()) lastItems_.reset();
  if (items.isLoading() && lastItems_) items = AsyncValue<QList<MediaItemRecord>>::data(*lastItems_);
  p.items = std::move(items);
  const AsyncValue<MediaActivitySectionCounts> counts = c.read(mediaActivitySectionCountsProvider);
  if (counts.hasValue()) p.counts = counts.valueOr({});
  p.searchQuery = c.read(mediaSearchQueryProvider);
  p.selectedKeys = c.read(selectedMediaKeysProvider);
  p.primaryKey = c.read(selectedMediaKeyProvider);
  p.liveMediaKey = c.read(shownLiveMediaKeyProvider);
  p.thumbnailZoom = c.read(appLayoutProvider).thumbnailZoom;
  p.importing = importing_;
  p.busy = isBusy();
  const std::optional<MediaSlideTarget> target = c.read(mediaSlideTargetProvider);
  if (target) p.backgroundTargetName = target->slide.name;

  ProviderContainer* pc = &c;
  p.onSectionChanged = [pc, actions](MediaActivitySection section) {
    // The selection goes with the old section, since its items may not be listed in the new one; a
    // new search does the same.
    pc->read(mediaActivitySectionProvider.controller()).setState(section);
    actions->clearSelection();
  };
  p.onSearchChanged = [pc, actions](const QString& text) {
    pc->read(mediaSearchQueryProvider.controller()).setState(text);
    actions->clearSelection();
  };
  p.onRetry = [pc] {
    // Both are read again because either failure alone makes mediaStoreProblemProvider report a
    // problem and turns import off.
    pc->invalidate(mediaActivityItemsProvider);
    pc->invalidate(mediaActivitySectionCountsProvider);
  };
  p.onSelect = [actions](const MediaItemRecord& item, bool additive) {
    if (additive) actions->toggleSelection(item);
    else actions->selectOnly(item);
  };
  // Over a library that can't be changed nothing is offered that would write into it.
  const std::optional<LibraryWriteBlock> block = c.read(libraryDamageProvider);
  // Guards setting a background and deleting; sending to a layer does not depend on it.
  const bool canChange = !block;
  if (block) p.cannotChange = block->reason;
  if (target && canChange) p.onSetAsBackground = [this](const MediaItemRecord& item) { setAsBackground(item); };
  p.onClearSelection = [actions] { actions->clearSelection(); };
  p.onFocusItem = [pc](const QString& key) { pc->read(selectedMediaKeyProvider.controller()).setState(key); };
  // Import is off while nothing would hold a new item: the library damaged or its media unreadable.
  if (!importing_ && c.read(mediaStoreProblemProvider).isEmpty()) p.onImport = [this] { importMedia(); };
  p.onTakeOffAir = [pc] { pc->read(audienceLayerProvider.controller()).clearMedia(); };
  p.onSend = [this, canChange](const MediaItemRecord& item, Za4MediaSend choice) {
    switch (choice) {
      case Za4MediaSend::mediaLayer: sendToLayer(item, AudienceLayerSendTarget::media); break;
      case Za4MediaSend::propsLayer: sendToLayer(item, AudienceLayerSendTarget::props); break;
      case Za4MediaSend::background:
        if (canChange) setAsBackground(item);
        break;
    }
  };
  const QList<MediaItemRecord> selected = c.read(selectedMediaItemsProvider);
  if (canChange && selected.size() == 1) {
    // A copy, so the callback deletes the item that was selected at this refresh. The callback for
    // several items works from the selection when it is run.
    const MediaItemRecord only = selected.first();
    p.onDelete = [this, only] { deleteMedia(only); };
  } else if (canChange && selected.size() > 1) {
    p.onDelete = [this] { deleteSelectedMedia(); };
  }
  workspace_->setParams(std::move(p));
}

// Flows

void TivroMediaWorkspaceShell::importMedia() { detachMediaFlow(runImport(this)); }
void TivroMediaWorkspaceShell::sendToLayer(const MediaItemRecord& item, AudienceLayerSendTarget target) {
  detachMediaFlow(runSend(this, item, target));
}
void TivroMediaWorkspaceShell::setAsBackground(const MediaItemRecord& item) { detachMediaFlow(runBackground(this, item)); }
void TivroMediaWorkspaceShell::deleteMedia(const MediaItemRecord& item) { detachMediaFlow(runDelete(this, item)); }
// Without a single item runDelete() plans for the whole selection.
void TivroMediaWorkspaceShell::deleteSelectedMedia() { detachMediaFlow(runDelete(this, std::nullopt)); }

// Runs the import command and reports how it ended: an exception leaves `result` empty and reads
// as failed, an executed command shows its message, and any other status says nothing here. The
// container pointer is taken before the wait, since `self` may be null after it.
QCoro::Task<> TivroMediaWorkspaceShell::runImport(QPointer<TivroMediaWorkspaceShell> self) {
  ProviderContainer* c = &self->container_;
  self->importing_ = true;
  self->refresh();
  std::optional<CommandExecutionResult> result;
  try {
    QCoro::Task<CommandExecutionResult> running = runUiCommand(*c, QStringLiteral("media.import"));
    result = co_await std::move(running);
  } catch (...) {
    logError(u"media.importFailed", std::current_exception());
  }
  if (!shown(self)) co_return;
  if (!result) {
    showShellMessage(*c, QStringLiteral("Media import failed."));
  } else if (result->status == CommandExecutionStatus::executed) {
    // The new items are listed whatever was searched for before.
    self->workspace_->searchField()->setText(QString());
    c->read(mediaSearchQueryProvider.controller()).setState(QString());
    showShellMessage(*c, result->message.value_or(QStringLiteral("Media imported.")));
  }
  self->importing_ = false;
  self->refresh();
}

// Sends the item to one layer and says what happened. The item is taken by value because the
// callback's reference need not last over the waits.
QCoro::Task<> TivroMediaWorkspaceShell::runSend(QPointer<TivroMediaWorkspaceShell> self, MediaItemRecord item,
                                                AudienceLayerSendTarget target) {
  ProviderContainer* c = &self->container_;
  const std::shared_ptr<MediaActivityActions> actions = c->read(mediaActivityActionsProvider);
  self->sendingTarget_ = target;
  self->refresh();
  // Clears the mark on a normal end and also when a wait throws; detachMediaFlow() then logs the
  // error.
  ShellFlowMark mark(self, [](TivroMediaWorkspaceShell& shell) {
    shell.sendingTarget_.reset();
    shell.refresh();
  });
  bool sent = false;
  std::optional<QString> refusal;
  if (target == AudienceLayerSendTarget::media) {
    // The command acts on the selection, so the item must be selected before it runs. The props
    // path passes the item itself and selects nothing here.
    actions->selectOnly(item);
    QCoro::Task<CommandExecutionResult> running = runUiCommand(*c, QStringLiteral("media.sendSelectedToAudience"));
    const CommandExecutionResult result = co_await std::move(running);
    sent = result.status == CommandExecutionStatus::executed;
    // The command says why it could not send (no item selected, or what failed).
    if (!sent) refusal = result.message.value_or(QStringLiteral("The media could not be sent to the Audience Media Layer."));
  } else {
    QCoro::Task<bool> sending = actions->sendToAudiencePropsLayer(item);
    sent = co_await std::move(sending);
    if (!sent) refusal = QStringLiteral("Props Layer currently supports image overlays only.");
  }
  if (!shown(self)) {
    mark.drop();
    co_return;
  }
  const QString layer = target == AudienceLayerSendTarget::media ? QStringLiteral("Audience Media Layer")
                                                                 : QStringLiteral("Audience Props Layer");
  // `refusal` is filled on both paths when `sent` is false, which this dereference relies on.
  QString said = sent ? QStringLiteral("Sent ") + item.displayName + QStringLiteral(" to ") + layer + u'.' : *refusal;
  // A layer can take the item while the audience output is on no screen; the note is then added to
  // the success message.
  if (sent && !actions->audienceOnScreen()) said += u' ' + MediaActivityActions::notOnAnyScreen();
  showShellMessage(*c, said);
}

QCoro::Task<> TivroMediaWorkspaceShell::runBackground(QPointer<TivroMediaWorkspaceShell> self, MediaItemRecord item) {
  ProviderContainer* c = &self->container_;
  const std::shared_ptr<MediaActivityActions> actions = c->read(mediaActivityActionsProvider);
  self->applyingBackground_ = true;
  self->refresh();
  ShellFlowMark mark(self, [](TivroMediaWorkspaceShell& shell) {
    shell.applyingBackground_ = false;
    shell.refresh();
  });
  // As in runSend(), the command works on the selection, so the item is selected first.
  actions->selectOnly(item);
  QCoro::Task<CommandExecutionResult> running = runUiCommand(*c, QStringLiteral("media.setSelectedAsBackground"));
  const CommandExecutionResult result = co_await std::move(running);
  if (!shown(self)) {
    mark.drop();
    co_return;
  }
  const bool applied = result.status == CommandExecutionStatus::executed;
  // The command's own words win; the fallback depends on whether it was executed, and a refusal
  // without words is put down to a missing slide.
  showShellMessage(*c, result.message.value_or(applied ? QStringLiteral("Applied ") + item.displayName +
                                                             QStringLiteral(" to the selected slide.")
                                                       : QStringLiteral("Select a slide first to use media as a background.")));
}

// Plans first, then stops with a notice or asks, and deletes last. `single` is the item to delete;
// when it is empty the plan is built from the selection. An empty plan ends the flow without a
// word.
QCoro::Task<> TivroMediaWorkspaceShell::runDelete(QPointer<TivroMediaWorkspaceShell> self,
                                                  std::optional<MediaItemRecord> single) {
  ProviderContainer* c = &self->container_;
  const std::shared_ptr<MediaActivityActions> actions = c->read(mediaActivityActionsProvider);
  QCoro::Task<ExplorerMediaDeletePlan> planning =
      single ? actions->buildDeletePlan(*single) : actions->buildDeletePlanForSelection();
  const ExplorerMediaDeletePlan plan = co_await std::move(planning);
  if (!shown(self) || plan.items.isEmpty()) co_return;
  // One blocked item stops the whole plan: with three selected and one in use, nothing is deleted.
  if (plan.hasBlockedItems()) {
    QCoro::Task<void> telling = showZa4Notice(self, QStringLiteral("Can’t delete referenced media"),
                                              mediaBlockedDeleteMessage(plan), kShellNoticeGlyph);
    co_await std::move(telling);
    co_return;
  }
  // Counted from the plan, not the selection: 1 gives "Delete 1 media item?", 3 gives "Delete 3
  // media items?".
  const qint64 count = plan.items.size();
  const QString title = single ? QStringLiteral("Delete ") + single->displayName + u'?'
                               : QStringLiteral("Delete ") + QString::number(count) + QStringLiteral(" media item") +
                                     pluralEnding(count) + u'?';
  const QString message =
      single ? QStringLiteral("This removes the media record from the library and deletes its managed file and thumbnail when "
                              "available.")
             : QStringLiteral("This removes the selected media records from the library and deletes their managed files and "
                              "thumbnails when available.");
  QCoro::Task<bool> asking = showZa4Confirm(self, title, message, QStringLiteral("Delete"), true, kShellDeleteGlyph);
  const bool confirmed = co_await std::move(asking);
  if (!shown(self) || !confirmed) co_return;
  // Marked after the confirmation, so planning and the open dialog don't count as deleting.
  self->deleting_ = true;
  self->refresh();
  ShellFlowMark mark(self, [](TivroMediaWorkspaceShell& shell) {
    shell.deleting_ = false;
    shell.refresh();
  });
  // Works from the plan made before the question, not from the selection of this moment.
  QCoro::Task<qint64> deleting = actions->deleteMedia(plan);
  const qint64 deleted = co_await std::move(deleting);
  if (!shown(self)) {
    mark.drop();
    co_return;
  }
  // A single item has failed unless the count is 1. For several the number is stated as it is, so
  // two of three deleted reads "Deleted 2 media items from Media."
  if (single) {
    showShellMessage(*c, deleted == 1 ? QStringLiteral("Deleted ") + single->displayName + QStringLiteral(" from Media.")
                                      : QStringLiteral("Media delete failed."));
  } else {
    showShellMessage(*c, deleted == 1 ? QStringLiteral("Deleted 1 media item from Media.")
                                      : QStringLiteral("Deleted ") + QString::number(deleted) +
                                            QStringLiteral(" media items from Media."));
  }
}

// Returns false while hidden, and the registered callback passes that on; otherwise the old text
// is selected whole, so typing replaces it.
bool TivroMediaWorkspaceShell::focusSearch() {
  if (isHidden()) return false;
  Za4TextEditor* editor = workspace_->searchField()->editor();
  editor->setFocus(Qt::ShortcutFocusReason);
  editor->setSelection(0, editor->text().size());
  return true;
}

QWidget* makeMediaWorkspace(ProviderContainer& container, QWidget* parent) {
  return new TivroMediaWorkspaceShell(container, {}, parent);
}

}  // namespace tivro

#include "moc_tivro_media_workspace_shell.cpp"
