#pragma once
// The program's icon for its windows, from the pictures built into it; the installed hicolor
// set and desktop entry carry the same pictures under the name "tivro".
#include <QIcon>
#include <QImage>
#include <QList>

namespace tivro::runner {

// The square sizes built in, smallest first.
const QList<int>& appIconSizes();
// The built-in pictures, decoded; safe on any thread.
QList<QImage> appIconPictures();
// The icon of those pictures; on the UI thread.
QIcon appIcon(const QList<QImage>& pictures);
QIcon appIcon();

}  // namespace tivro::runner
