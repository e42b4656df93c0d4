// The shortcuts service over the program's commands with 300 bindings in the user's overrides
// (six per command, some keys shared so the conflict scan has pairs to record): building the
// service, which scans every pair once, and resolving one pressed key, which runs per key-down.
#include "features/commands/commands_providers.h"
#include "features/shell/builtin_commands.h"
#include "shared/services/shortcuts/shortcuts_service.h"

#include <benchmark/benchmark.h>

using namespace tivro;

namespace {

KeyboardShortcutOverrides manyOverrides(const std::vector<CommandDefinition>& commands) {
  static const char* const letters = "abcdefghijklmnopqrstuvwxyz";
  KeyboardShortcutOverrides overrides;
  int n = 0;
  for (const CommandDefinition& command : commands) {
    KeyboardShortcutOverrideEntry entry{command.id, ShortcutPlatform::windows, {}};
    for (int k = 0; k < 6 && n < 300; ++k, ++n) {
      const ShortcutKeystroke key{.keyId = QString(QChar::fromLatin1(letters[n % 26])),
                                  .control = (n / 26) % 2 == 0, .alt = (n / 52) % 2 == 0, .shift = (n / 104) % 2 == 0};
      entry.bindings.push_back({.platform = ShortcutPlatform::windows, .keystroke = key});
    }
    overrides.entries.push_back(std::move(entry));
  }
  return overrides;
}

void BM_BuildService(benchmark::State& state) {
  const std::vector<CommandDefinition> commands = makeDefaultModuleRegistry()->commands();
  const KeyboardShortcutOverrides overrides = manyOverrides(commands);
  for (auto _ : state) {
    ShortcutsService service(commands, overrides, overrides, ShortcutPlatform::windows);
    benchmark::DoNotOptimize(service);
  }
  state.counters["commands"] = double(commands.size());
}
BENCHMARK(BM_BuildService)->Unit(benchmark::kMillisecond);

void BM_Resolve(benchmark::State& state) {
  const std::vector<CommandDefinition> commands = makeDefaultModuleRegistry()->commands();
  const KeyboardShortcutOverrides overrides = manyOverrides(commands);
  const ShortcutsService service(commands, overrides, overrides, ShortcutPlatform::windows);
  const CommandContextSnapshot context{.focusedPanelId = QStringLiteral("panel.shell.leftSidebar")};
  const ShortcutKeystroke pressed{.keyId = QStringLiteral("k"), .control = true, .alt = true, .shift = true};
  for (auto _ : state) benchmark::DoNotOptimize(service.resolve(pressed, context));
}
BENCHMARK(BM_Resolve)->Unit(benchmark::kMicrosecond);

}  // namespace
