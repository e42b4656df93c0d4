/*
 * Maps a settings section to a newly built page; each call constructs another widget and nothing
 * is cached, so a caller that wants to keep a page has to hold on to it.
 */
#include "features/settings/ui/setup_pages.h"

#include "features/settings/ui/za4_appearance_page.h"
#include "features/settings/ui/za4_audio_page.h"
#include "features/settings/ui/za4_general_page.h"
#include "features/settings/ui/za4_network_page.h"
#include "features/settings/ui/za4_outputs_page.h"
#include "features/settings/ui/za4_performance_page.h"
#include "features/settings/ui/za4_presentation_page.h"
#include "features/settings/ui/za4_scripture_page.h"
#include "features/settings/ui/za4_shortcuts_page.h"

namespace tivro {

QWidget* buildSetupSectionPage(ProviderContainer& container, SettingsSection section, QWidget* parent) {
  switch (section) {
    // Sections that share a page fall through to one case, so the page isn't told which of them
    // was asked for.
    case SettingsSection::general:
    case SettingsSection::features: return new Za4GeneralPage(container, parent);
    case SettingsSection::presentation: return new Za4PresentationPage(container, parent);
    case SettingsSection::scripture: return new Za4ScripturePage(container, parent);
    case SettingsSection::appearance: return new Za4AppearancePage(container, parent);
    case SettingsSection::audio: return new Za4AudioPage(container, parent);
    case SettingsSection::keyboardShortcuts:
    case SettingsSection::macros: return new Za4ShortcutsPage(container, parent);
    case SettingsSection::performance: return new Za4PerformancePage(container, parent);
    case SettingsSection::displays:
    case SettingsSection::network:
      // The outputs page receives a factory instead of a finished network page, so the set of
      // sections is supplied when the factory is called.
      return new Za4OutputsPage(
          container, [](ProviderContainer& c, QSet<QString> sections) { return new Za4NetworkPage(c, std::move(sections)); },
          parent);
    // Callers must check for null before they use the result.
    default: return nullptr;
  }
}

}  // namespace tivro
