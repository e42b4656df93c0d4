#pragma once
// Which face a text layer is drawn with (the mapping is the scene library's, scene/drawn_text.h)
// and the slide typeface's font files, which lie in the program's install folder; every other
// family comes from the system (fontconfig).
#include <QString>
#include <QStringList>

#include "scene/drawn_text.h"

namespace tivro_vovazovor_engine {

using tivro::drawn::AvailableFamily;
using tivro::drawn::IsAssetFontFamily;
using tivro::drawn::ResolveFontFamily;

// The ".ttf", ".otf" and ".ttc" files below `directory`, any depth, appended to `files`.
void CollectFontFiles(const QString& directory, QStringList& files);
bool IsFontFile(const QString& path);
// The typeface's folders inside the program's font folders: "VOV%20Sans" and "VUV Ozor" in each.
QStringList AssetFontFolders(const QStringList& fontFolders);

// Registers the font files of `folders` with the toolkit, sorted and each once, also across
// calls. Returns how many files were added now.
int LoadAssetFonts(const QStringList& folders);

}  // namespace tivro_vovazovor_engine
