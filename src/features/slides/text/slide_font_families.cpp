/*
 * Builds the list of font families offered for slide text. Installed families are found by walking
 * the font folders and deriving names from file names, without opening the files; when a GUI
 * application exists, the names are then matched to the spelling Qt's font database uses. The scan
 * runs once per process behind a mutex and its result is cached until the testing reset.
 * buildSlideTextFontFamilies() merges that list with the fixed ones and the family currently in
 * use.
 */
#include "features/slides/text/slide_font_families.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <mutex>

namespace tivro {
namespace {

// Names of font files that say little about their family (Windows' short names).
const QHash<QString, QString>& knownFontFiles() {
  // Built on first use and keyed by lower-case file stem, so "arialbd" and "ariali" both lead to
  // "Arial".
  static const QHash<QString, QString> table = [] {
    const std::initializer_list<std::pair<const char*, const char*>> families = {
        {"Arial", "arial arialbd arialbi ariali"},
        {"Arial Black", "ariblk"},
        {"Bahnschrift", "bahnschrift"},
        {"Calibri", "calibri calibrib calibrii calibriz"},
        {"Calibri Light", "calibril calibrili"},
        {"Cambria", "cambria cambriab cambriai cambriaz"},
        {"Cambria Math", "cambriamath"},
        {"Candara", "candara candarab candarai candaraz"},
        {"Comic Sans MS", "comic comicbd"},
        {"Consolas", "consola consolab consolai consolaz"},
        {"Constantia", "constan constanb constani constanz"},
        {"Corbel", "corbel corbelb corbeli corbelz"},
        {"Courier New", "cour courbd courbi couri"},
        {"Franklin Gothic Medium", "framd framdit"},
        {"Georgia", "georgia georgiab georgiai georgiaz"},
        {"Impact", "impact"},
        {"Lucida Console", "lucon"},
        {"Palatino Linotype", "palai palab palabi pala"},
        {"Segoe UI", "segoeui segoeuib segoeuii segoeuiz"},
        {"Segoe UI Light", "segoeuil seguili"},
        {"Segoe UI Semilight", "segoeuisl seguisli"},
        {"Segoe UI Semibold", "seguisb seguisbi"},
        {"Segoe UI Black", "seguibl seguibli"},
        {"Tahoma", "tahoma tahomabd"},
        {"Times New Roman", "times timesbd timesbi timesi"},
        {"Trebuchet MS", "trebuc trebucbd trebucbi trebucit"},
        {"Verdana", "verdana verdanab verdanai verdanaz"},
    };
    QHash<QString, QString> t;
    for (const auto& [family, stems] : families)
      for (const QString& stem : QString::fromLatin1(stems).split(u' ')) t.insert(stem, QString::fromLatin1(family));
    return t;
  }();
  return table;
}

// Families whose last word is also a style word. slideFontFamilyFromPath() checks this before
// dropping a word; otherwise "Times New Roman" would shrink to "Times New".
const QSet<QString>& namesKeepingLastWord() {
  static const QSet<QString> names = {"times new roman", "arial black",    "arial narrow",   "calibri light",
                                      "franklin gothic medium", "segoe ui black", "segoe ui light", "segoe ui semibold"};
  return names;
}

const QSet<QString>& styleWords() {
  static const QSet<QString> words = {"regular", "roman", "bold",  "italic",    "oblique", "light",    "medium",
                                      "semibold", "semi", "demibold", "demi",  "black",   "thin",     "heavy",
                                      "condensed", "narrow", "extra", "ultra", "book"};
  return words;
}

// Short runs of capitals and digits are kept as abbreviations, so "PT" stays "PT" while "LATO1"
// becomes "Lato1". The word must not be empty; the caller's split drops empty parts.
QString formatWord(const QString& word) {
  const bool upper = std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit() || c.isUpper(); });
  if (word.size() <= 4 && upper) return word;
  if (word.size() == 1) return word.toUpper();
  return word.left(1).toUpper() + word.mid(1).toLower();
}

// `mutex` guards the other fields; the functions that use them lock it first.
struct DiscoveryCache {
  QMutex mutex;
  std::optional<QStringList> families;
  std::optional<QList<SlideFontDirectory>> dirsOverride;
  int reads = 0;
};

DiscoveryCache& cache() {
  static DiscoveryCache c;
  return c;
}

}  // namespace

const QStringList& builtInSlideFontFamilies() {
  static const QStringList list = {"VUV Ozor",           "VUV Ozor Condensed",   "VUV Ozor CAPS",
                                   "VUV Ozor Condensed CAPS", "VUV Ozor Backslant", "VUV Ozor Mono Digits",
                                   "VUV Ozor Outline",   "VUV Ozor Rounded",     "VUV Ozor Slab",
                                   "VUV Ozor Wide",      "VUV Ozor Wide Outline"};
  return list;
}

const QStringList& commonSlideFontFamilies() {
  static const QStringList list = {
      "Aptos",         "Aptos Display", "Segoe UI",     "Calibri",         "Cambria",      "Candara",
      "Corbel",        "Arial",         "Arial Black",  "Helvetica",       "Verdana",      "Tahoma",
      "Trebuchet MS",  "Franklin Gothic Medium",        "Century Gothic",  "Montserrat",   "Poppins",
      "Roboto",        "Open Sans",     "Lato",         "Source Sans 3",   "Merriweather", "Georgia",
      "Palatino Linotype", "Baskerville", "Times New Roman", "Garamond",   "Constantia",   "Consolas",
      "Courier New"};
  return list;
}

std::optional<QString> slideFontFamilyFromPath(const QString& path) {
  // Both separators count on every platform, since Windows paths may arrive with either.
  const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  const QString name = path.mid(cut + 1);
  const QString lower = name.toLower();
  // The three accepted endings are 4 characters long, which the cut below relies on.
  if (!lower.endsWith(u".ttf") && !lower.endsWith(u".otf") && !lower.endsWith(u".ttc")) return std::nullopt;
  const QString stem = name.left(name.size() - 4);
  if (const auto known = knownFontFiles().constFind(stem.toLower()); known != knownFontFiles().constEnd())
    return *known;

  QString spaced;
  // A space goes in wherever an ASCII lower-case letter meets a capital: "OpenSans-Bold" becomes
  // "Open Sans-Bold", the separators then turn it into "Open Sans Bold", and the loop below leaves
  // "Open Sans".
  for (qsizetype i = 0; i < stem.size(); ++i) {
    const QChar c = stem[i];
    if (i > 0 && c.unicode() < 128 && c.isUpper() && stem[i - 1].unicode() < 128 && stem[i - 1].isLower())
      spaced += u' ';
    spaced += c;
  }
  static const QRegularExpression separators(QStringLiteral("[_-]+"));
  spaced = spaced.replace(separators, QStringLiteral(" ")).trimmed();
  if (spaced.isEmpty()) return std::nullopt;

  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QStringList words = spaced.split(blanks, Qt::SkipEmptyParts);
  // Drops style words from the end but keeps at least one word, so "Black.ttf" still gives
  // "Black". The protected names are checked again on each round: "Arial Narrow Bold" loses "Bold"
  // and then stops at "Arial Narrow".
  while (words.size() > 1) {
    if (namesKeepingLastWord().contains(words.join(u' ').toLower())) break;
    if (!styleWords().contains(words.last().toLower())) break;
    words.removeLast();
  }
  for (QString& w : words) w = formatWord(w);
  const QString family = words.join(u' ').trimmed();
  if (family.isEmpty()) return std::nullopt;
  return family;
}

// Joins the lists in order and drops blanks and repeats regardless of case; the first spelling
// wins. ["Arial"], ["arial", "Lato"] and "Foo" give Arial, Lato, Foo. `current` goes last, so a
// family that is in use but not installed can still be shown.
QStringList mergeSlideTextFontFamilies(const QStringList& primary, const QStringList& system, const QString& current) {
  QStringList merged;
  QSet<QString> seen;
  const auto take = [&](const QString& raw) {
    const QString name = raw.trimmed();
    if (name.isEmpty()) return;
    const QString key = name.toLower();
    if (seen.contains(key)) return;
    seen.insert(key);
    merged << name;
  };
  for (const QString& n : primary) take(n);
  for (const QString& n : system) take(n);
  take(current);
  return merged;
}

QList<SlideFontDirectory> slideFontDirectories() {
  // The platform is told from the environment at run time, so both branches are compiled
  // everywhere. Either variable is enough; without WINDIR the usual folder is assumed.
  const bool windowsRule = qEnvironmentVariableIsSet("WINDIR") || qEnvironmentVariableIsSet("LOCALAPPDATA");
  if (windowsRule) {
    const QString windir = qEnvironmentVariableIsSet("WINDIR") ? qEnvironmentVariable("WINDIR") : QStringLiteral("C:\\Windows");
    QList<SlideFontDirectory> dirs = {{windir + QStringLiteral("\\Fonts"), false}};
    if (qEnvironmentVariableIsSet("LOCALAPPDATA"))
      dirs.push_back({qEnvironmentVariable("LOCALAPPDATA") + QStringLiteral("\\Microsoft\\Windows\\Fonts"), false});
    return dirs;
  }
  QList<SlideFontDirectory> dirs;
  // Loading the configuration only names the font folders (its <dir> entries); nothing is
  // scanned until fonts are built, which this never asks for. (The "config dirs" are where the
  // configuration files live, not fonts.)
  if (FcConfig* config = FcInitLoadConfig()) {
    if (FcStrList* list = FcConfigGetFontDirs(config)) {
      while (FcChar8* dir = FcStrListNext(list)) {
        // The text is copied into a QString here because the list, released below, owns the
        // original.
        const SlideFontDirectory d{QString::fromUtf8(reinterpret_cast<const char*>(dir)), true};
        if (!dirs.contains(d)) dirs.push_back(d);
      }
      FcStrListDone(list);
    }
    FcConfigDestroy(config);
  }
  return dirs;
}

namespace {
// A QSet has no defined order, so names that differ only in case are ordered by their exact text;
// otherwise their places could change between runs.
QStringList sortedSlideFontFamilies(const QSet<QString>& families) {
  QStringList sorted(families.begin(), families.end());
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
    const QString la = a.toLower(), lb = b.toLower();
    return la != lb ? la < lb : a < b;
  });
  return sorted;
}
}  // namespace

QStringList slideFontFamiliesIn(const QList<SlideFontDirectory>& dirs) {
  QSet<QString> families;
  QSet<QString> visited;
  for (const SlideFontDirectory& d : dirs) {
    QString path = d.path;
    // Qt works with forward slashes, and the Windows folders above are built with backslashes.
    path.replace(u'\\', u'/');
    const QFileInfo info(path);
    // A folder that is missing or unreadable is skipped without an error.
    if (!info.isDir() || !info.isReadable()) continue;
    // The canonical path resolves links, so two routes to one folder are scanned once.
    const QString canonical = info.canonicalFilePath();
    if (visited.contains(canonical)) continue;  // a per-user folder linked into another
    visited.insert(canonical);
    QDirIterator it(path, QDir::Files | QDir::Readable | QDir::NoDotAndDotDot,
                    d.recursive ? QDirIterator::Subdirectories | QDirIterator::FollowSymlinks
                                : QDirIterator::IteratorFlags(QDirIterator::NoIteratorFlags));
    while (it.hasNext()) {
      if (const auto family = slideFontFamilyFromPath(it.next())) families.insert(*family);
    }
  }
  return sortedSlideFontFamilies(families);
}

// Compares without case or spaces, because names derived from files split differently:
// "DejaVuSans.ttf" gives "Deja Vu Sans", which matches the installed "DejaVu Sans". Without a
// match the name is returned as given.
QString slideFontFamilyAsInstalled(const QString& family, const QStringList& installed) {
  const auto squeezed = [](const QString& name) { return name.toLower().remove(u' '); };
  const QString key = squeezed(family);
  for (const QString& known : installed)
    if (squeezed(known) == key) return known;
  return family;
}

// The lock is held during the scan, so a second caller waits for the result instead of scanning
// too. The returned reference points into the cache and must not be kept across
// resetSystemFontFamiliesForTesting().
const QStringList& discoverSystemFontFamilies() {
  DiscoveryCache& c = cache();
  QMutexLocker lock(&c.mutex);
  if (!c.families) {
    ++c.reads;
    c.families = slideFontFamiliesIn(c.dirsOverride ? *c.dirsOverride : slideFontDirectories());
    // QFontDatabase needs a QGuiApplication. Without one, the names derived from files are cached
    // as they are.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      const QStringList installed = QFontDatabase::families();
      // Several derived names can map to one installed family, so they are collected in a set and
      // sorted again.
      QSet<QString> named;
      for (const QString& family : *c.families) named.insert(slideFontFamilyAsInstalled(family, installed));
      c.families = sortedSlideFontFamilies(named);
    }
  }
  return *c.families;
}

void resetSystemFontFamiliesForTesting(std::optional<QList<SlideFontDirectory>> dirs) {
  DiscoveryCache& c = cache();
  QMutexLocker lock(&c.mutex);
  // Drops the cached list, so the next request scans again, in `dirs` if given and otherwise in
  // the system's folders. The count of scans is not reset.
  c.families.reset();
  c.dirsOverride = std::move(dirs);
}

int systemFontDiscoveryCount() {
  DiscoveryCache& c = cache();
  QMutexLocker lock(&c.mutex);
  return c.reads;
}

QStringList buildSlideTextFontFamilies(bool includeSystemFonts, const QString& current) {
  // This path does not touch the disk, and it leaves out the common families as well as the
  // discovered ones.
  if (!includeSystemFonts) return mergeSlideTextFontFamilies(builtInSlideFontFamilies(), {}, current);
  return mergeSlideTextFontFamilies(builtInSlideFontFamilies() + commonSlideFontFamilies(),
                                    discoverSystemFontFamilies(), current);
}

void installSlideFontSubstitutions() {
  // Qt's substitution table is shared by the whole process, so it is filled once however often
  // this is called.
  static std::once_flag done;
  std::call_once(done, [] {
    for (const QString& family : builtInSlideFontFamilies()) {
      // The digits family falls back to monospaced fonts, which keep digits equally wide; the
      // others fall back to Inter.
      if (family == QLatin1String("VUV Ozor Mono Digits")) {
        QFont::insertSubstitutions(family, {QStringLiteral("JetBrains Mono"), QStringLiteral("DejaVu Sans Mono")});
      } else {
        QFont::insertSubstitution(family, QStringLiteral("Inter"));
      }
    }
  });
}

}  // namespace tivro
