/*
 * Sets up what the shell tests share: a container whose clock, settings and window manager are
 * fakes, and a host widget that carries the theme, the animation clock and the container for views
 * placed in it. Tests act through the container or the fake window and read the results back from
 * either.
 */
#pragma once
// A main window's container on fake time with an in-memory library, a fake window manager, and
// a themed host to place views in.
#include "features/shell/builtin_commands.h"
#include "platform/async/fake_time.h"
#include "platform/os/main_window_manager.h"
#include "platform/state/provider_scope.h"
#include "state/app_layout/app_layout_controller.h"
#include "support/audience_on_screen.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "ui/za4/motion/za4_clock.h"
#include "ui/za4/za4_theme.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace tivro::test {

// Records what the shell asks of its window. maximize() and unmaximize() only count; they neither
// change the flag nor send an event, so a test that wants the window's answer calls send() itself.
class FakeMainWindowManager final : public MainWindowManager {
 public:
  QCoro::Task<bool> isMaximized() override { co_return maximized; }
  QCoro::Task<bool> isFullScreen() override { co_return fullScreen; }
  // A QCoro task runs at once up to its first wait, and there is none here, so the flag is set by
  // the time the call returns.
  QCoro::Task<> setPreventClose(bool on) override {
    prevent = on;
    co_return;
  }
  bool preventClose() const override { return prevent; }
  void maximize() override { ++maximizeCalls; }
  void unmaximize() override { ++unmaximizeCalls; }
  void minimize() override { ++minimizeCalls; }
  void setFullScreen(bool on) override { fullScreen = on; }
  void hide() override { hidden = true; }
  // While prevent is on, closing only notifies the listeners. The window counts as closed when
  // close() is called again after prevent has been turned off.
  void close() override {
    ++closeCalls;
    if (prevent) {
      notify(MainWindowEvent::close);
    } else {
      closed = true;
    }
  }
  void send(MainWindowEvent event) { notify(event); }

  bool maximized = false;
  bool fullScreen = false;
  bool prevent = false;
  bool hidden = false;
  bool closed = false;
  int closeCalls = 0;
  int maximizeCalls = 0;
  int unmaximizeCalls = 0;
  int minimizeCalls = 0;
};

struct ShellRig {
  explicit ShellRig(std::vector<Override> extra = {}, std::shared_ptr<FakeClock> sharedTime = nullptr) {
    // Swapped in before the overrides are built, so the container and the caller's own fakes run
    // on one clock.
    if (sharedTime) time = std::move(sharedTime);
    std::vector<Override> overrides = fakeTimeOverrides(time);
    overrides.push_back(appSettingsStoreProvider.overrideWithValue(settings));
    overrides.push_back(mainWindowManagerProvider.overrideWithValue(window));
    overrides.push_back(builtInCommandsOverride());
    overrides.insert(overrides.end(), extra.begin(), extra.end());
    container = std::make_shared<ProviderContainer>(overrides);
    // The saved layout loads as a task; waiting for it keeps a late load from overwriting what a
    // test sets.
    test::await(container->read(appLayoutProvider.controller()).loaded());
    host = std::make_unique<QWidget>();
    za4ApplyTheme(host.get(), Za4Theme::forAppearance(Za4Appearance::dark));
    Za4AnimationClock::attach(host.get(), &clock);
    ProviderScope::install(host.get(), container);
    host->resize(1280, 800);
  }
  // Views in the host use the container and the animation clock, so they are destroyed while both
  // still exist.
  ~ShellRig() { host.reset(); }

  AppLayoutController& layout() { return container->read(appLayoutProvider.controller()); }
  // Returns a copy, so call it again after each change.
  AppLayoutState state() { return container->read(appLayoutProvider); }

  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<FakeMainWindowManager> window = std::make_shared<FakeMainWindowManager>();
  Za4ManualClock clock;
  std::shared_ptr<ProviderContainer> container;
  std::unique_ptr<QWidget> host;
};


}  // namespace tivro::test
