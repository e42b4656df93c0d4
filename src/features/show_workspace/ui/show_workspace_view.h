#pragma once
// The show workspace as the shell frame places it: clicks, double-clicks and the card menu
// through the shell actions, keys through the service transport, "Open presentation…" through
// quick open, and the edit rows for the "Edit" view.
#include "platform/state/state.h"

#include <QWidget>

namespace tivro {

QWidget* makeShowWorkspaceView(ProviderContainer& container, QWidget* parent);

}  // namespace tivro
