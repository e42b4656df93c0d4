#pragma once
// The show workspace as the shell frame places it: clicks, double-clicks and the card menu
// through the shell actions, keys through the service transport, "Open presentation…" through
// quick open, and the edit rows for the "Edit" view.
#include "platform/state/state.h"

#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

namespace tivro {

QWidget* makeShowWorkspaceView(ProviderContainer& container, QWidget* parent);

// "Paste lyrics": appends the clipboard's lyrics to the open presentation and tells the outcome
// in the window's message bar (nothing open, nothing to paste, or a failure, which is logged).
QCoro::Task<> pasteLyricsAndTell(std::shared_ptr<ProviderContainer> container);

}  // namespace tivro
