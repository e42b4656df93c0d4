#include "features/commands/ui/command_actions.h"
#include "features/commands/ui/live_key_hint.h"
#include "features/commands/macro_controller.h"
#include "shared/services/focus/live_key_guard.h"
#include "shared/services/focus/pressed_keys.h"
#include "shell_actions/shell_actions_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QtTest/qtestkeyboard.h>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace tivro::keyboard_routing_test {
namespace {

using Json = nlohmann::ordered_json;

struct Executed {
  QString commandId;
  CommandSource source;
  Json args;
};

// Made before the container, which takes the observer.
struct RoutingRig {
  std::shared_ptr<std::vector<Executed>> executed = std::make_shared<std::vector<Executed>>();
  std::vector<Override> observer() {
    auto log = executed;
    CommandExecutionObserver o = [log](const QString& id, const CommandInvocation& invocation, const CommandExecutionResult&) {
      log->push_back({id, invocation.source, invocation.args});
    };
    return {commandExecutionObserversProvider.overrideWithValue(
        std::make_shared<const QList<CommandExecutionObserver>>(QList<CommandExecutionObserver>{o}))};
  }
};

MacroDefinition macro(const char* id, const char* name, const char* step, ShortcutKeystroke trigger) {
  return {.id = id, .name = name, .steps = {MacroCommandStep{step}}, .trigger = ShortcutBinding{.keystroke = trigger}};
}

class KeyboardRouting : public RoutingRig, public test::ShellActionsFixture {
 protected:
  KeyboardRouting() : ShellActionsFixture(observer()) {}
  ~KeyboardRouting() override {
    window_.reset();
    test::drainEvents();
  }

  // Seeds the library's macros (stored as they are, as an older version may have left them), then
  // builds the window.
  void build(const QList<MacroDefinition>& macros = {}) {
    MacroStore store;
    store.macros = macros;
    test::await(db_->setMacroStore(store, settingsWorkspaceIdOf(container_)));
    test::await(container_.read(macroControllerProvider.controller()).loaded());
    test::await(container_.read(keyboardShortcutsProvider.controller()).loaded());
    window_ = std::make_unique<QWidget>();
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    field_ = new QLineEdit;
    layout->addWidget(field_);
    listener_ = new ShowKeysHost(container_, content, window_.get());
    window_->resize(800, 600);
    listener_->resize(800, 600);
    window_->show();
    QApplication::setActiveWindow(window_.get());
    listener_->setFocus();
    test::drainEvents();
  }

  // Offered to the shortcuts first, then sent to the focused view, from where it travels up as
  // Qt delivers it. A time of 0 is an event made by the program; the window system's carry the
  // server's time. True when a shortcut or a view took it.
  bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false, quint64 time = 0) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : listener_.data();
    if (qt_sendShortcutOverrideEvent(target, ulong(time), key, modifiers, QString(), repeat)) return true;
    QKeyEvent e(QEvent::KeyPress, key, modifiers, QString(), repeat);
    e.setTimestamp(time);
    QApplication::sendEvent(target, &e);
    return e.isAccepted();
  }
  void release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint64 time = 0) {
    QKeyEvent e(QEvent::KeyRelease, key, modifiers);
    e.setTimestamp(time);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : listener_.data();
    QApplication::sendEvent(target, &e);
  }
  bool ran(const char* id) {
    return std::any_of(executed->begin(), executed->end(), [id](const Executed& e) { return e.commandId == id; });
  }
  LiveKeyGuardState guard() { return container_.read(liveKeyGuardProvider); }
  QString hint() { return LiveKeyHint::currentMessage(); }

  std::unique_ptr<QWidget> window_;
  QPointer<ShowKeysHost> listener_;
  QPointer<QLineEdit> field_;
};

TEST_F(KeyboardRouting, TextFieldsAndLoneModifiersKeepTheirKeys) {
  build();
  field_->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), field_.data());
  int seen = 0;
  struct Counter : QObject {
    int* seen;
    explicit Counter(int* s) : seen(s) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) ++*seen;
      return false;
    }
  } counter(&seen);
  field_->installEventFilter(&counter);
  EXPECT_FALSE(press(Qt::Key_F1));
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(guard().phase, LiveKeyPhase::idle);

  listener_->setFocus();
  EXPECT_FALSE(press(Qt::Key_Shift, Qt::ShiftModifier));
  release(Qt::Key_Shift);
  EXPECT_TRUE(hint().isEmpty());
  EXPECT_TRUE(executed->empty());
}

TEST_F(KeyboardRouting, GuardedKeysHintAndABlockedCommandSaysWhy) {
  build();
  EXPECT_TRUE(press(Qt::Key_F1));
  EXPECT_TRUE(guard().holding("presentation.clearAll"));
  press(Qt::Key_F1, Qt::NoModifier, true);  // repeats change nothing
  EXPECT_TRUE(guard().holding("presentation.clearAll"));
  release(Qt::Key_F1);
  EXPECT_EQ(hint(), "Press F1 again within 1 second to clear all.");
  EXPECT_TRUE(guard().armed("presentation.clearAll"));
  EXPECT_TRUE(press(Qt::Key_F1));
  ASSERT_TRUE(test::waitUntil([&] { return ran("presentation.clearAll"); }));
  EXPECT_EQ(executed->back().source, CommandSource::keyboard);
  EXPECT_EQ(executed->back().args.dump(), R"({"scope":"global","contextId":null})");
  release(Qt::Key_F1);

  press(Qt::Key_B);
  EXPECT_TRUE(guard().holding("presentation.toggleBlack"));
  release(Qt::Key_B);
  EXPECT_EQ(hint(), "Hold Black for 1 second.");

  // Leaving the window drops a hold.
  press(Qt::Key_B);
  QEvent blur(QEvent::WindowDeactivate);
  QApplication::sendEvent(window_.get(), &blur);
  EXPECT_EQ(guard(), LiveKeyGuardState{});

  press(Qt::Key_Right);
  ASSERT_TRUE(test::waitUntil([&] { return ran("presentation.nextSlide"); }));
  ASSERT_TRUE(test::waitUntil([&] { return hint() == "Open a presentation before stepping slides."; }));
}

// A held key repeats as release-press pairs of one server time; Qt flags a pair only when its
// press is already queued. An unflagged pair must neither end a hold nor start a new one.
TEST_F(KeyboardRouting, AnUnflaggedRepeatPairKeepsTheHold) {
  build();
  const int grace = static_cast<int>(PressedKeys::kRepeatPairGrace.count());
  EXPECT_TRUE(press(Qt::Key_B, Qt::NoModifier, false, 1000));
  EXPECT_TRUE(guard().holding("presentation.toggleBlack"));
  release(Qt::Key_B, Qt::NoModifier, 1660);
  EXPECT_TRUE(PressedKeys::instance().isDown(Qt::Key_B));  // the hold's check still finds it down
  press(Qt::Key_B, Qt::NoModifier, false, 1660);  // changes nothing, like a flagged repeat
  QTest::qWait(3 * grace);
  EXPECT_TRUE(guard().holding("presentation.toggleBlack"));
  EXPECT_TRUE(hint().isEmpty());

  // The key coming up, with a time of its own, ends the hold as before.
  release(Qt::Key_B, Qt::NoModifier, 1900);
  ASSERT_TRUE(test::waitUntil([&] { return hint() == "Hold Black for 1 second."; }));
  EXPECT_EQ(guard(), LiveKeyGuardState{});
  EXPECT_FALSE(PressedKeys::instance().isDown(Qt::Key_B));

  // A tap and a second press, each with its own time, still clear all.
  EXPECT_TRUE(press(Qt::Key_F1, Qt::NoModifier, false, 3000));
  release(Qt::Key_F1, Qt::NoModifier, 3100);
  ASSERT_TRUE(test::waitUntil([&] { return guard().armed("presentation.clearAll"); }));
  EXPECT_TRUE(press(Qt::Key_F1, Qt::NoModifier, false, 3400));
  ASSERT_TRUE(test::waitUntil([&] { return ran("presentation.clearAll"); }));
  EXPECT_EQ(std::count_if(executed->begin(), executed->end(), [](const Executed& e) { return e.commandId == "presentation.toggleBlack"; }), 0);
}

TEST_F(KeyboardRouting, MacroTriggersAgainstCommandKeys) {
  build({macro("macro.live", "Live", "presentation.goLive", {.keyId = "f8"}),
         macro("macro.livectl", "Live Ctrl", "presentation.goLive", {.keyId = "f8", .control = true}),
         macro("macro.black", "Diagnostics", "output.toggleDiagnostics", {.keyId = "b"}),
         macro("macro.clear", "Clear", "output.toggleDiagnostics", {.keyId = "f5"}),
         macro("macro.one", "One", "output.toggleDiagnostics", {.keyId = "f9"}),
         macro("macro.two", "Two", "output.toggleDiagnostics", {.keyId = "f9"})});

  // A bare key on live steps is refused with a hint; with Ctrl the macro runs.
  EXPECT_TRUE(press(Qt::Key_F8));
  EXPECT_EQ(hint(), "“Live” has live steps: give it a shortcut with a modifier key in Setup › Keyboard & Macros.");
  EXPECT_TRUE(executed->empty());
  EXPECT_TRUE(press(Qt::Key_F8, Qt::ControlModifier));
  ASSERT_TRUE(test::waitUntil([&] { return ran("presentation.goLive"); }));
  EXPECT_EQ(executed->back().args["macroId"], "macro.livectl");
  EXPECT_EQ(executed->back().args["scope"], "global");
  // Nothing is in preview, so the macro fails at its first step and says so.
  ASSERT_TRUE(test::waitUntil([&] { return hint().startsWith("Macro \"Live Ctrl\" failed at step 1: "); }));

  // A macro wins over a built-in key: B runs the macro, not Black.
  executed->clear();
  EXPECT_TRUE(press(Qt::Key_B));
  ASSERT_TRUE(test::waitUntil([&] { return ran("output.toggleDiagnostics"); }));
  EXPECT_EQ(guard().phase, LiveKeyPhase::idle);

  // ...but not over a key the user assigned: F5 given to Clear Slide anew stays Clear Slide.
  const ShortcutBinding f5{.keystroke = {.keyId = "f5"}};
  test::await(container_.read(keyboardShortcutsProvider.controller())
                  .setBindings("presentation.clearSlide", ShortcutPlatform::windows, {f5, {.keystroke = {.keyId = "f7"}}}));
  executed->clear();
  EXPECT_TRUE(press(Qt::Key_F5));
  EXPECT_TRUE(guard().holding("presentation.clearSlide"));
  release(Qt::Key_F5);

  EXPECT_TRUE(press(Qt::Key_F9));
  EXPECT_EQ(hint(), "Macro trigger is ambiguous in the current context.");
  test::drainEvents();
  EXPECT_TRUE(executed->empty());

  EXPECT_FALSE(press(Qt::Key_F10));  // bound to nothing: passed on
}

}  // namespace
}  // namespace tivro::keyboard_routing_test
