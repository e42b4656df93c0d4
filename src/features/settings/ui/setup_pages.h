#pragma once
// The settings pages built so far, by section.
#include "platform/state/provider_container.h"
#include "state/settings/settings_section.h"

class QWidget;

namespace tivro {

// The page that shows `section`; none where the program has no page for it yet.
QWidget* buildSetupSectionPage(ProviderContainer& container, SettingsSection section, QWidget* parent);

}  // namespace tivro
