/*
 * Runs macro export, import and templates through the controller over a real database. An import
 * has two stages: buildImportReview turns text into a plan without writing, giving each entry an
 * action, a resolved id and name, and notes; applyImportReview then carries the plan out against
 * the store as it is at that moment. The tests compare the controller's state with the rows read
 * straight from the database. Template packs come from a setting of the workspace that is read on
 * loading, so a test that writes it has to call reload() before looking.
 */
#include "features/commands/macro_controller.h"
#include "platform/async/fake_time.h"
#include "shell_actions/shell_actions_fixture.h"
#include "state/settings/workspace_setting_key.h"

#include <gtest/gtest.h>

namespace tivro::macro_transfer_test {
namespace {

using Json = nlohmann::ordered_json;

MacroStep command(const char* id) { return MacroCommandStep{id}; }
MacroStep delay(qint64 ms) { return MacroDelayStep{ms}; }

// The program's own commands over a real database, on fake time.
class MacroTransfer : public test::ShellActionsFixture {
 protected:
  // Waits until the controller has loaded, so a test body never starts with a store that is still
  // being read.
  MacroTransfer() : ShellActionsFixture(fakeTimeOverrides(std::make_shared<FakeClock>())) {
    test::await(controller().loaded());
  }

  // Looked up on every call and not kept in a member, because reload() invalidates the provider
  // and a held reference would not follow it.
  MacroController& controller() { return container_.read(macroControllerProvider.controller()); }
  MacroState state() { return container_.read(macroControllerProvider); }
  std::optional<QString> workspace() { return settingsWorkspaceIdOf(container_); }
  // Goes past the controller to the database, so comparing it with state() shows that a change was
  // really written and not just held in memory.
  MacroStore stored() { return test::await(db_->getMacroStore(workspace())).require(); }
  void save(const MacroDefinition& macro) { test::await(controller().saveMacro(macro)); }
  MacroImportReview review(const QString& text) { return controller().buildImportReview(text); }
  // Json is turned into text first, so these reviews take the same parsing path as a file would.
  MacroImportReview review(const Json& json) { return review(QString::fromStdString(json.dump())); }

  // A controller of the same library reading the stored rows again.
  void reload() {
    // Invalidating alone does not wait for anything; reading the controller again and awaiting
    // loaded() makes the stored rows visible to the test.
    container_.invalidate(macroControllerProvider);
    test::await(controller().loaded());
  }
};

QStringList messagesOf(const QList<MacroImportIssue>& issues) {
  QStringList out;
  for (const MacroImportIssue& issue : issues) out << issue.message;
  return out;
}

// Both steps are valid, a known command and a delay of at least 1ms, so reviews of this macro give
// no step notes. What remains to see is the payload or the collision.
const MacroDefinition kStinger{.id = "macro.stinger", .name = "Stinger", .steps = {command("layout.togglePanel"), delay(200)}};

TEST_F(MacroTransfer, ExportedMacroComesBackRenamedIntoItsOwnLibrary) {
  // Saved first so that the exported text meets its own original on the way back and both id and
  // name collide.
  save(kStinger);
  const QString text = controller().exportMacroJson("macro.stinger");
  const Json file = Json::parse(text.toStdString());
  EXPECT_EQ(file["payloadType"], "tivro.macro.export");
  EXPECT_EQ(file["schemaVersion"], 1);
  EXPECT_TRUE(file["exportedAtEpochMs"].is_number_integer());
  EXPECT_EQ(file["macro"], kStinger.toJson());
  EXPECT_TRUE(text.contains(QStringLiteral("\n  \"schemaVersion\": 1,")));  // two-space indent

  const MacroImportReview plan = review(text);
  // The last member holds the reason a payload could not be used; it is empty here.
  EXPECT_EQ(plan.payloadInfo, (MacroImportPayloadInfo{"tivro.macro.export", 1, MacroImportVersionState::supported, {}}));
  ASSERT_EQ(plan.entries.size(), 1);
  const MacroImportReviewEntry& entry = plan.entries[0];
  EXPECT_EQ(entry.entryId, "import.entry.0");
  EXPECT_EQ(entry.plannedAction, MacroImportPlannedAction::renameAndAdd);
  EXPECT_EQ(entry.collisionStatus, MacroImportCollisionStatus::idAndNameCollision);
  // The original counts as the first, so the first free number is 2. Id and name are resolved
  // separately, each with its own form of suffix.
  EXPECT_EQ(entry.resolvedId, "macro.stinger.2");
  EXPECT_EQ(entry.resolvedName, "Stinger (Imported 2)");
  EXPECT_EQ(messagesOf(entry.issues),
            (QStringList{R"x(ID collision preview: "macro.stinger" will be imported as "macro.stinger.2".)x",
                         R"x(Name collision preview: "Stinger" will be imported as "Stinger (Imported 2)".)x"}));
  // The note keeps the incoming id, while resolvedId holds the new one; a message can thus be
  // traced back to the macro in the file.
  EXPECT_EQ(entry.issues[0].macroId, "macro.stinger");  // notes name the macro as it came
  EXPECT_EQ(stored().macros.size(), 1);                 // a review changes nothing

  const MacroImportResult result = test::await(controller().applyImportReview(plan));
  ASSERT_EQ(result.imported.size(), 1);
  EXPECT_EQ(result.imported[0].id, "macro.stinger.2");
  // The imported macro must be both in the database and in the controller's state, without a
  // reload.
  EXPECT_EQ(stored(), state().store);
  EXPECT_EQ(stored().macros.size(), 2);

  // The whole store, exported and read by another library's review, lists both.
  const Json all = Json::parse(controller().exportStoreJson().toStdString());
  EXPECT_EQ(all["payloadType"], "tivro.macro.store.export");
  EXPECT_EQ(all["store"], state().store.toJson());
}

TEST_F(MacroTransfer, PayloadShapesAndVersions) {
  const Json macro = kStinger.toJson();
  struct Case {
    const char* name;
    QString text;
    // Payload type, schema version, what that version means to this program, and the reason when
    // the payload could not be used.
    MacroImportPayloadInfo info;
    QStringList issues;
    qsizetype entries;
  };
  const auto text = [](const Json& j) { return QString::fromStdString(j.dump()); };
  // A payload without a type is reported as "legacy", and one without a version is taken as
  // version 1 with state unknown. Where a store block has its own version, that one counts: outer
  // 1 with inner 0 is reported as 0. When the root cannot be used at all, the type is "unknown"
  // and the version 0. The 200 nested lists get a message of their own instead of the one for a
  // root that is not an object.
  const std::vector<Case> cases = {
      {"legacy macros list", text(Json{{"macros", Json::array({macro})}}), {"legacy", 1, MacroImportVersionState::unknown, {}},
       {"Import payload did not include schemaVersion. Assuming schema v1 compatibility."}, 1},
      {"version 2", text(Json{{"payloadType", "tivro.macro.export"}, {"schemaVersion", 2}, {"macro", macro}}),
       {"tivro.macro.export", 2, MacroImportVersionState::future, {}},
       {"Import payload schema is newer than supported. Import review uses best-effort compatibility."}, 1},
      {"version 0 in the block", text(Json{{"payloadType", "tivro.macro.store.export"}, {"schemaVersion", 1},
                                           {"store", Json{{"schemaVersion", 0}, {"macros", Json::array({macro})}}}}),
       {"tivro.macro.store.export", 0, MacroImportVersionState::legacy, {}},
       {"Import payload uses an older schema version. Review and migration safeguards are applied."}, 1},
      {"id and steps alone", text(macro), {"legacy", 1, MacroImportVersionState::unknown, {}},
       {"Import payload did not include schemaVersion. Assuming schema v1 compatibility."}, 1},
      {"unknown type", text(Json{{"payloadType", "other"}, {"schemaVersion", 1}, {"macros", Json::array()}}),
       {"other", 1, MacroImportVersionState::supported, {}},
       {"Payload type `other` is not recognized. Import review is using legacy best-effort parsing."}, 0},
      {"empty", "  \n", {"unknown", 0, MacroImportVersionState::unknown, "Import payload is empty."}, {"Import payload is empty."}, 0},
      {"a list", "[]", {"unknown", 0, MacroImportVersionState::unknown, "Payload root must be an object."},
       {"Import payload must be a JSON object."}, 0},
      {"not JSON", "{\"macros\": [", {"unknown", 0, MacroImportVersionState::unknown, "Payload is not valid JSON."},
       {"Import payload is not valid JSON."}, 0},
      {"too deep", QString(200, u'[') + QString(200, u']'),
       {"unknown", 0, MacroImportVersionState::unknown, "Payload is nested too deeply."}, {"Import payload is nested too deeply."}, 0},
      {"missing block", text(Json{{"payloadType", "tivro.macro.export"}, {"schemaVersion", 1}, {"macro", "x"}}),
       {"tivro.macro.export", 1, MacroImportVersionState::supported, "Payload source block is missing."},
       {"Import payload source block is missing."}, 0},
      {"no known shape", text(Json{{"schemaVersion", 1}, {"name", "x"}}), {"legacy", 1, MacroImportVersionState::supported, {}},
       {"Import payload did not match macro or macro-store shape. Expected `macro`, `store`, `id/steps`, or `macros`."}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MacroImportReview plan = review(c.text);
    EXPECT_EQ(plan.payloadInfo, c.info);
    EXPECT_EQ(messagesOf(plan.issues), c.issues);
    EXPECT_EQ(plan.entries.size(), c.entries);
    // Plans without entries are applied too and must import nothing. The cases share one database,
    // so from the second Stinger on the entry collides and is renamed; the count stays 1, and the
    // collision notes sit on the entry, not in plan.issues.
    MacroImportResult result = test::await(controller().applyImportReview(plan));
    EXPECT_EQ(result.imported.size(), c.entries);
  }
}

TEST_F(MacroTransfer, StepsTriggersAndNamesInOneFile) {
  const ShortcutBinding ctrlL{.keystroke = {.keyId = "l", .control = true}};
  // One macro for each outcome. The checks below pick entries by index, so the order here must
  // match them.
  Json macros = Json::array({
      MacroDefinition{.id = "m.unknown", .name = "Only Unknown", .steps = {command("no.such")}}.toJson(),
      MacroDefinition{.id = "m.mixed", .name = "Mixed", .steps = {command("no.such"), command("layout.togglePanel")}}.toJson(),
      MacroDefinition{.id = "m.key", .name = "Keyed", .steps = {command("layout.togglePanel")}, .trigger = ctrlL}.toJson(),
      MacroDefinition{.id = "m.same1", .name = "Twin", .steps = {delay(5)}}.toJson(),
      MacroDefinition{.id = "m.same2", .name = "TWIN", .steps = {delay(5)}}.toJson(),
      MacroDefinition{.id = "m.badDelay", .name = "Bad", .steps = {delay(0)}}.toJson(),
  });
  const MacroImportReview plan = review(Json{{"payloadType", "tivro.macro.store.export"}, {"schemaVersion", 1},
                                              {"store", Json{{"schemaVersion", 1}, {"macros", macros}}}});
  ASSERT_EQ(plan.entries.size(), 6);

  // An unknown command only costs the step and gives a warning. As it was the only step, nothing
  // is left to import, and the entry is skipped with macroToImport empty.
  const MacroImportReviewEntry& unknown = plan.entries[0];
  EXPECT_EQ(unknown.plannedAction, MacroImportPlannedAction::skip);
  EXPECT_FALSE(unknown.macroToImport);
  EXPECT_EQ(messagesOf(unknown.issues), (QStringList{"Step 1 references unknown command `no.such`.",
                                                     "Macro will be skipped because no valid steps remain after import validation."}));
  // Zero-based, while the message says "Step 1".
  EXPECT_EQ(unknown.issues[0].stepIndex, 0);
  EXPECT_EQ(unknown.issues[0].severity, MacroImportIssueSeverity::warning);

  const MacroImportReviewEntry& mixed = plan.entries[1];
  EXPECT_EQ(mixed.plannedAction, MacroImportPlannedAction::add);
  EXPECT_EQ(mixed.macroToImport->steps, (QList<MacroStep>{command("layout.togglePanel")}));
  EXPECT_EQ(mixed.issues.size(), 1);
  // The index refers to the steps as they came in the file. After the import, index 0 is a
  // different step, layout.togglePanel.
  EXPECT_EQ(mixed.issues[0].stepIndex, 0);

  const MacroImportReviewEntry& keyed = plan.entries[2];
  // Losing the trigger neither blocks the macro nor counts as a rename, so the action is still a
  // plain add.
  EXPECT_EQ(keyed.plannedAction, MacroImportPlannedAction::add);
  EXPECT_FALSE(keyed.macroToImport->trigger);
  EXPECT_EQ(messagesOf(keyed.issues),
            QStringList{"Trigger will be removed during import due to trigger conflicts or invalid trigger data."});

  // Nothing is saved in this test, so the second twin collides with the entry before it in the
  // same file. Resolved names therefore have to be remembered from entry to entry. The ids differ
  // and need no change.
  EXPECT_EQ(plan.entries[3].resolvedName, "Twin");
  EXPECT_EQ(plan.entries[4].resolvedName, "TWIN (Imported 2)");  // names compare in any case
  EXPECT_EQ(plan.entries[4].plannedAction, MacroImportPlannedAction::renameAndAdd);

  const MacroImportReviewEntry& bad = plan.entries[5];
  EXPECT_EQ(bad.plannedAction, MacroImportPlannedAction::skip);
  // Unlike an unknown command, a zero delay is a blocking issue, so it stops the whole entry.
  EXPECT_EQ(messagesOf(bad.blockingIssues), QStringList{"Step 1 delay must be at least 1ms."});
}

TEST_F(MacroTransfer, AMemberOfTheWrongKindFailsTheReview) {
  Json macro = kStinger.toJson();
  // A string where a boolean belongs. This comes out as an exception from the review, not as an
  // issue in the plan.
  macro["enabled"] = "yes";
  try {
    review(Json{{"payloadType", "tivro.macro.export"}, {"schemaVersion", 1}, {"macro", macro}});
    // Reached only if the review did not throw; without it the test would pass silently in that
    // case.
    ADD_FAILURE() << "reviewed";
  } catch (const MacroValidationException& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("enabled"))) << e.message().toStdString();
  }
}

TEST_F(MacroTransfer, ApplyingAfterTheStoreChangedReplacesNothing) {
  const MacroDefinition incoming{.id = "macro.walk.in", .name = "Walk In", .steps = {delay(10)}};
  const MacroImportReview plan = review(macroExportJson(incoming, 0));
  ASSERT_EQ(plan.entries[0].plannedAction, MacroImportPlannedAction::add);
  // While the question is open, a macro of that id and name is made here.
  const MacroDefinition local{.id = "macro.walk.in", .name = "walk in", .steps = {delay(99)}};
  save(local);

  const MacroImportResult result = test::await(controller().applyImportReview(plan));
  ASSERT_EQ(result.imported.size(), 1);
  // The plan said add under the original id. Applying it looks at the store again and moves the
  // incoming macro to a free id and name, because the planned ones are taken by now.
  EXPECT_EQ(result.imported[0].id, "macro.walk.in.2");
  EXPECT_EQ(result.imported[0].name, "Walk In (Imported 2)");
  EXPECT_EQ(*stored().macroById("macro.walk.in"), local);
  EXPECT_EQ(stored().macros.size(), 2);
}

TEST_F(MacroTransfer, TemplatesOfTheBuiltInAndInstalledPacks) {
  QStringList names;
  for (const MacroTemplateDefinition& t : templatesFromPacks(controller().availableTemplatePacks())) names << t.name;
  EXPECT_EQ(names, (QStringList{"Clear Audience Output", "Send Preview to Live", "Open Media and Focus Search",
                                "Open Scripture and Focus Search", "Toggle Black then Return to Show"}));

  // Every pack made here has one template, with no steps and the id of a built-in one, to see
  // which of the two is found. The members in extra are laid over the entry itself, beside
  // manifest and not inside the pack.
  const auto pack = [](const char* id, const char* templateName, const Json& extra) {
    Json templateJson = Json::object();
    templateJson["id"] = "template.sendPreviewToLive";
    templateJson["name"] = templateName;
    templateJson["steps"] = Json::array();
    Json packJson = Json::object();
    packJson["packId"] = id;
    packJson["templates"] = Json::array({templateJson});
    Json entry = Json::object();
    entry["manifest"]["pack"] = packJson;
    entry.update(extra);
    return entry;
  };
  const Json store{{"schemaVersion", 1},
                   {"installedSharedPacks",
                    Json::array({pack("pack.off", "Off", {{"enabled", false}}),
                                 pack("pack.odd", "Odd Trust", {{"trustStateAtInstall", "somethingElse"}}),
                                 pack("  ", "No Id", Json::object())})}};
  // Written straight to the database under the key of this workspace, so the controller knows
  // nothing of it until reload().
  test::await(db_->setRawAppSetting(workspaceSettingKey(QStringLiteral("macro.template_pack_store"), workspace()),
                                    QString::fromStdString(store.dump())));
  reload();
  // The 7 is the install time given to entries that have none stored, as the check on
  // installedAtEpochMs shows.
  const QList<InstalledMacroTemplatePack> installed = installedMacroTemplatePacks(state().templatePackStore, 7);
  // The disabled pack.off still counts as installed and comes first, so index 1 is pack.odd.
  ASSERT_EQ(installed.size(), 2);  // the pack without id is dropped
  // A trust text that is not known reads as invalidSignature.
  EXPECT_EQ(installed[1].trustStateAtInstall, MacroTemplatePackTrustState::invalidSignature);
  EXPECT_EQ(installed[1].installedAtEpochMs, 7);
  const QList<MacroTemplatePackDefinition> packs = controller().availableTemplatePacks();
  // The built-in pack and pack.odd. Being disabled keeps pack.off out of this list, though not out
  // of the installed one.
  ASSERT_EQ(packs.size(), 2);
  EXPECT_EQ(packs[1].packId, "pack.odd");
  // Five built-in templates plus one from pack.odd. The list is not reduced by id, so the shared
  // id is in it twice.
  EXPECT_EQ(templatesFromPacks(packs).size(), 6);
  // The built-in pack comes first, so its template wins the shared id.
  EXPECT_EQ(macroTemplateByIdFromPacks("template.sendPreviewToLive", packs)->name, "Send Preview to Live");

  const MacroDefinition first = test::await(controller().createMacroFromTemplate("template.sendPreviewToLive"));
  // The same template once more. The free id and name are found by adding "copy", where an import
  // would add a number.
  const MacroDefinition second = test::await(controller().createMacroFromTemplate("template.sendPreviewToLive"));
  EXPECT_EQ(first.id, "macro.send.preview.to.live");
  EXPECT_EQ(first.name, "Send Preview to Live");
  EXPECT_EQ(second.id, "macro.send.preview.to.live.copy");
  EXPECT_EQ(second.name, "Send Preview to Live Copy");
  EXPECT_FALSE(first.requireConfirmation || second.requireConfirmation);
  // The step also shows which template was used, since the one in pack.odd has none.
  EXPECT_EQ(first.steps, (QList<MacroStep>{command("presentation.goLive")}));
  EXPECT_EQ(stored().macros.size(), 2);
  try {
    test::await(controller().createMacroFromTemplate("template.none"));
    ADD_FAILURE() << "created";
  } catch (const MacroValidationException& e) {
    EXPECT_EQ(e.message(), "Macro template not found.");
  }
}

TEST_F(MacroTransfer, AnInstalledPackOfTheWrongKindReadsAsNoPacks) {
  Json entry = Json::object();
  entry["manifest"]["pack"]["packId"] = "p";
  // A string for the boolean makes the whole setting unreadable, where a blank pack id costs only
  // that pack. Loading still succeeds.
  entry["enabled"] = "yes";
  const Json store{{"schemaVersion", 1}, {"installedSharedPacks", Json::array({entry})}};
  test::await(db_->setRawAppSetting(workspaceSettingKey(QStringLiteral("macro.template_pack_store"), workspace()),
                                    QString::fromStdString(store.dump())));
  reload();
  // Only the built-in pack is left.
  EXPECT_EQ(controller().availableTemplatePacks().size(), 1);
}

}  // namespace
}  // namespace tivro::macro_transfer_test
