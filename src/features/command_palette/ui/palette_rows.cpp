/*
 * Joins each palette result to a closure that carries it out: running a command, opening a
 * presentation, looking up a reference, selecting a media item or opening a setup page. The
 * standing rows come from the shortcuts service and the presentations provider, the query rows
 * from the typed text. The closures hide the overlay and then act through objects read from the
 * container at that moment. They hold copies of their data, so they still work after the list they
 * came from has been replaced.
 */
#include "features/command_palette/ui/palette_rows.h"

#include "features/command_palette/model/palette_sources.h"
#include "features/commands/ui_command.h"
#include "features/commands/shortcuts_providers.h"
#include "features/library_sidebar/model/library_sidebar_model.h"
#include "features/media_library/state/media_activity_actions.h"
#include "features/scripture/state/scripture_lookup_providers.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "state/app_layout/app_layout_controller.h"
#include "state/settings/settings_section.h"

namespace tivro {
namespace {

void closePaletteOverlay(ProviderContainer& container) {
  container.read(appLayoutProvider.controller()).hideOverlay();
}

// Finds the section by composing each section's id again and comparing. This relies on the enum
// values running from 0 to kSettingsSectionCount - 1 without gaps.
std::optional<SettingsSection> paletteSetupSection(const QString& resultId) {
  for (int i = 0; i < kSettingsSectionCount; ++i) {
    const auto section = SettingsSection(i);
    if (resultId == QStringLiteral("setup-") + settingsSectionName(section)) return section;
  }
  return std::nullopt;
}

}  // namespace

QList<PaletteRunnableRow> buildPaletteStandingRows(ProviderContainer& container, bool commandPalette) {
  // The closures copy this pointer and use it when they run, so the container has to outlive the
  // rows.
  ProviderContainer* c = &container;
  QList<PaletteRunnableRow> rows;
  if (commandPalette) {
    const QList<PaletteResult> actions = paletteActionResults(*container.read(shortcutsServiceProvider));
    for (const PaletteResult& result : actions) {
      // The inverse of the id made in paletteActionResults: "command-abc" gives "abc".
      const QString commandId = result.id.mid(QStringLiteral("command-").size());
      rows << PaletteRunnableRow{commandId, result, [c, commandId] {
                                   // After closing, so the command sees the context the operator returns to.
                                   closePaletteOverlay(*c);
                                   executeUiCommand(*c, commandId, CommandSource::commandPalette);
                                 }};
    }
  }
  // A plain read, which does not follow changes. The view listens to the same provider and asks
  // for a new build; until there is a value, no presentations are listed.
  const AsyncValue<QList<PalettePresentation>> presentations = container.read(palettePresentationsProvider);
  for (const PalettePresentation& entry : presentations.valueOr({})) {
    rows << PaletteRunnableRow{std::nullopt, palettePresentationResult(entry, presentationTypeIcon(entry.presentation.type)),
                               [c, entry] {
                                 closePaletteOverlay(*c);
                                 c->read(tivroShellActionsProvider)->openLibraryPresentation(entry.library, entry.presentation);
                                 c->read(appLayoutProvider.controller()).selectActivity(ActivityId::tivro);
                               }};
  }
  return rows;
}

QList<PaletteRunnableRow> buildPaletteQueryRows(ProviderContainer& container, bool commandPalette, const QString& query) {
  ProviderContainer* c = &container;
  QList<PaletteRunnableRow> rows;
  if (const std::optional<PaletteResult> scripture = scripturePaletteResult(query)) {
    // The lookup receives the text as typed, without its outer blanks, and not the label shown in
    // the row.
    const QString reference = query.trimmed();
    rows << PaletteRunnableRow{std::nullopt, *scripture, [c, reference] {
                                 closePaletteOverlay(*c);
                                 c->read(scriptureLookupProvider.controller()).updateReferenceInput(reference);
                                 c->read(appLayoutProvider.controller()).selectActivity(ActivityId::scripture);
                               }};
  }
  // Media rows belong to quick open and setup rows to the command palette; the scripture row above
  // appears in both.
  if (!commandPalette) {
    // Nothing until the search answers; a failed search lists no media.
    const QList<MediaItemRecord> media = container.read(paletteMediaResultsProvider(query.trimmed())).valueOr({});
    for (const MediaItemRecord& item : media) {
      rows << PaletteRunnableRow{std::nullopt, paletteMediaResult(item, query.trimmed()), [c, item] {
                                   closePaletteOverlay(*c);
                                   // Unfiltered, so the item is in the listing it is selected in.
                                   c->read(mediaActivitySectionProvider.controller()).setState(MediaActivitySection::all);
                                   c->read(mediaSearchQueryProvider.controller()).setState(QString());
                                   c->read(mediaActivityActionsProvider)->selectOnly(item);
                                   c->read(appLayoutProvider.controller()).selectActivity(ActivityId::media);
                                 }};
    }
  }
  if (commandPalette) {
    for (const PaletteResult& result : paletteSetupResults(query)) {
      const std::optional<SettingsSection> section = paletteSetupSection(result.id);
      rows << PaletteRunnableRow{std::nullopt, result, [c, section] {
                                   closePaletteOverlay(*c);
                                   // Set before the settings open, so that they open on the chosen
                                   // page. Without a matching section they open with the section
                                   // left as it was.
                                   if (section) c->read(settingsSectionProvider.controller()).setState(*section);
                                   c->read(tivroShellActionsProvider)->openSettings();
                                 }};
    }
  }
  return rows;
}

}  // namespace tivro
