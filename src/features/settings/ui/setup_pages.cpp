#include "features/settings/ui/setup_pages.h"

#include "features/output_management/widgets/za4_stage_display_section.h"
#include "features/settings/ui/za4_appearance_page.h"
#include "features/settings/ui/za4_audio_page.h"
#include "features/settings/ui/za4_performance_page.h"
#include "ui/za4/za4_settings_form.h"

namespace tivro {

QWidget* buildSetupSectionPage(ProviderContainer& container, SettingsSection section, QWidget* parent) {
  switch (section) {
    case SettingsSection::appearance: return new Za4AppearancePage(container, parent);
    case SettingsSection::audio: return new Za4AudioPage(container, parent);
    case SettingsSection::performance: return new Za4PerformancePage(container, parent);
    case SettingsSection::displays:
      return new Za4SettingsPage({new Za4StageDisplaySection(container)}, 720, parent);
    default: return nullptr;
  }
}

}  // namespace tivro
