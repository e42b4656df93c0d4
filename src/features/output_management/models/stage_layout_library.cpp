/*
 * Unpacks a stage root into a flat list of layouts, edits that list and packs it again.
 * fromSettings strips the library lists from each layout and settles names, repeated ids and
 * order; toSettings puts the assigned layout back at the root with the rest under it. add,
 * replace, remove and assign return a changed copy and leave the library itself untouched, so the
 * caller must keep the result.
 */
#include "features/output_management/models/stage_layout_library.h"

namespace tivro {
namespace {

using namespace Qt::StringLiterals;

// Taken by value, so the caller's layout keeps its lists. Without this step a root put into the
// list would bring a whole library inside one entry.
StageDisplaySettings withoutLibrary(StageDisplaySettings layout) {
  layout.otherLayouts.clear();
  layout.layoutOrder.clear();
  return layout;
}

StageDisplaySettings named(StageDisplaySettings layout) {
  if (!layout.layoutName) layout.layoutName = layout.displayName();
  return layout;
}

StageDisplaySettings seededLayout(StageLayoutPreset preset, const QString& rootId) {
  StageDisplaySettings layout;
  layout.layoutPreset = preset;
  layout.layoutName = stageLayoutPresetDefaultName(preset);
  layout.layoutId = u"layout-"_s + stageLayoutPresetName(preset);
  // The seeded id must differ from the root's: for a currentNext root whose id is
  // "layout-presenter", the seeded presenter becomes "layout-presenter-2".
  if (layout.layoutId == rootId) layout.layoutId += u"-2"_s;
  return layout;
}

}  // namespace

StageLayoutLibrary StageLayoutLibrary::fromSettings(const StageDisplaySettings& root) {
  const StageDisplaySettings rootLayout = named(withoutLibrary(root));
  StageLayoutLibrary library{.assignedId = root.layoutId};
  if (root.otherLayouts.empty() && root.layoutOrder.isEmpty()) {
    for (StageLayoutPreset preset : {StageLayoutPreset::presenter, StageLayoutPreset::currentNext,
                                     StageLayoutPreset::currentOnly})
      library.layouts.push_back(preset == root.layoutPreset ? rootLayout : seededLayout(preset, root.layoutId));
    return library;
  }
  // By id in first-insertion order; a repeated id replaces the earlier layout in its place.
  std::vector<StageDisplaySettings> gathered{rootLayout};
  for (const StageDisplaySettings& other : root.otherLayouts) {
    StageDisplaySettings layout = named(withoutLibrary(other));
    auto same = std::find_if(gathered.begin(), gathered.end(),
                             [&](const StageDisplaySettings& l) { return l.layoutId == layout.layoutId; });
    if (same != gathered.end())
      *same = std::move(layout);
    else
      gathered.push_back(std::move(layout));
  }
  // Layouts named in layoutOrder come first and the rest follow as gathered: a, b, c with the
  // order c, x, a, c gives c, a, b. The flags stop a repeated id from adding a layout twice, and
  // an unknown id matches nothing.
  std::vector<bool> taken(gathered.size(), false);
  for (const QString& id : root.layoutOrder)
    for (size_t i = 0; i < gathered.size(); ++i)
      if (!taken[i] && gathered[i].layoutId == id) {
        taken[i] = true;
        library.layouts.push_back(gathered[i]);
      }
  for (size_t i = 0; i < gathered.size(); ++i)
    if (!taken[i]) library.layouts.push_back(gathered[i]);
  return library;
}

StageDisplaySettings StageLayoutLibrary::toSettings() const {
  StageDisplaySettings root = assigned();
  for (const StageDisplaySettings& layout : layouts) {
    if (layout.layoutId != assignedId) root.otherLayouts.push_back(layout);
    // The assigned layout is listed here too, although it is not among otherLayouts; this is how
    // its place survives the round trip.
    root.layoutOrder << layout.layoutId;
  }
  return root;
}

// The pointer leads into `layouts`, so it must not outlive this library or a change to the list.
const StageDisplaySettings* StageLayoutLibrary::byId(const QString& id) const {
  for (const StageDisplaySettings& layout : layouts)
    if (layout.layoutId == id) return &layout;
  return nullptr;
}

const StageDisplaySettings& StageLayoutLibrary::assigned() const {
  if (const StageDisplaySettings* layout = byId(assignedId)) return *layout;
  // Only a hand-built library can miss it; the stage then shows the defaults.
  static const StageDisplaySettings fallback;
  return layouts.empty() ? fallback : layouts.front();
}

StageLayoutLibrary StageLayoutLibrary::add(const StageDisplaySettings& layout) const {
  StageLayoutLibrary next = *this;
  next.layouts.push_back(withoutLibrary(layout));
  return next;
}

StageLayoutLibrary StageLayoutLibrary::replace(const StageDisplaySettings& layout) const {
  StageLayoutLibrary next = *this;
  // The layout keeps its place in the list; an id that is not there changes nothing.
  for (StageDisplaySettings& l : next.layouts)
    if (l.layoutId == layout.layoutId) l = withoutLibrary(layout);
  return next;
}

StageLayoutLibrary StageLayoutLibrary::remove(const QString& id) const {
  if (id == assignedId) return *this;
  StageLayoutLibrary next = *this;
  std::erase_if(next.layouts, [&](const StageDisplaySettings& l) { return l.layoutId == id; });
  return next;
}

StageLayoutLibrary StageLayoutLibrary::assign(const QString& id) const {
  // Together with remove's refusal to drop the assigned layout, this keeps assignedId pointing at
  // an entry of the list.
  if (!byId(id)) return *this;
  StageLayoutLibrary next = *this;
  next.assignedId = id;
  return next;
}

}  // namespace tivro
