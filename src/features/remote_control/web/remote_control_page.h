#pragma once
// The one page phones and tablets load: self-contained (styles, icons and script inline), in
// the design system's light and dark colours, with a phone and a tablet layout. It takes no
// input; everything live comes through the API, and every text from it is set as text.
#include <QByteArray>
#include <QString>

namespace tivro {

struct Za4Colors;

QString buildZa4RemoteControlPageHtml();
// The UTF-8 bytes of that page, made once.
const QByteArray& remoteControlPageBytes();
// The page's colour variables of one palette, one "--name: value;" per line.
QString remoteControlCssVars(const Za4Colors& colors);

}  // namespace tivro
