#pragma once
// How the main window fills the sidebar's actions. The default reaches the content repository
// and the workflow directly; the shell's own actions replace it through the provider.
#include <functional>

#include "features/library_sidebar/ui/library_sidebar_actions.h"

class QWidget;

namespace tivro {

using LibrarySidebarActionsFactory = std::function<Za4LibrarySidebarActions(ProviderContainer&)>;

Za4LibrarySidebarActions repositoryLibrarySidebarActions(ProviderContainer& container);
PresentationRef presentationRefOf(const ContentPresentation& presentation,
                                  const std::optional<WorkflowCollectionRef>& collection);

inline const auto librarySidebarActionsProvider = Provider<LibrarySidebarActionsFactory>(
    [](Ref&) { return LibrarySidebarActionsFactory(repositoryLibrarySidebarActions); },
    {.name = "librarySidebarActions"});

// The shell's left column in the show activity.
QWidget* makeLibrarySidebar(ProviderContainer& container, QWidget* parent);

}  // namespace tivro
