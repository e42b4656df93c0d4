/*
 * Publishes the library's macros as one state, applies edits to it and runs macros through an
 * execution engine. Edits and runs first await the initial load, then work from the state as it is
 * at that moment; after a failed load that wait throws, so they stop before any write. Edits end
 * in one helper that publishes the new store and then saves it. A run claims the active slot and a
 * cancel token, lets the engine work through the macro, frees both and then appends a history
 * record. The providers at the end tie the controller's lifetime to the workspace and derive the
 * trigger service from its macros.
 */
#include "features/commands/macro_controller.h"

#include <QSet>

#include "platform/log/log.h"
#include "state/settings/stored_read_problems.h"

namespace tivro {

namespace {

using Json = nlohmann::ordered_json;

// There is no default case, so a source without its own case also leaves the switch and is
// recorded as manual.
MacroRunSource runSourceFor(CommandSource source) {
  switch (source) {
    case CommandSource::keyboard:
      return MacroRunSource::keyboard;
    case CommandSource::remoteControl:
      return MacroRunSource::remote;
    case CommandSource::ui:
    case CommandSource::commandPalette:
      break;
  }
  return MacroRunSource::manual;
}

// A plain coroutine (no captures), so the command's arguments live in its own frame.
QCoro::Task<CommandExecutionResult> runMacroCommand(ProviderContainer* container,
                                                    std::shared_ptr<const CommandsService> service, QString commandId,
                                                    CommandInvocation invocation) {
  // The frame also holds a share of the service, keeping it alive until the command finishes. The
  // container is only a raw pointer, so it must outlive the run.
  QCoro::Task<CommandExecutionResult> running = service->execute(std::move(commandId), *container, std::move(invocation));
  co_return co_await std::move(running);
}

}  // namespace

// An unset change means "keep", so an empty activeRun cannot express removal; that is what
// clearActiveRun is for, and it is applied last so that it wins. Passing no changes at all is
// still useful: it turns a loading state into a loaded one.
MacroState MacroState::copyWith(const Changes& c) const {
  MacroState next = *this;
  if (c.store) next.store = *c.store;
  if (c.templatePackStore) next.templatePackStore = *c.templatePackStore;
  if (c.remoteIndexCacheStore) next.remoteIndexCacheStore = *c.remoteIndexCacheStore;
  if (c.runHistoryStore) next.runHistoryStore = *c.runHistoryStore;
  if (c.activeRun) next.activeRun = c.activeRun;
  if (c.clearActiveRun) next.activeRun.reset();
  if (next.load.isLoading()) next.load = LoadedStore::loaded();
  return next;
}

MacroController::MacroController(Ref ref, std::vector<CommandDefinition> commands, std::shared_ptr<TivroDatabase> database,
                                 std::optional<QString> workspaceId)
    : StateController(MacroState{}),
      ref_(ref),
      commands_(std::move(commands)),
      database_(std::move(database)),
      workspaceId_(std::move(workspaceId)),
      clock_(ref.read(clockProvider)),
      timers_(ref.read(timerSourceProvider)) {}

// The macro being edited is left out of otherMacros so that it is not compared with itself: with
// a, b and c stored, editing b yields a and c, while no editing id yields all three.
MacroValidationContext MacroController::validationContext(const std::optional<QString>& editingMacroId) const {
  MacroValidationContext context;
  context.commands = commands_;
  context.editingMacroId = editingMacroId;
  for (const MacroDefinition& macro : state().store.macros)
    if (!editingMacroId || macro.id != *editingMacroId) context.otherMacros << macro;
  // Once the ref is unmounted it must not be read, so an empty shortcut state stands in for the
  // user's shortcuts.
  const KeyboardShortcutsState keys = ref_.mounted() ? ref_.read(keyboardShortcutsProvider) : KeyboardShortcutsState{};
  // Bindings are gathered for both platforms whichever one is running, because the validator gets
  // them by platform.
  for (const ShortcutPlatform platform : {ShortcutPlatform::macos, ShortcutPlatform::windows}) {
    // The three override arguments share one type, so swapping them would still compile: the
    // preset's user overrides come first, then the effective ones, and the preset's base overrides
    // last.
    const ShortcutsService service(commands_, keys.activePresetOverrides, keys.overrides, platform, keys.activePresetDefaults);
    QHash<QString, QList<ShortcutBinding>>& byCommand = context.bindingsByPlatform[platform];
    for (const CommandDefinition& command : commands_) byCommand.insert(command.id, service.bindingsForCommand(command.id));
  }
  return context;
}

// Changes that wait on a failed load are refused with this text whatever the cause was; the cause
// itself goes to the log and to the state's load value.
const QString kMacrosUnreadable =
    QStringLiteral("Your macros couldn’t be read, so nothing was changed. Restart Tivro to try again.");

// Static and given the shared pointer by value, so the coroutine frame owns the controller while
// the reads are pending, even if its provider has let go of it. Each way out settles the load
// outcome; otherwise waiting operations would hang.
QCoro::Task<> MacroController::load(std::shared_ptr<MacroController> self) {
  std::shared_ptr<LoadOutcome> loaded = self->load_;
  std::shared_ptr<TivroDatabase> db = self->database_;
  const std::optional<QString> workspace = self->workspaceId_;
  // Without a database there is nothing to read: the empty change only marks the empty store as
  // loaded, so edits can go on in memory.
  if (!db) {
    self->setState(self->state().copyWith({}));
    loaded->complete();
    co_return;
  }
  try {
    // Every row is read before any is required, so each one that cannot be read is noted.
    const auto fetched = co_await db->getMacroStore(workspace);
    const auto fetched2 = co_await db->getMacroTemplatePackStore(workspace);
    // This cache is read without a workspace id, unlike the other three rows.
    const auto fetched3 = co_await db->getMacroTemplatePackRemoteIndexCacheStore();
    const auto fetched4 = co_await db->getMacroRunHistoryStore(workspace);
    if (self->mounted()) {
      noteStoredRead(self->ref_, fetched);
      noteStoredRead(self->ref_, fetched2);
      noteStoredRead(self->ref_, fetched3);
      noteStoredRead(self->ref_, fetched4);
    }
    // One unreadable row throws into the handler below, so none of the four is published on its
    // own.
    const MacroStore stored = fetched.require();
    const MacroTemplatePackStore packs = fetched2.require();
    const MacroTemplatePackRemoteIndexCacheStore cache = fetched3.require();
    const MacroRunHistoryStore history = fetched4.require();
    // The controller may have been disposed during the reads. The outcome is completed, not
    // failed, so that waiting operations wake up and can check mounted() themselves.
    if (!self->mounted()) {
      loaded->complete();
      co_return;
    }
    const MacroStore normalized =
        kMacroValidator.validateStore(self->commands_, self->validationContext(std::nullopt).bindingsByPlatform, stored);
    if (!self->mounted()) {
      loaded->complete();
      co_return;
    }
    // The cleaned store is shown and saved with the next change: loading writes nothing.
    self->setState(MacroState{}.copyWith({.store = normalized,
                                          .templatePackStore = packs,
                                          .remoteIndexCacheStore = cache,
                                          .runHistoryStore = history,
                                          .clearActiveRun = true}));
  } catch (...) {
    logError(u"macros.loadFailed", std::current_exception());
    if (self->mounted()) {
      // Only the load value of the current state is replaced, so a failed load never shows partly
      // read macros.
      MacroState failed = self->state();
      // A stored macro that doesn't validate is stored text that couldn't be read, as bad JSON is.
      failed.load = LoadedStore::fromError(std::current_exception());
      // Rethrowing sorts the error by type: a validation error replaces the general value set
      // above with its own message, and for anything else that value stays.
      try {
        std::rethrow_exception(std::current_exception());
      } catch (const MacroValidationException& e) {
        failed.load = LoadedStore::unreadable(e.message());
      } catch (...) {
      }
      self->setState(failed);
    }
    loaded->fail(std::make_exception_ptr(MacroValidationException(kMacrosUnreadable)));
    co_return;
  }
  // Completed only after the state is published, so an operation that resumes here already sees
  // the loaded macros.
  loaded->complete();
}

QCoro::Task<> MacroController::waitForLoad() {
  // The local share keeps the outcome alive while this coroutine is suspended, independent of the
  // controller's member.
  std::shared_ptr<LoadOutcome> outcome = load_;
  co_await outcome->succeeded();
}

// The member is emptied before cancel() because cancelling can resume the waiting run at once, and
// that run looks at token_ when it cleans up.
void MacroController::onDispose() {
  // A run in progress stops before its next step; its record is not written.
  if (std::shared_ptr<MacroRunToken> token = std::exchange(token_, nullptr)) token->cancel();
}

// The state takes a copy of the store before the write moves it away, so these two steps cannot
// trade places.
QCoro::Task<> MacroController::persist(MacroStore store) {
  setState(state().copyWith({.store = store}));
  if (database_ && workspaceId_) co_await database_->setMacroStore(std::move(store), workspaceId_);
}

MacroValidationResult MacroController::validateDraft(const MacroDefinition& macro,
                                                     const std::optional<QString>& editingMacroId) const {
  return kMacroValidator.validateMacro(validationContext(editingMacroId), macro);
}

QCoro::Task<> MacroController::saveMacro(MacroDefinition macro, std::optional<QString> editingMacroId) {
  // The local share keeps the controller alive across the awaits below. It requires a controller
  // owned by a shared_ptr; shared_from_this() throws otherwise.
  std::shared_ptr<MacroController> self = shared_from_this();
  co_await waitForLoad();
  // After disposal the save ends quietly, with no exception and nothing stored, so a normal return
  // does not prove that the macro was saved.
  if (!mounted()) co_return;
  const MacroValidationResult result = validateDraft(macro, editingMacroId);
  if (result.hasErrors()) throw MacroValidationException(result.firstErrorMessage());
  // The validator's version of the macro is stored, not the one passed in.
  co_await persist(state().store.upsert(result.macro));
}

QCoro::Task<> MacroController::deleteMacro(QString id) {
  std::shared_ptr<MacroController> self = shared_from_this();
  co_await waitForLoad();
  if (!mounted()) co_return;
  co_await persist(state().store.remove(id));
}

QCoro::Task<MacroDefinition> MacroController::duplicateMacro(QString id) {
  std::shared_ptr<MacroController> self = shared_from_this();
  co_await waitForLoad();
  // The pointer leads into the current state, so the fields needed are copied out before the next
  // await, during which the state may be replaced.
  const MacroDefinition* found = state().store.macroById(id);
  if (!found) throw MacroValidationException(QStringLiteral("Macro was not found."));
  const QString name = nextFreeName(found->name, false);
  const MacroDefinition copy =
      found->copyWith({.id = generateMacroId(name), .name = name, .enabled = false, .clearTrigger = true});
  // Going through saveMacro without an editing id validates the copy against all stored macros,
  // the original included.
  co_await saveMacro(copy);
  co_return copy;
}

// Changes the flag alone and skips validation. An unknown id is ignored here, whereas duplicating
// one throws.
QCoro::Task<> MacroController::setMacroEnabled(QString id, bool enabled) {
  std::shared_ptr<MacroController> self = shared_from_this();
  co_await waitForLoad();
  if (!mounted()) co_return;
  const MacroDefinition* found = state().store.macroById(id);
  if (!found) co_return;
  const MacroDefinition changed = found->copyWith({.enabled = enabled});
  co_await persist(state().store.upsert(changed));
}

QString MacroController::generateMacroId(const QString& name) const { return generateMacroIdIn(state().store, name); }

QString MacroController::exportMacroJson(const QString& id) const {
  const MacroDefinition* found = state().store.macroById(id);
  if (!found) throw MacroValidationException(QStringLiteral("Macro was not found."));
  return macroExportJson(*found, clock_->nowMs());
}

QString MacroController::exportStoreJson() const { return macroStoreExportJson(state().store, clock_->nowMs()); }

MacroImportReview MacroController::buildImportReview(const QString& text) const {
  // No macro is being edited, so every stored macro counts as another one when the imported ones
  // are checked.
  return buildMacroImportReview(text, state().store, validationContext(std::nullopt));
}

QCoro::Task<MacroImportResult> MacroController::applyImportReview(MacroImportReview review) {
  std::shared_ptr<MacroController> self = shared_from_this();
  co_await waitForLoad();
  MacroImportResult result;
  if (!mounted()) co_return result;
  const MacroStore next = applyMacroImportReview(review, state().store, result);
  // The result is filled in by the call above; an import that added nothing neither publishes nor
  // writes.
  if (!result.imported.isEmpty()) co_await persist(next);
  co_return result;
}

QList<MacroTemplatePackDefinition> MacroController::availableTemplatePacks() const {
  try {
    return availableMacroTemplatePacks(state().templatePackStore, clock_->nowMs());
  } catch (const std::exception&) {
    // The stored packs were checked when read; should one still not read, the built-in pack stays.
    return {builtInMacroTemplatePack()};
  }
}

QCoro::Task<MacroDefinition> MacroController::createMacroFromTemplate(QString templateId) {
  std::shared_ptr<MacroController> self = shared_from_this();
  co_await waitForLoad();
  const std::optional<MacroTemplateDefinition> found = macroTemplateByIdFromPacks(templateId, availableTemplatePacks());
  if (!found) throw MacroValidationException(QStringLiteral("Macro template not found."));
  const QString name = nextFreeName(found->name, true);
  MacroDefinition macro = found->toMacro(generateMacroId(name), name);
  macro.requireConfirmation = false;
  co_await saveMacro(macro);
  // Saving may have cleaned the macro, so the stored version is returned. The macro built here is
  // the fallback when the save ended early because the controller was disposed.
  if (const MacroDefinition* saved = state().store.macroById(macro.id)) co_return MacroDefinition(*saved);
  co_return macro;
}

// With "Lights", "Lights Copy" and "Lights Copy 2" taken, "lights" gives "lights Copy 3", since
// names are compared in lower case but returned as typed. A blank name starts from "Macro". The
// loop ends because the set of used names is finite.
QString MacroController::nextFreeName(const QString& name, bool allowSame) const {
  const QString trimmed = name.trimmed();
  const QString base = trimmed.isEmpty() ? QStringLiteral("Macro") : trimmed;
  QSet<QString> used;
  for (const MacroDefinition& macro : state().store.macros) used.insert(macro.name.toLower());
  if (allowSame && !used.contains(base.toLower())) return base;
  const QString copy = base + QStringLiteral(" Copy");
  if (!used.contains(copy.toLower())) return copy;
  for (int n = 2;; ++n) {
    const QString candidate = copy + u' ' + QString::number(n);
    if (!used.contains(candidate.toLower())) return candidate;
  }
}

// Shows the longer history first, then saves it if there is a database and a workspace. After
// disposal the record is dropped.
QCoro::Task<> MacroController::appendRunRecord(MacroRunRecord record) {
  if (!mounted()) co_return;
  const MacroRunHistoryStore next = state().runHistoryStore.append(record);
  setState(state().copyWith({.runHistoryStore = next}));
  if (!database_ || !workspaceId_) co_return;
  co_await database_->setMacroRunHistoryStore(next, workspaceId_);
}

QCoro::Task<MacroRunRequestResult> MacroController::executeMacroById(QString macroId, bool confirmed, CommandSource source,
                                                                     CommandContextSnapshot context,
                                                                     ProviderContainer& container, Json metadata) {
  std::shared_ptr<MacroController> self = shared_from_this();
  co_await waitForLoad();
  // Taken after the wait, so the time spent loading does not count towards the run's duration.
  const qint64 started = clock_->nowMs();
  const MacroRunSource runSource = runSourceFor(source);
  MacroRunRequestResult request;
  MacroExecutionResult& result = request.result;

  // Fills in the request's result and returns the matching history record in one go, so the caller
  // and the history report the same refusal. No step ran, hence the fixed duration of 0.
  const auto refusal = [&](const QString& id, const QString& name, MacroExecutionStatus status, const QString& message) {
    result.macroName = name;
    result.status = status;
    result.message = message;
    const qint64 now = clock_->nowMs();
    return MacroRunRecord{.runId = QStringLiteral("run.") + QString::number(clock_->nowUs()),
                          .macroId = id,
                          .macroName = name,
                          .source = runSource,
                          .startedAtEpochMs = started,
                          .endedAtEpochMs = now,
                          .durationMs = 0,
                          .status = status,
                          .failedMessage = message};
  };

  const MacroDefinition* found = state().store.macroById(macroId);
  if (!found) {
    const MacroRunRecord record =
        refusal(macroId, macroId, MacroExecutionStatus::notFound, QStringLiteral("Macro was not found."));
    co_await appendRunRecord(record);
    co_return request;
  }
  // A copy, because publishing the active run below replaces the state that the pointer leads
  // into.
  const MacroDefinition macro = *found;
  if (state().activeRun) {
    const MacroRunRecord record =
        refusal(macro.id, macro.name, MacroExecutionStatus::blocked,
                QStringLiteral("Another macro is running. Cancel it before starting a new macro."));
    co_await appendRunRecord(record);
    co_return request;
  }

  const QString runId = QStringLiteral("run.") + QString::number(clock_->nowUs());
  // Nothing is awaited between the check for an active run and this claim, so two requests on the
  // same thread cannot both get through.
  setState(state().copyWith({.activeRun = MacroActiveRun{runId, macro.id}}));
  auto token = std::make_shared<MacroRunToken>();
  // The member lets cancelling and disposal reach the run; the local share stays with the run
  // after the member is cleared.
  token_ = token;

  std::shared_ptr<const CommandsService> service = container.read(commandsServiceProvider);
  // Capturing the reference itself by value would copy the container, so the lambda holds a
  // pointer.
  ProviderContainer* where = &container;
  // Arguments are set by key below, so metadata that is not an object is replaced by an empty one.
  const Json base = metadata.is_object() ? metadata : Json::object();
  // Each step starts from a fresh copy of the base, so arguments do not leak into the next step.
  // Base {"a":1,"b":2} with step arguments {"b":3} runs as {"a":1,"b":3}.
  MacroExecutionEngine::RunCommand runCommand = [where, service, source, context, base](QString commandId, Json args) {
    CommandInvocation invocation{.source = source, .context = context, .args = base};
    for (auto it = args.begin(); it != args.end(); ++it) invocation.args[it.key()] = it.value();
    return runMacroCommand(where, service, std::move(commandId), std::move(invocation));
  };
  std::shared_ptr<TimerSource> timers = timers_;
  MacroExecutionEngine::Wait wait = [timers, token](std::chrono::milliseconds delay) { return token->wait(timers, delay); };
  const MacroExecutionEngine engine(commands_, std::move(runCommand), std::move(wait));
  std::function<bool()> isCanceled = [token] { return token->isCanceled(); };

  // The error is held back so that success and failure share the cleanup below; it is rethrown
  // afterwards, and such a run leaves no history record.
  std::exception_ptr error;
  try {
    QCoro::Task<MacroExecutionResult> running = engine.execute(macro, confirmed, isCanceled);
    result = co_await std::move(running);
  } catch (...) {
    error = std::current_exception();
  }
  const qint64 ended = clock_->nowMs();
  // The run id is compared so that a run clears only its own entry; the token check below does the
  // same for the member.
  if (mounted() && state().activeRun && state().activeRun->runId == runId) setState(state().copyWith({.clearActiveRun = true}));
  if (token_ == token) token_.reset();
  if (error) std::rethrow_exception(error);

  // Built from the start and end times: 1000 and 3500 give a duration of 2500 ms. The failed step
  // is tested for presence, not for its value, so a failure at step 0 is kept.
  const MacroRunRecord record{.runId = runId,
                              .macroId = macro.id,
                              .macroName = macro.name,
                              .source = runSource,
                              .mode = MacroExecutionMode::normal,
                              .startedAtEpochMs = started,
                              .endedAtEpochMs = ended,
                              .durationMs = ended - started,
                              .status = result.status,
                              .failedStepIndex = result.failedStepIndex ? std::optional<qint64>(*result.failedStepIndex)
                                                                        : std::nullopt,
                              .failedMessage = result.message,
                              .confirmationRequired = result.confirmationRequired,
                              .confirmationGranted = result.confirmed,
                              .simulated = result.simulated};
  // The active slot is already free, so another macro can start while the history is being
  // written.
  co_await appendRunRecord(record);
  co_return request;
}

// Only asks the run to stop. The active run stays set until executeMacroById cleans up, so a new
// macro is refused until then.
bool MacroController::cancelActiveRun() {
  if (!state().activeRun) return false;
  // The wait in progress resumes inside cancel(); hold the token while it does.
  if (std::shared_ptr<MacroRunToken> token = token_) token->cancel();
  return true;
}

std::shared_ptr<MacroController> makeMacroController(Ref& ref) {
  // Selecting the settings workspace id means that other changes to the scope do not rebuild the
  // controller and end its run.
  const std::optional<QString> workspace = ref.watch(currentWorkspaceScopeProvider.select(settingsWorkspaceIdFor));
  auto controller = std::make_shared<MacroController>(ref, ref.watch(moduleRegistryProvider)->commands(),
                                                      ref.watch(appDatabaseProvider), workspace);
  // The task is not awaited: it starts at once, and the controller is handed out while its state
  // may still be loading.
  MacroController::load(controller);
  return controller;
}

const ControllerProvider<MacroController> macroControllerProvider(makeMacroController, {.name = "macros"});

const Provider<std::shared_ptr<const MacroTriggerService>> macroTriggerServiceProvider(
    [](Ref& ref) {
      // Only the macro list is selected, so a run starting or the history growing does not rebuild
      // the service; a change of shortcut platform does.
      return std::make_shared<const MacroTriggerService>(
          ref.watch(macroControllerProvider.select([](const MacroState& s) { return s.store.macros; })),
          ref.watch(shortcutPlatformProvider));
    },
    {.name = "macroTriggerService"});

}  // namespace tivro
