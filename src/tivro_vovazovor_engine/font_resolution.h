#pragma once
// Which face a text layer is drawn with. The slide typeface "VUV Ozor" comes in many widths and
// styles, each its own family; a layer names the typeface in words ("vuv ozor condensed", any
// letter case) and a weight, and those map to the family of one face. Its font files lie in the
// program's install folder; every other family comes from the system (fontconfig).
#include <QString>
#include <QStringList>

namespace tivro_vovazovor_engine {

// The family a layer's family words and weight name: a "VUV Ozor" face, or the words unchanged
// ("Inter" when there are none).
QString ResolveFontFamily(const QString& family, int weight);
// The family belongs to the typeface whose files the program ships.
bool IsAssetFontFamily(const QString& family);

// The ".ttf", ".otf" and ".ttc" files below `directory`, any depth, appended to `files`.
void CollectFontFiles(const QString& directory, QStringList& files);
bool IsFontFile(const QString& path);
// The typeface's folders inside the program's font folders: "VOV%20Sans" and "VUV Ozor" in each.
QStringList AssetFontFolders(const QStringList& fontFolders);

// Registers the font files of `folders` with the toolkit, sorted and each once, also across
// calls. Returns how many files were added now.
int LoadAssetFonts(const QStringList& folders);

// The family to ask the toolkit for: the resolved face, or, when no such face was installed, the
// face the program's own slide canvas draws the layer's family words with (their installed
// substitute), else Inter.
QString AvailableFamily(const QString& resolved, const QString& requested = {});

}  // namespace tivro_vovazovor_engine
