#pragma once
// The font families a text box can name: the program's own families first, then (when the
// presentation setting asks for them) a fixed list of common families and the families of the
// font files installed on this computer.
#include <QString>
#include <QStringList>
#include <optional>

namespace tivro {

const QStringList& builtInSlideFontFamilies();
const QStringList& commonSlideFontFamilies();

// The family a font file stands for, from its file name alone; none for files that are not
// .ttf, .otf or .ttc, or whose name leaves nothing.
std::optional<QString> slideFontFamilyFromPath(const QString& path);

// One list without duplicates: primary, then system, then the current family; names trimmed,
// blanks skipped, the first spelling of a name (compared in lower case) kept.
QStringList mergeSlideTextFontFamilies(const QStringList& primary, const QStringList& system,
                                       const QString& current);

// Where installed fonts live. With WINDIR or LOCALAPPDATA set, the Windows folders, each read
// flat; otherwise the folders fontconfig is configured with (system-wide and per-user), each
// read with its subfolders.
struct SlideFontDirectory {
  QString path;
  bool recursive = false;
  bool operator==(const SlideFontDirectory&) const = default;
};
QList<SlideFontDirectory> slideFontDirectories();

// The families of the font files in `dirs`, sorted by their lower-case names. A folder that is
// missing or cannot be read is skipped.
QStringList slideFontFamiliesIn(const QList<SlideFontDirectory>& dirs);

// A family named from a file ("Deja Vu Sans" from DejaVuSans.ttf) spelled as the font system
// knows it ("DejaVu Sans"): the installed family equal to it once spaces and case are ignored, or
// the name as it came when there is none. Only the known spelling renders in that face.
QString slideFontFamilyAsInstalled(const QString& family, const QStringList& installed);

// The installed families, read once per process and kept; named as the font system knows them
// while an application is running.
const QStringList& discoverSystemFontFamilies();
// Forgets the kept list and reads from `dirs` next time (none: the real folders again).
void resetSystemFontFamiliesForTesting(std::optional<QList<SlideFontDirectory>> dirs = std::nullopt);
// How often the folders were read since the process began (tests check the setting is obeyed).
int systemFontDiscoveryCount();

// The families the font picker offers. With `includeSystemFonts` off, the built-in families
// (and the current one) only, and nothing is read from disk.
QStringList buildSlideTextFontFamilies(bool includeSystemFonts, const QString& current);

// A text box names the program's own families; each is drawn with a face this computer has.
void installSlideFontSubstitutions();

}  // namespace tivro
