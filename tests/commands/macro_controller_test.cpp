/*
 * Runs, edits and reloads macros through the macro controller, with a fake clock and a registry of
 * commands that only record their calls. A test saves macros, starts one, advances the clock
 * through its delays, and then compares the recorded calls, the controller's state and the stored
 * run history. Tests await loaded() before they change or run anything, because the controller
 * reads its store then; what a test seeds must be in the database earlier. The last fixture takes
 * the settings table away to see how failed reads and writes are handled.
 */
#include "features/commands/macro_controller.h"
#include "platform/async/fake_time.h"
#include "shell_actions/shell_actions_fixture.h"

#include <gtest/gtest.h>

namespace tivro::macro_controller_test {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// One call as the handler saw it. The time comes from the fake clock, so the difference between
// two calls is exactly what the test advanced.
struct Ran {
  QString commandId;
  qint64 atMs;
  Json args;
  CommandSource source;
};

// Shared by the handlers and the test through a shared_ptr, so a test can change the answer after
// the registry is built.
struct Recorder {
  std::vector<Ran> runs;
  std::optional<CommandExecutionResult> answer{};  // for "test.fail"
};

// Builds a command whose handler records the call and succeeds, except for "test.fail", which
// gives the recorder's answer. With no answer set, that is a failed result with an empty message.
CommandDefinition recording(const char* id, std::shared_ptr<Recorder> recorder, std::shared_ptr<FakeClock> time,
                            bool eligible = true, CommandSafetyLevel safety = CommandSafetyLevel::safe) {
  return {.id = id,
          .title = QString::fromLatin1(id),
          .category = "Test",
          .scopes = {ShortcutScope::global},
          .macroEligible = eligible,
          .safetyLevel = safety,
          .handler = [recorder, time, id = QString::fromLatin1(id)](ProviderContainer&,
                                                                   CommandInvocation invocation) -> QCoro::Task<CommandExecutionResult> {
            // Recorded before the result is chosen, so a failing command also counts as having
            // run.
            recorder->runs.push_back({id, time->nowMs(), invocation.args, invocation.source});
            if (id == u"test.fail") co_return recorder->answer.value_or(CommandExecutionResult{CommandExecutionStatus::failed, {}});
            co_return CommandExecutionResult::executed();
          }};
}

// One command has live impact and one is barred from macros; the others keep the defaults,
// eligible and safe.
std::shared_ptr<const ModuleRegistry> registryFor(std::shared_ptr<Recorder> recorder, std::shared_ptr<FakeClock> time) {
  auto registry = std::make_shared<ModuleRegistry>();
  registry->add(recording("presentation.goLive", recorder, time, true, CommandSafetyLevel::liveImpact));
  registry->add(recording("presentation.nextSlide", recorder, time));
  registry->add(recording("test.fail", recorder, time));
  registry->add(recording("test.notForMacros", recorder, time, false));
  return registry;
}

MacroStep command(const char* id, Json args = Json::object()) { return MacroCommandStep{id, std::move(args)}; }
MacroStep delay(qint64 ms) { return MacroDelayStep{ms}; }

// Waits for the run and puts its result where the test can poll for it. The task is taken by
// value, so it lives in this coroutine's frame; the target of out must outlive the run.
QCoro::Task<> capture(QCoro::Task<MacroRunRequestResult> task, std::optional<MacroExecutionResult>* out) {
  MacroRunRequestResult result = co_await std::move(task);
  *out = result.result;
}

// Made before the container, which takes them.
struct MacroRig {
  std::shared_ptr<FakeClock> time_ = std::make_shared<FakeClock>();
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

class MacroRuns : public MacroRig, public test::ShellActionsFixture {
 protected:
  MacroRuns() : ShellActionsFixture(overrides()) {}

  // Called while the base class is being constructed, when only MacroRig's members exist. Using
  // results_ here would touch a member that is not constructed yet.
  std::vector<Override> overrides() {
    std::vector<Override> out = fakeTimeOverrides(time_);
    out.push_back(moduleRegistryProvider.overrideWithValue(registryFor(recorder_, time_)));
    return out;
  }

  MacroController& controller() { return container_.read(macroControllerProvider.controller()); }
  // Returns a copy, so a state kept from before a change does not follow it; the tests read it
  // anew for each check.
  MacroState state() { return container_.read(macroControllerProvider); }
  std::optional<QString> workspace() { return settingsWorkspaceIdOf(container_); }
  void save(const MacroDefinition& macro) { test::await(controller().saveMacro(macro)); }

  // Starts a run; it goes on while the test advances fake time.
  std::optional<MacroExecutionResult>& start(const QString& id, bool confirmed = false,
                                             Json metadata = Json::object()) {
    // Each result has its own allocation. The running coroutine keeps a pointer to it and the test
    // a reference, and both stay valid when a later start() makes the vector grow.
    results_.push_back(std::make_unique<std::optional<MacroExecutionResult>>());
    std::optional<MacroExecutionResult>* out = results_.back().get();
    capture(controller().executeMacroById(id, confirmed, CommandSource::keyboard, {}, container_, std::move(metadata)), out);
    return *out;
  }
  // Waits for the result without moving the clock, so it suits runs that end before reaching a
  // delay: refused, failed earlier, or made of commands alone.
  MacroExecutionResult run(const QString& id, bool confirmed = false) {
    std::optional<MacroExecutionResult>& result = start(id, confirmed);
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    // If the wait timed out, the failure is already noted and an empty result is returned, as
    // reading the missing value would not be valid.
    return result.value_or(MacroExecutionResult{});
  }
  // Reads the database, not the controller's state, so a test can tell what was really written.
  MacroRunHistoryStore storedHistory() { return test::await(db_->getMacroRunHistoryStore(workspace())).require(); }

  std::vector<std::unique_ptr<std::optional<MacroExecutionResult>>> results_;
};

// The first step's arguments clash on purpose: "scope" with the metadata of the run, "macroId"
// with what the engine adds.
const MacroDefinition kShow{.id = "macro.show",
                            .name = "Show",
                            .steps = {command("presentation.goLive", Json{{"macroId", "mine"}, {"scope", "step"}}),
                                      delay(500), command("presentation.nextSlide")},
                            .requireConfirmation = true};

TEST_F(MacroRuns, RunsStepsInOrderOnTheirWaitsAndRecordsTheRun) {
  test::await(controller().loaded());
  save(kShow);
  const qint64 t0 = time_->nowMs();
  std::optional<MacroExecutionResult>& result = start("macro.show", true, Json{{"scope", "global"}, {"contextId", nullptr}});
  ASSERT_TRUE(test::waitUntil([&] { return recorder_->runs.size() == 1; }));
  EXPECT_EQ(state().activeRun->macroId, "macro.show");
  // One millisecond short of the 500 ms delay, so the second command must not have run; the next
  // millisecond lets it go on.
  time_->advance(499ms);
  EXPECT_EQ(recorder_->runs.size(), 1u);
  time_->advance(1ms);
  ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));

  EXPECT_EQ(result->status, MacroExecutionStatus::executed);
  // The delay has a result too: two commands and one delay make three.
  EXPECT_EQ(result->stepResults.size(), 3);
  EXPECT_TRUE(result->confirmationRequired && result->confirmed);
  ASSERT_EQ(recorder_->runs.size(), 2u);
  EXPECT_EQ(recorder_->runs[1].atMs - recorder_->runs[0].atMs, 500);
  // Metadata under the step's own arguments, and the engine's two over both.
  EXPECT_EQ(recorder_->runs[0].args.dump(),
            R"({"scope":"step","contextId":null,"macroId":"macro.show","macroStepIndex":0})");
  // Step indexes start at 0 and count the delay at 1, so the second command is step 2.
  EXPECT_EQ(recorder_->runs[1].args["macroStepIndex"], 2);
  EXPECT_EQ(recorder_->runs[0].source, CommandSource::keyboard);
  EXPECT_FALSE(state().activeRun);

  // Waits until the database holds the record before reading it.
  ASSERT_TRUE(test::waitUntil([&] { return !storedHistory().runs.isEmpty(); }));
  const MacroRunRecord record = storedHistory().runs.first();
  EXPECT_EQ(record, state().runHistoryStore.runs.first());
  // The run id is the start time in milliseconds times 1000.
  EXPECT_EQ(record.runId, QStringLiteral("run.%1").arg(t0 * 1000));
  EXPECT_EQ(record.source, MacroRunSource::keyboard);
  // Only the delay moved the fake clock, so it is the whole duration.
  EXPECT_EQ(record.durationMs, 500);
  EXPECT_TRUE(record.confirmationGranted);
}

TEST_F(MacroRuns, CancelEndsAWaitAtOnceAndASecondRequestIsRefused) {
  test::await(controller().loaded());
  save(kShow.copyWith({.requireConfirmation = false}));
  save({.id = "macro.other", .name = "Other", .steps = {delay(5)}});
  // With no run active there is nothing to cancel, and the call says so with false.
  EXPECT_FALSE(controller().cancelActiveRun());

  std::optional<MacroExecutionResult>& first = start("macro.show");
  ASSERT_TRUE(test::waitUntil([&] { return recorder_->runs.size() == 1; }));
  // The clock stands still while the first macro waits, so this result can only be an immediate
  // refusal.
  const MacroExecutionResult second = run("macro.other");
  EXPECT_EQ(second.status, MacroExecutionStatus::blocked);
  EXPECT_EQ(second.message, "Another macro is running. Cancel it before starting a new macro.");
  // A refused request is recorded as well, at the front of the history and with no duration.
  EXPECT_EQ(state().runHistoryStore.runs.first().durationMs, 0);
  EXPECT_EQ(state().runHistoryStore.runs.first().macroName, "Other");
  EXPECT_TRUE(state().activeRun);  // the first goes on

  time_->advance(100ms);
  EXPECT_TRUE(controller().cancelActiveRun());
  // The clock is not advanced after the cancel: the wait has 400 of its 500 ms left and must end
  // without them.
  ASSERT_TRUE(test::waitUntil([&] { return first.has_value(); }));
  EXPECT_EQ(first->status, MacroExecutionStatus::canceled);
  // The message counts from 1, so step 3 is the second command. The delay that was cut short still
  // has a result, which makes two with the first command's.
  EXPECT_EQ(first->message, "Macro execution was canceled before step 3.");
  EXPECT_EQ(first->stepResults.size(), 2);
  EXPECT_EQ(recorder_->runs.size(), 1u);  // Next never ran
  EXPECT_FALSE(state().activeRun);
  EXPECT_EQ(state().runHistoryStore.runs.first().status, MacroExecutionStatus::canceled);
  // The record keeps the 100 ms that passed before the cancel, not the planned 500.
  EXPECT_EQ(state().runHistoryStore.runs.first().durationMs, 100);
  EXPECT_FALSE(controller().cancelActiveRun());
}

TEST_F(MacroRuns, RefusalsAndFailures) {
  test::await(controller().loaded());
  // This macro is disabled and also wants confirmation. It is run without one below, so the
  // message shows that the disabled check comes first.
  save({.id = "macro.off", .name = "Off", .enabled = false, .steps = {delay(5)}, .requireConfirmation = true});
  save({.id = "macro.ask", .name = "Ask", .steps = {command("presentation.nextSlide")}, .requireConfirmation = true});
  save({.id = "macro.fail", .name = "Fail", .steps = {command("presentation.nextSlide"), command("test.fail"), delay(5)}});

  const MacroExecutionResult off = run("macro.off");
  EXPECT_EQ(off.status, MacroExecutionStatus::blocked);
  EXPECT_EQ(off.message, "Macro is disabled.");
  const MacroExecutionResult ask = run("macro.ask");
  EXPECT_EQ(ask.status, MacroExecutionStatus::requiresConfirmation);
  EXPECT_EQ(ask.message, "Macro requires explicit confirmation before execution.");
  // Both refusals came before the first step: no command was called.
  EXPECT_TRUE(recorder_->runs.empty());

  const MacroExecutionResult fail = run("macro.fail");
  EXPECT_EQ(fail.status, MacroExecutionStatus::failed);
  // The handler gave no message, so the engine makes one from the command's id.
  EXPECT_EQ(fail.message, "Command `test.fail` failed during macro execution.");
  EXPECT_EQ(fail.failedStepIndex, 1);
  // One result for the step that succeeded and one for the step that failed. The delay after them
  // is never reached, so the run ends without the clock moving.
  EXPECT_EQ(fail.stepResults.size(), 2);
  // Now the command brings its own message, which replaces the made-up one.
  recorder_->answer = CommandExecutionResult::blocked("Open a presentation first.");
  EXPECT_EQ(run("macro.fail").message, "Open a presentation first.");

  const MacroExecutionResult missing = run("macro.gone");
  EXPECT_EQ(missing.status, MacroExecutionStatus::notFound);
  // No macro means no name to show, so the id takes its place in the result and in the history
  // record.
  EXPECT_EQ(missing.macroName, "macro.gone");
  const MacroRunRecord record = state().runHistoryStore.runs.first();
  EXPECT_EQ(record.macroId, "macro.gone");
  EXPECT_EQ(record.macroName, "macro.gone");
  EXPECT_EQ(record.failedMessage, "Macro was not found.");

  // The engine checks the registry again: a stored step the registry no longer allows fails there.
  const MacroExecutionEngine engine(container_.read(moduleRegistryProvider)->commands(), nullptr, nullptr);
  // Both steps are invalid, a delay of 0 ms and a barred command; the message is about the first.
  const MacroExecutionResult stale =
      test::await(engine.execute({.id = "m", .name = "M", .steps = {delay(0), command("test.notForMacros")}}, false, {}));
  EXPECT_EQ(stale.message, "Delay step must be at least 1ms.");
  const MacroExecutionResult ineligible =
      test::await(engine.execute({.id = "m", .name = "M", .steps = {command("test.notForMacros")}}, false, {}));
  EXPECT_EQ(ineligible.message, "Command `test.notForMacros` is not eligible for macro execution.");
  EXPECT_EQ(ineligible.failedStepIndex, 0);
  // A step refused by the check leaves no result, whereas one that ran and failed does. Here
  // failedStepIndex is what tells which step it was.
  EXPECT_TRUE(ineligible.stepResults.isEmpty());
}

TEST_F(MacroRuns, HistoryKeepsTwoHundredInTheDatabase) {
  MacroRunHistoryStore seeded;
  // append() returns a new store with the run at the front: after the loop run.199 is first and
  // run.0 last.
  for (int i = 0; i < 200; ++i)
    seeded = seeded.append({.runId = QStringLiteral("run.%1").arg(i), .macroId = "macro.show", .startedAtEpochMs = i});
  // Written before the controller loads, as it takes its history from the database at that point.
  test::await(db_->setMacroRunHistoryStore(seeded, workspace()));
  test::await(controller().loaded());
  EXPECT_EQ(state().runHistoryStore, seeded);
  save({.id = "macro.show", .name = "Show", .steps = {delay(5)}});
  std::optional<MacroExecutionResult>& result = start("macro.show");
  time_->advance(5ms);
  ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
  // The seeded runs have the same macro id, but their start times end at 199, so a start above
  // 1000 can only be the new run.
  ASSERT_TRUE(test::waitUntil([&] { return storedHistory().runs.first().macroId == "macro.show" &&
                                           storedHistory().runs.first().startedAtEpochMs > 1000; }));
  const MacroRunHistoryStore stored = storedHistory();
  EXPECT_EQ(stored.runs.size(), 200);
  // The new run makes 201, so the oldest, run.0, is dropped and run.1 becomes the last.
  EXPECT_EQ(stored.runs.last().runId, "run.1");
}

class MacroEditing : public MacroRuns {};

TEST_F(MacroEditing, LoadCleansTheStoreAndTheNextChangeWritesIt) {
  MacroStore stored;
  // Written straight to the database, past the checks of saveMacro(): a step with an unknown
  // command, and a second macro under an id already used.
  stored.macros = {{.id = "macro.a", .name = "A", .steps = {delay(5), command("no.such")}},
                   {.id = "macro.a", .name = "Again", .steps = {delay(5)}}};
  test::await(db_->setMacroStore(stored, workspace()));
  // The raw text is kept, because reading it back as a store could hide a rewrite that changed
  // only the wording.
  const std::optional<QString> asStored = test::await(db_->getRawAppSetting(workspaceSettingKey("macro.store", workspace())));
  test::await(controller().loaded());
  // The second "macro.a" is dropped, and the first keeps its delay but loses the unknown command.
  // ASSERT protects the index below.
  ASSERT_EQ(state().store.macros.size(), 1);
  EXPECT_EQ(state().store.macros[0].steps.size(), 1);
  EXPECT_FALSE(state().load.isLoading());
  // Loading writes nothing.
  test::drainEvents();
  EXPECT_EQ(test::await(db_->getRawAppSetting(workspaceSettingKey("macro.store", workspace()))), asStored);
  test::await(controller().saveMacro({.id = "macro.b", .name = "B", .steps = {delay(5)}}));
  // Saving one macro writes the whole cleaned store, so the database now matches the state,
  // "macro.a" included.
  EXPECT_EQ(test::await(db_->getMacroStore(workspace())).require(), state().store);
}

TEST_F(MacroEditing, SaveDuplicateEnableAndDelete) {
  test::await(controller().loaded());
  try {
    save({.id = "macro.bad", .name = "Bad", .steps = {}});
    // Reached only if the save did not throw; without it a missing exception would pass unnoticed.
    ADD_FAILURE() << "saved";
  } catch (const MacroValidationException& e) {
    EXPECT_EQ(e.message(), "Macro must contain at least one step.");
  }
  // The refused macro must not have reached the database either.
  EXPECT_TRUE(test::await(db_->getMacroStore(workspace())).require().macros.isEmpty());

  const ShortcutBinding trigger{.keystroke = {.keyId = "y", .control = true}};
  save({.id = "macro.stinger", .name = "Stinger", .steps = {delay(5)}, .trigger = trigger});
  // Takes the name the duplicate would get first, in other letter case, to force a number onto it.
  save({.id = "macro.copy", .name = "stinger copy", .steps = {delay(5)}});
  // Its own stored version is no conflict partner.
  save(MacroDefinition{.id = "macro.stinger", .name = "Stinger", .steps = {delay(6)}, .trigger = trigger});
  EXPECT_EQ(state().store.macros.last().id, "macro.stinger");  // a save moves it last

  const MacroDefinition copy = test::await(controller().duplicateMacro("macro.stinger"));
  // "Stinger Copy" counts as taken by "stinger copy", as case is ignored, so the name goes on to 2
  // and the id follows with ".copy.2".
  EXPECT_EQ(copy.name, "Stinger Copy 2");
  EXPECT_EQ(copy.id, "macro.stinger.copy.2");
  // The copy starts disabled and without the trigger, so Ctrl+Y still belongs to one macro.
  EXPECT_FALSE(copy.enabled);
  EXPECT_FALSE(copy.trigger);
  // Letters are lower-cased and each run of other characters becomes one dot: "!! " gives a single
  // one.
  EXPECT_EQ(controller().generateMacroId("Go Live!! Now"), "macro.go.live.now");
  // "macro.stinger" is in the store, so a number is added.
  EXPECT_EQ(controller().generateMacroId("Stinger"), "macro.stinger.2");
  // Nothing in the name can be used, so the word "macro" stands in for it.
  EXPECT_EQ(controller().generateMacroId("!!!"), "macro.macro");

  test::await(controller().setMacroEnabled("macro.stinger.copy.2", true));
  EXPECT_TRUE(state().store.macroById("macro.stinger.copy.2")->enabled);
  test::await(controller().deleteMacro("macro.copy"));
  EXPECT_EQ(test::await(db_->getMacroStore(workspace())).require(), state().store);
  // Three macros were stored, the two saved and the duplicate; deleting "macro.copy" leaves two.
  EXPECT_EQ(state().store.macros.size(), 2);
}

// Stored macros that are not JSON are unreadable, not a failed read: the stored text stays and
// every change is refused.
TEST_F(MacroEditing, StoredMacrosThatAreNotJsonAreUnreadable) {
  const QString key = workspaceSettingKey("macro.store", workspace());
  // Set as raw text, since the typed setter takes a store and could not write broken JSON.
  test::await(db_->setRawAppSetting(key, QStringLiteral("{\"macros\": [")));
  try {
    // Whether loaded() throws here is left open; what counts is the load state checked afterwards.
    test::await(controller().loaded());
  } catch (...) {
  }
  EXPECT_TRUE(state().load.isUnreadable()) << state().load.problem().toStdString();
  EXPECT_FALSE(state().load.canWrite());
  // The broken text must be unchanged to the last character, so that nothing the user had is lost.
  EXPECT_EQ(test::await(db_->getRawAppSetting(key)), std::optional<QString>(QStringLiteral("{\"macros\": [")));
}

// The settings table is away while the controller loads, as a disk error would make it.
class MacroStoreUnreadable : public MacroRuns {
 protected:
  // Renaming the table makes statements that use it fail but keeps its rows. Each hide needs its
  // matching show before the test reads the stored values again.
  void hideSettings(bool hidden) {
    const QString sql = hidden ? QStringLiteral("ALTER TABLE app_settings RENAME TO app_settings_away")
                               : QStringLiteral("ALTER TABLE app_settings_away RENAME TO app_settings");
    test::await(db_->execute(sql));
  }
  // A template, because the controller's changes return tasks of different types. An exception of
  // another type is not caught here and fails the test.
  template <typename T>
  void expectRefused(QCoro::Task<T> task) {
    try {
      test::await(std::move(task));
      ADD_FAILURE() << "a change went through after a failed load";
    } catch (const MacroValidationException& e) {
      EXPECT_EQ(e.message(), "Your macros couldn’t be read, so nothing was changed. Restart Tivro to try again.");
    }
  }
};

TEST_F(MacroStoreUnreadable, AFailedLoadRefusesEveryChangeAndKeepsTheStoredMacrosAndHistory) {
  MacroStore stored;
  stored.macros = {{.id = "macro.show", .name = "Show", .steps = {delay(5)}}};
  MacroRunHistoryStore history = MacroRunHistoryStore{}.append({.runId = "run.1", .macroId = "macro.show", .startedAtEpochMs = 1});
  // Both stores are filled while the table is still there, to have something that a wrong write
  // could damage.
  test::await(db_->setMacroStore(stored, workspace()));
  test::await(db_->setMacroRunHistoryStore(history, workspace()));
  hideSettings(true);
  test::await(controller().loaded());
  // The table is back before the first change is tried, so the refusals below come from the failed
  // load the controller remembers and not from failing SQL.
  hideSettings(false);

  EXPECT_TRUE(state().load.hasProblem());
  EXPECT_FALSE(state().load.isLoading());
  expectRefused(controller().saveMacro({.id = "macro.new", .name = "New", .steps = {delay(5)}}));
  expectRefused(controller().deleteMacro("macro.show"));
  expectRefused(controller().setMacroEnabled("macro.show", false));
  // The packs are listed before expectRefused() is entered, so the listing itself has to work
  // after a failed load; only creating the macro is refused.
  expectRefused(controller().createMacroFromTemplate(controller().availableTemplatePacks().first().templates.first().id));
  // In the same way, exporting and building the review must still work, and only applying it is
  // refused.
  expectRefused(controller().applyImportReview(controller().buildImportReview(controller().exportStoreJson())));
  // Running a macro is refused too, by an exception and not by a result with a blocked status.
  expectRefused(controller().executeMacroById("macro.show", true, CommandSource::ui, {}, container_));
  EXPECT_TRUE(recorder_->runs.empty());
  EXPECT_EQ(test::await(db_->getMacroStore(workspace())).require(), stored);
  EXPECT_EQ(test::await(db_->getMacroRunHistoryStore(workspace())).require(), history);
}

TEST_F(MacroStoreUnreadable, AFailedHistoryWriteReachesTheCaller) {
  test::await(controller().loaded());
  save({.id = "macro.show", .name = "Show", .steps = {command("presentation.nextSlide")}});
  // Hidden only after the macro is saved, so the run can start and the history write is what
  // fails.
  hideSettings(true);
  EXPECT_ANY_THROW(test::await(controller().executeMacroById("macro.show", false, CommandSource::ui, {}, container_)));
  hideSettings(false);
  // The step had already run when the write failed: an exception from this call does not mean that
  // no command was carried out.
  EXPECT_EQ(recorder_->runs.size(), 1u);
}

}  // namespace
}  // namespace tivro::macro_controller_test
