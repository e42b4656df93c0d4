// From a key press reaching the main window's show keys (Qt's shortcut map, then the command's
// action) to the command's handler being called, with 100 override entries in force and 50 macros with triggers in the library: the
// work done on every key-down before the transport moves. Reported as p50 and p99 of single
// presses, to compare with one display frame (16.7 ms).
#include "features/commands/ui/command_actions.h"
#include "features/commands/macro_controller.h"
#include "features/shell/builtin_commands.h"
#include "shared/database/app_database_provider.h"
#include "../support/percentile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QtTest/qtestkeyboard.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace tivro;

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point handlerReached;
int handlerCalls = 0;

std::shared_ptr<const ModuleRegistry> registryWithProbe() {
  auto registry = std::make_shared<ModuleRegistry>();
  for (CommandDefinition command : makeDefaultModuleRegistry()->commands()) {
    if (command.id == u"presentation.nextSlide") {
      command.handler = [](ProviderContainer&, CommandInvocation) -> QCoro::Task<CommandExecutionResult> {
        handlerReached = Clock::now();
        ++handlerCalls;
        co_return CommandExecutionResult::executed();
      };
    }
    registry->add(std::move(command));
  }
  return registry;
}

// 100 entries: two keys each for every command, the rest on letters with Ctrl+Alt.
KeyboardShortcutOverrides hundredEntries(const std::vector<CommandDefinition>& commands) {
  KeyboardShortcutOverrides overrides;
  int n = 0;
  while (overrides.entries.size() < 100) {
    const CommandDefinition& command = commands[size_t(n) % commands.size()];
    if (command.id == u"presentation.nextSlide") {
      ++n;
      continue;
    }
    const ShortcutKeystroke key{.keyId = QString(QChar(u'a' + n % 26)), .control = true, .alt = true, .shift = n / 26 % 2 == 1,
                                .meta = n / 52 % 2 == 1};
    overrides.entries.push_back({command.id, ShortcutPlatform::windows, {{.platform = ShortcutPlatform::windows, .keystroke = key}}});
    ++n;
  }
  return overrides;
}

QList<MacroDefinition> fiftyMacros() {
  QList<MacroDefinition> macros;
  for (int i = 0; i < 50; ++i) {
    macros << MacroDefinition{.id = QStringLiteral("macro.m%1").arg(i),
                              .name = QStringLiteral("Macro %1").arg(i),
                              .steps = {MacroDelayStep{10}},
                              .trigger = ShortcutBinding{.keystroke = {.keyId = QStringLiteral("f%1").arg(13 + i % 20),
                                                                       .control = i >= 20, .shift = i >= 40}}};
  }
  return macros;
}

void BM_KeyDownToHandler(benchmark::State& state) {
  const std::shared_ptr<const ModuleRegistry> registry = registryWithProbe();
  const KeyboardShortcutOverrides overrides = hundredEntries(registry->commands());
  ProviderContainer container({
      appDatabaseProvider.overrideWithValue(nullptr),
      moduleRegistryProvider.overrideWithValue(registry),
      shortcutsServiceProvider.overrideWithValue(std::make_shared<const ShortcutsService>(
          registry->commands(), KeyboardShortcutOverrides{}, overrides, ShortcutPlatform::windows)),
      macroTriggerServiceProvider.overrideWithValue(
          std::make_shared<const MacroTriggerService>(fiftyMacros(), ShortcutPlatform::windows)),
  });
  QWidget window;
  auto* host = new ShowKeysHost(container, new QWidget, &window);
  window.resize(400, 300);
  host->resize(400, 300);
  window.show();
  QApplication::setActiveWindow(&window);
  host->setFocus();
  QCoreApplication::processEvents();

  std::vector<double> samples;
  handlerCalls = 0;
  for (auto _ : state) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : host;
    const Clock::time_point start = Clock::now();
    // Qt's own first step for a key press: the shortcut map takes it as it would a key from the
    // window system.
    qt_sendShortcutOverrideEvent(target, 0, Qt::Key_Right, Qt::NoModifier, QString(), false, 1);
    const double us = std::chrono::duration<double, std::micro>(handlerReached - start).count();
    samples.push_back(us);
    state.SetIterationTime(us / 1e6);
  }
  state.counters["p50_us"] = bench::percentile(samples, 0.50);
  state.counters["p99_us"] = bench::percentile(samples, 0.99);
  state.counters["frame_us"] = 16667;
  // Every press must reach the handler, or the times above measure a stale arrival.
  if (handlerCalls != static_cast<int>(samples.size())) state.SkipWithError("a key press did not reach the command's handler");
}
BENCHMARK(BM_KeyDownToHandler)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
