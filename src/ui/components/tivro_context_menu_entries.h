#pragma once
// How every screen describes a menu: an ordered list of actions and dividers, all carrying
// values of one type. Entries are immutable; a menu only reads them while it is open.
#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "ui/za4/tivro_icons.h"

namespace tivro {

enum class TivroContextMenuActionTone { normal, danger };

template <typename T>
struct TivroContextMenuAction {
  T value;
  QString label = {};  // shown as plain text; also what a filter matches
  std::optional<TivroGlyph> icon = std::nullopt;  // shown by the fallback popup only
  bool checked = false;
  bool enabled = true;
  TivroContextMenuActionTone tone = TivroContextMenuActionTone::normal;
  bool operator==(const TivroContextMenuAction&) const = default;
};

struct TivroContextMenuDivider {
  bool operator==(const TivroContextMenuDivider&) const = default;
};

template <typename T>
using TivroContextMenuEntry = std::variant<TivroContextMenuAction<T>, TivroContextMenuDivider>;

// An entry with its value left out: what menus draw and choose from. The value is looked up
// by index once an action is chosen.
struct TivroMenuLine {
  bool divider = false;
  QString label = {};
  std::optional<TivroGlyph> icon = std::nullopt;
  bool checked = false;
  bool enabled = true;
  TivroContextMenuActionTone tone = TivroContextMenuActionTone::normal;
  bool operator==(const TivroMenuLine&) const = default;
};

template <typename T>
std::vector<TivroMenuLine> tivroMenuLines(const std::vector<TivroContextMenuEntry<T>>& entries) {
  std::vector<TivroMenuLine> lines;
  lines.reserve(entries.size());
  for (const auto& entry : entries) {
    if (const auto* a = std::get_if<TivroContextMenuAction<T>>(&entry)) {
      lines.push_back({false, a->label, a->icon, a->checked, a->enabled, a->tone});
    } else {
      lines.push_back({.divider = true});
    }
  }
  return lines;
}

// Every action but `kept` drawn off: what a menu offers over what can't be changed.
template <typename T>
void tivroDrawOffAllBut(std::vector<TivroContextMenuEntry<T>>& entries, const T& kept) {
  for (auto& entry : entries)
    if (auto* a = std::get_if<TivroContextMenuAction<T>>(&entry)) a->enabled = a->value == kept;
}

// Whether any action of the menu can be chosen.
template <typename T>
bool tivroMenuOffersAny(const std::vector<TivroContextMenuEntry<T>>& entries) {
  for (const auto& entry : entries)
    if (const auto* a = std::get_if<TivroContextMenuAction<T>>(&entry); a && a->enabled) return true;
  return false;
}

// The value of the action at `index`; nothing for a divider or an index out of range.
template <typename T>
std::optional<T> tivroMenuValueAt(const std::vector<TivroContextMenuEntry<T>>& entries,
                                  std::optional<int> index) {
  if (!index || *index < 0 || *index >= static_cast<int>(entries.size())) return std::nullopt;
  if (const auto* a = std::get_if<TivroContextMenuAction<T>>(&entries[static_cast<size_t>(*index)])) {
    return a->value;
  }
  return std::nullopt;
}

}  // namespace tivro
