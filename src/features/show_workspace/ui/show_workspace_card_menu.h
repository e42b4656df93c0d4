#pragma once
// The menu of a slide tile's secondary press: "Edit", "Duplicate", "Reset to template" (only
// while the slide no longer matches its template), a divider and "Delete".
#include "features/shell_state/workspace/workspace_card_data.h"
#include "ui/components/tivro_context_menu_entries.h"

#include <QPoint>
#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

namespace tivro {

class TivroShellActions;

enum class WorkspaceCardChoice { edit, duplicate, resetToTemplate, remove };

std::vector<TivroContextMenuEntry<WorkspaceCardChoice>> workspaceCardMenuEntries(bool leftTemplate, bool canChange = true);

// Opens the menu at `globalPos` over `context`'s window and runs the chosen shell action on the
// card's slide and deck. Nothing for a card without a slide.
QCoro::Task<> showWorkspaceCardMenu(std::shared_ptr<TivroShellActions> actions, QWidget* context,
                                    TivroWorkspaceCardData card, QPoint globalPos, bool canChange = true);

}  // namespace tivro
