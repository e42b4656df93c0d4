#pragma once
// The program's icon for its windows, from the pictures built into it; the installed hicolor
// set and desktop entry carry the same pictures under the name "tivro".
#include <QIcon>
#include <QList>

namespace tivro::runner {

// The square sizes built in, smallest first.
const QList<int>& appIconSizes();
QIcon appIcon();

}  // namespace tivro::runner
