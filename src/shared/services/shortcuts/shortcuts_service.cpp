/*
 * Works out the override layers once, in the constructor, into tables indexed by a command's
 * position in commands_, and answers queries from them. Command ids reach the tables through
 * byId_, where -1 stands for an unknown id; resolve starts from byKeystroke_ instead. The
 * constructor's passes build on each other: overridden keys, effective bindings, keystroke groups,
 * then conflicts.
 */
#include "shared/services/shortcuts/shortcuts_service.h"

#include <algorithm>

namespace tivro {
namespace {

const QString kSideBarToggle = QStringLiteral("layout.toggleSideBar");

// Expects bindings of equal keystrokes and does not check that. Two bindings of the same
// non-global scope but different contextId cannot both apply, so they give no conflict.
std::optional<ShortcutConflictKind> conflictKind(const ShortcutBinding& a, const ShortcutBinding& b) {
  if (a.scope != b.scope) return ShortcutConflictKind::contextual;
  if (a.scope == ShortcutScope::global || a.contextId == b.contextId) return ShortcutConflictKind::direct;
  return std::nullopt;
}

bool scopeApplies(const ShortcutBinding& binding, const CommandContextSnapshot& context) {
  switch (binding.scope) {
    case ShortcutScope::global:
      return true;
    case ShortcutScope::activeWorkspace:
      return binding.contextId == std::optional<QString>(context.workspaceContextId);
    case ShortcutScope::focusedPanel:
      return binding.contextId == context.focusedPanelId;
    case ShortcutScope::modal:
      return binding.contextId == context.modalId;
  }
  return false;
}

}  // namespace

// The body reads the members because the parameters have been moved from by then. The effective
// bindings come from overrides; the two activePreset layers are just kept, for isCustomized and
// defaultBindingsForCommand.
ShortcutsService::ShortcutsService(std::vector<CommandDefinition> commands, KeyboardShortcutOverrides activePresetOverrides,
                                   KeyboardShortcutOverrides overrides, ShortcutPlatform platform,
                                   KeyboardShortcutOverrides activePresetDefaults, bool yieldMovedDefaults)
    : commands_(std::move(commands)),
      platform_(platform),
      activePresetDefaults_(std::move(activePresetDefaults)),
      activePresetOverrides_(std::move(activePresetOverrides)),
      overrides_(std::move(overrides)) {
  const qsizetype count = qsizetype(commands_.size());
  bindings_.resize(count);
  conflicts_.resize(count);
  overridden_.resize(count);

  // Keys given to some command by an override of this platform, for the side bar toggle to yield.
  QList<std::pair<QString, ShortcutKeystroke>> overriddenKeys;
  for (const KeyboardShortcutOverrideEntry& entry : overrides_.entries) {
    if (entry.platform != platform_) continue;
    for (const ShortcutBinding& b : entry.bindings) overriddenKeys.push_back({entry.commandId, b.keystroke});
  }

  for (qsizetype i = 0; i < count; ++i) {
    const CommandDefinition& command = commands_[i];
    byId_.insert(command.id, i);
    // An entry replaces the declared keys as a whole, so one with an empty list leaves the command
    // without keys yet still marked overridden.
    if (const KeyboardShortcutOverrideEntry* entry = overrides_.entryFor(command.id, platform_)) {
      bindings_[i] = entry->bindings;
      overridden_[i] = true;
      continue;
    }
    for (const ShortcutBinding& binding : command.defaultBindings) {
      if (binding.platform != platform_) continue;
      // Reached when the toggle has no override of its own, so keys chosen for it are not given
      // up. The keystroke alone decides, whatever the scopes; a second default key that nobody
      // took stays.
      if (yieldMovedDefaults && command.id == kSideBarToggle &&
          std::any_of(overriddenKeys.begin(), overriddenKeys.end(), [&](const auto& taken) {
            return taken.first != command.id && taken.second == binding.keystroke;
          })) {
        continue;
      }
      bindings_[i].push_back(binding);
    }
  }

  // Only bindings of equal keystrokes can conflict: pair them up within each key, then record the
  // pairs in the order a scan over every pair of the flat list would find them.
  struct Item {
    qsizetype command;
    qsizetype position;  // in the flat list of (command, binding)
  };
  QHash<ShortcutKeystroke, std::vector<Item>> groups;
  qsizetype position = 0;
  for (qsizetype i = 0; i < count; ++i) {
    for (const ShortcutBinding& binding : bindings_[i]) {
      // Both maps grow in the same step, so an item's index in its group is also its index in the
      // candidate list, which firstAt and secondAt rely on. With keys A and B on command 0 and A
      // on command 1, the flat positions are 0, 1 and 2, and A's group holds positions 0 and 2 at
      // indexes 0 and 1.
      groups[binding.keystroke].push_back({i, position++});
      byKeystroke_[binding.keystroke].push_back({i, binding});
    }
  }
  struct Pair {
    qsizetype first, second;        // flat positions
    qsizetype firstCmd, secondCmd;  // command indexes
    qsizetype firstAt, secondAt;    // index into the key's candidate list
    // Points at the key inside groups, which must stay unmodified until the pairs are used up.
    const ShortcutKeystroke* key;
  };
  std::vector<Pair> pairs;
  for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
    const std::vector<Item>& items = it.value();
    for (size_t a = 0; a < items.size(); ++a)
      for (size_t b = a + 1; b < items.size(); ++b)
        if (items[a].command != items[b].command)
          pairs.push_back({items[a].position, items[b].position, items[a].command, items[b].command, qsizetype(a),
                           qsizetype(b), &it.key()});
  }
  // QHash iterates in no fixed order, so without this sort the order of a command's conflicts
  // could vary. No two pairs share both positions, so the sort need not be stable.
  std::sort(pairs.begin(), pairs.end(),
            [](const Pair& x, const Pair& y) { return std::pair(x.first, x.second) < std::pair(y.first, y.second); });
  for (const Pair& p : pairs) {
    const std::vector<Candidate>& candidates = byKeystroke_[*p.key];
    const ShortcutBinding& first = candidates[p.firstAt].binding;
    const ShortcutBinding& second = candidates[p.secondAt].binding;
    const std::optional<ShortcutConflictKind> kind = conflictKind(first, second);
    if (!kind) continue;
    conflicts_[p.firstCmd].push_back({*kind, commands_[p.secondCmd].id, first, second});
    conflicts_[p.secondCmd].push_back({*kind, commands_[p.firstCmd].id, second, first});
  }
}

QList<ShortcutBinding> ShortcutsService::bindingsForCommand(const QString& commandId) const {
  const qsizetype i = byId_.value(commandId, -1);
  return i < 0 ? QList<ShortcutBinding>() : bindings_[i];
}

std::optional<QString> ShortcutsService::primaryLabelForCommand(const QString& commandId) const {
  const qsizetype i = byId_.value(commandId, -1);
  if (i < 0 || bindings_[i].isEmpty()) return std::nullopt;
  return bindings_[i].first().keystroke.displayLabel(platform_);
}

// The preset's entry is looked up before the id, so it answers even for an unregistered command,
// and an empty entry gives no keys rather than the declared ones. The side bar toggle's yielding
// is not applied here.
QList<ShortcutBinding> ShortcutsService::defaultBindingsForCommand(const QString& commandId) const {
  if (const KeyboardShortcutOverrideEntry* entry = activePresetDefaults_.entryFor(commandId, platform_)) return entry->bindings;
  const qsizetype i = byId_.value(commandId, -1);
  QList<ShortcutBinding> declared;
  if (i < 0) return declared;
  for (const ShortcutBinding& binding : commands_[i].defaultBindings)
    if (binding.platform == platform_) declared.push_back(binding);
  return declared;
}

// Asks the user's layer alone, while isDefaultBinding asks the effective overrides: a command
// changed just by the preset is neither customized nor on its default.
bool ShortcutsService::isCustomized(const QString& commandId) const {
  return activePresetOverrides_.entryFor(commandId, platform_) != nullptr;
}

bool ShortcutsService::isDefaultBinding(const QString& commandId) const {
  return overrides_.entryFor(commandId, platform_) == nullptr;
}

QList<ShortcutConflict> ShortcutsService::conflictsForCommand(const QString& commandId) const {
  const qsizetype i = byId_.value(commandId, -1);
  return i < 0 ? QList<ShortcutConflict>() : conflicts_[i];
}

std::vector<ShortcutConflictDetails> ShortcutsService::conflictDetailsForCommand(const QString& commandId) const {
  std::vector<ShortcutConflictDetails> details;
  for (const ShortcutConflict& conflict : conflictsForCommand(commandId)) {
    const qsizetype other = byId_.value(conflict.otherCommandId, -1);
    if (other >= 0) details.push_back({conflict, commands_[other]});
  }
  // Titles compare case-sensitively, so "Zoom" comes before "align". Full ties keep the
  // constructor's scan order, which needs the stable sort.
  std::stable_sort(details.begin(), details.end(), [](const ShortcutConflictDetails& a, const ShortcutConflictDetails& b) {
    if (a.conflict.kind != b.conflict.kind) return a.conflict.kind == ShortcutConflictKind::direct;
    const int byTitle = a.otherCommand.title.compare(b.otherCommand.title);
    if (byTitle != 0) return byTitle < 0;
    return shortcutScopePrecedence(a.conflict.otherBinding.scope) < shortcutScopePrecedence(b.conflict.otherBinding.scope);
  });
  return details;
}

CommandShortcutState ShortcutsService::commandState(const QString& commandId) const {
  const qsizetype i = byId_.value(commandId, -1);
  Q_ASSERT(i >= 0);
  // Q_ASSERT does nothing in a release build; there an unknown id gives a default state instead of
  // indexing with -1.
  if (i < 0) return {};
  return {commands_[i], bindings_[i], isCustomized(commandId)};
}

ShortcutResolution ShortcutsService::resolve(const ShortcutKeystroke& keystroke, const CommandContextSnapshot& context) const {
  const auto found = byKeystroke_.constFind(keystroke);
  if (found == byKeystroke_.cend()) return {};
  std::vector<const Candidate*> kept;
  int best = 0;
  for (const Candidate& candidate : found.value()) {
    if (!scopeApplies(candidate.binding, context)) continue;
    const int precedence = shortcutScopePrecedence(candidate.binding.scope);
    // Keeps the highest precedence seen so far: for 1, 3, 2, 3 the first is dropped when 3
    // arrives, 2 is skipped, and both 3s remain.
    if (precedence < best) continue;
    if (precedence > best) kept.clear();
    best = precedence;
    kept.push_back(&candidate);
  }
  if (kept.empty()) return {};
  const auto customised = [&](const Candidate* c) { return bool(overridden_[c->command]); };
  const bool anyCustomised = std::any_of(kept.begin(), kept.end(), customised);
  // Filters only a mixed set, so at least one candidate is left for front() below. An entry from
  // the preset counts as customised here just like the user's.
  if (anyCustomised && !std::all_of(kept.begin(), kept.end(), customised)) std::erase_if(kept, std::not_fn(customised));
  const qsizetype command = kept.front()->command;
  // Several bindings of one command are no ambiguity; the earliest in binding order is reported.
  if (std::any_of(kept.begin(), kept.end(), [&](const Candidate* c) { return c->command != command; }))
    return {ShortcutResolutionStatus::ambiguous, std::nullopt};
  return {ShortcutResolutionStatus::matched, ShortcutMatch{commands_[command].id, kept.front()->binding}};
}

}  // namespace tivro
