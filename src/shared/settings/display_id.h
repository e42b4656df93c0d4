#pragma once
// A display's id as the outputs know displays by: what it is made of, and its older form.
#include <QString>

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

}  // namespace tivro
