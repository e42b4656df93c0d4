// The layout library inside a stored root: seeding of old roots, order, repeated ids and the
// way back to a root.
#include "features/output_management/models/stage_layout_library.h"
#include "features/output_management/models/stage_look.h"
#include "features/output_management/models/stage_editor_window_args.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

// A missing name stays nullopt, which is how the tests below check that the library fills it in
// from the preset.
StageDisplaySettings layout(const char* id, std::optional<QString> name = std::nullopt,
                            StageLayoutPreset preset = StageLayoutPreset::presenter) {
  StageDisplaySettings s;
  s.layoutId = QString::fromLatin1(id);
  s.layoutName = std::move(name);
  s.layoutPreset = preset;
  return s;
}

// Lists ids in library order, so one comparison checks membership, order and distinctness
// together.
QStringList ids(const StageLayoutLibrary& library) {
  QStringList out;
  for (const StageDisplaySettings& l : library.layouts) out << l.layoutId;
  return out;
}

TEST(StageLayoutLibrary, AnOldRootGetsThePresetLayouts) {
  const StageLayoutLibrary library = StageLayoutLibrary::fromSettings(StageDisplaySettings{});
  EXPECT_EQ(ids(library), (QStringList{"layout-presenter", "layout-currentNext", "layout-currentOnly"}));
  EXPECT_EQ(library.layouts[0].layoutName, "Speaker");
  EXPECT_EQ(library.layouts[1].layoutName, "Band");
  EXPECT_EQ(library.layouts[2].layoutName, "Lyrics confidence");
  EXPECT_EQ(library.assigned().layoutId, "layout-presenter");

  // The root takes its preset's place; a seeded id equal to the root's is made distinct.
  StageDisplaySettings lyrics = layout("layout-presenter", std::nullopt, StageLayoutPreset::currentOnly);
  // Marks the root's own settings, so the check on assigned() below can tell it from a freshly
  // seeded layout.
  lyrics.showClock = false;
  const StageLayoutLibrary seeded = StageLayoutLibrary::fromSettings(lyrics);
  // The root has the currentOnly preset, so it stands third. The presenter seed would have had the
  // id the root already holds, and it is the seed that gets "-2": the stored id must not change.
  EXPECT_EQ(ids(seeded), (QStringList{"layout-presenter-2", "layout-currentNext", "layout-presenter"}));
  EXPECT_FALSE(seeded.assigned().showClock);
  EXPECT_EQ(seeded.assigned().layoutName, "Lyrics confidence");

  // Stored in the new form at the next save.
  const StageDisplaySettings root = seeded.toSettings();
  // Three layouts in the library: the assigned one becomes the root itself and the other two go
  // into otherLayouts, while layoutOrder lists all three.
  EXPECT_EQ(root.otherLayouts.size(), 2u);
  EXPECT_EQ(root.layoutOrder, ids(seeded));
}

TEST(StageLayoutLibrary, OrderRepeatsAndNames) {
  StageDisplaySettings root = layout("a", QStringLiteral("A"));
  root.otherLayouts = {layout("b", std::nullopt, StageLayoutPreset::currentNext), layout("c", QStringLiteral("C")),
                       layout("b", QStringLiteral("B2"))};
  // An id that no layout has is skipped, and a layout missing from the order is kept. Insertion
  // order is a, b, c, so c and a come first and b follows.
  root.layoutOrder = {"c", "nothing", "a"};
  const StageLayoutLibrary library = StageLayoutLibrary::fromSettings(root);
  // Ordered ids first, then the rest in insertion order; the repeated "b" replaced the first in place.
  EXPECT_EQ(ids(library), (QStringList{"c", "a", "b"}));
  EXPECT_EQ(library.byId("b")->layoutName, "B2");
  EXPECT_EQ(library.assignedId, "a");

  StageDisplaySettings unnamed = layout("a", QStringLiteral("A"));
  unnamed.otherLayouts = {layout("b", std::nullopt, StageLayoutPreset::currentOnly)};
  EXPECT_EQ(StageLayoutLibrary::fromSettings(unnamed).byId("b")->layoutName, "Lyrics confidence");

  StageDisplaySettings two = layout("a");
  two.otherLayouts = {layout("b"), layout("c")};
  // A root that already has other layouts is not seeded: three layouts go in and three come back,
  // in insertion order with the root first.
  const StageDisplaySettings back = StageLayoutLibrary::fromSettings(two).toSettings();
  EXPECT_EQ(back.otherLayouts.size(), 2u);
  EXPECT_EQ(back.layoutOrder, (QStringList{"a", "b", "c"}));
}

TEST(StageLayoutLibrary, OperationsKeepTheAssignedLayout) {
  StageDisplaySettings root = layout("a");
  root.otherLayouts = {layout("b")};
  const StageLayoutLibrary library = StageLayoutLibrary::fromSettings(root);
  // Operations are const and return a new library. A refused one returns an equal library, so
  // callers can compare to see whether anything changed.
  EXPECT_EQ(library.remove("a"), library);
  EXPECT_EQ(library.assign("zzz"), library);
  EXPECT_EQ(ids(library.remove("b")), QStringList{"a"});
  // Assigning swaps the root: b moves to the top level and a, the former root, becomes an ordinary
  // entry in otherLayouts.
  const StageDisplaySettings assigned = library.assign("b").toSettings();
  EXPECT_EQ(assigned.layoutId, "b");
  EXPECT_EQ(assigned.otherLayouts[0].layoutId, "a");

  StageDisplaySettings carrying = layout("d");
  carrying.otherLayouts = {layout("e")};
  // This layout is itself a root with its own list and order. Adding it strips both, so that
  // layouts inside a library never nest.
  carrying.layoutOrder = {"e"};
  const StageLayoutLibrary added = library.add(carrying);
  EXPECT_TRUE(added.byId("d")->otherLayouts.empty());
  EXPECT_TRUE(added.byId("d")->layoutOrder.isEmpty());
  StageDisplaySettings renamed = layout("b", QStringLiteral("Bee"));
  EXPECT_EQ(library.replace(renamed).byId("b")->layoutName, "Bee");
  // Replacing works on an existing id only; an unknown one is not added.
  EXPECT_EQ(library.replace(layout("zzz")), library);
}

TEST(StageLook, JsonReadsTolerantlyAndFailsOnNumbersOfAnotherKind) {
  using Json = nlohmann::ordered_json;
  // Values that are no object at all read as the default look. Only a wrong kind of value inside
  // an object makes the read fail, as checked further down.
  for (const Json& notAnObject : {Json(nullptr), Json::array(), Json("text")})
    EXPECT_EQ(StageLook::fromJson(notAnObject), StageLook{});
  EXPECT_EQ(StageLook::fromJson(Json::object()), StageLook{});

  StageLook look;
  look.currentName = QStringLiteral("Verse 1");
  look.slideNotes = QStringLiteral("Slow down");
  const Json json = look.toJson();
  // Unset colours are written as explicit nulls, not left out, and must read back as unset for the
  // round trip to hold.
  EXPECT_TRUE(json["currentColor"].is_null());
  EXPECT_TRUE(json["nextColor"].is_null());
  // The ordered JSON type keeps insertion order, so the first key is the first one written.
  EXPECT_EQ(json.begin().key(), "currentName");
  EXPECT_EQ(StageLook::fromJson(json), look);
  StageLook other = look;
  other.slideNotes.clear();
  EXPECT_NE(other, look);

  // A fraction is cut, not rounded: 2.9 becomes 2. A number in quotes is not converted and fails
  // the whole read.
  EXPECT_EQ(StageLook::fromJson(Json{{"slideIndex", 2.9}})->slideIndex, 2);
  EXPECT_FALSE(StageLook::fromJson(Json{{"slideCount", "3"}}));
  EXPECT_FALSE(StageLook::fromJson(Json{{"currentColor", "red"}}));

  // The clear flag wins over a new value given in the same call, so neither 5 nor 9 remains.
  const StageLook cleared = StageLook{.currentColor = 5}.copyWith({.clearCurrentColor = true, .currentColor = 9});
  EXPECT_FALSE(cleared.currentColor);
}

TEST(StageEditorWindowArgs, JsonNamesTheEditor) {
  const StageEditorWindowArgs args{QStringLiteral("shell"), {.title = QStringLiteral("Sunday"), .overlayVisible = true}};
  const nlohmann::ordered_json json = args.toJson();
  // Comparing the dumped text fixes the key order too, and shows that empty strings are written
  // out instead of being skipped.
  EXPECT_EQ(json.dump(),
            R"({"type":"stage-editor","mainWindowId":"shell","title":"Sunday","primaryText":"","secondaryText":"",)"
            R"("statusLabel":"","clockLabel":"","timerLabel":"","overlayMessageText":"","overlayMessageVariant":"",)"
            R"("overlayVisible":true})");
}

}  // namespace
}  // namespace tivro
