#pragma once
// A display's id as the outputs know displays by: what it is made of, its older form, and the
// id of a connected screen.
#include <QRect>
#include <QRectF>
#include <QString>

class QScreen;

namespace tivro {

// What a display id names: the output the system calls the monitor by ("HDMI-1"), the maker,
// model and serial its EDID gives (empty where it gives none) and the number of its X screen
// (0 for the first). `legacy`: an id of the older form, the output's name with the display's
// place and size ("HDMI-1@1920,0,1920x1080"), as stored by earlier versions.
struct DisplayIdParts {
  QString output;
  QString manufacturer;
  QString model;
  QString serial;
  int xScreen = 0;
  bool legacy = false;
};
QString composeDisplayId(const DisplayIdParts& parts);
DisplayIdParts parseDisplayId(const QString& id);

// A screen's display id names the monitor, not its place: the output the system names it by,
// the maker, model and serial of its EDID where the system gives them, and for a screen of a
// further X screen "#" and that X screen's number. Moving a monitor or changing its resolution
// or scale keeps its id. UI thread only.
QString displayIdOf(const QScreen& screen);
// The screen with that display id; null when none is connected.
QScreen* screenWithDisplayId(const QString& displayId);
// The screen an audience with no display of its own takes: the primary one, unless it is the
// only monitor of its X screen while another X screen has one. The controls open on the primary's
// X screen and never leave it, so only then can they keep off the audience.
QScreen* audienceDefaultScreen();


// Qt lays each screen out at its native origin with its size in its own logical pixels; these
// two map rectangles of physical pixels, as the channels carry them, onto that layout.
// The screen a physical rectangle is meant for, among the screens of `current`'s X screen (a
// window cannot leave its X screen by moving): the one it covers, with a one-pixel margin,
// else the one holding its centre; `current` or the primary screen when none does.
QScreen* screenForPhysicalRect(const QRectF& physical, QScreen* current);
// Physical pixels to logical ones on `screen`.
QRect logicalRectOn(const QScreen* screen, const QRectF& physical);

}  // namespace tivro
