#include "tivro_vovazovor_engine/font_resolution.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QSet>
#include <algorithm>

namespace tivro_vovazovor_engine {

namespace {

const QString kTypeface = QStringLiteral("vuv ozor");

QString face(const char* name) { return QString::fromLatin1(name); }

}  // namespace

QString ResolveFontFamily(const QString& family, int weight) {
  const QString text = family.isEmpty() ? QStringLiteral("Inter") : family;
  const QString word = text.toLower();
  if (word == u"vuv ozor") {
    if (weight <= 100) return face("VUV Ozor Thin");
    if (weight <= 200) return face("VUV Ozor ExtraLight");
    if (weight <= 300) return face("VUV Ozor Light");
    if (weight == 500) return face("VUV Ozor Medium");
    if (weight == 600) return face("VUV Ozor SemiBold");
    if (weight == 800) return face("VUV Ozor ExtraBold");
    if (weight >= 900) return face("VUV Ozor Black");
    return face("VUV Ozor");
  }
  if (word == u"vuv ozor condensed") {
    if (weight == 500) return face("VUV Ozor Medium Cn");
    if (weight == 600) return face("VUV Ozor SemiBold Cn");
    return face("VUV Ozor Cn");
  }
  if (word == u"vuv ozor caps") {
    if (weight == 600) return face("VUV Ozor SemiBold CAPS");
    if (weight >= 700) return face("VUV Ozor Bold CAPS");
    return face("VUV Ozor Medium CAPS");
  }
  if (word == u"vuv ozor condensed caps") {
    return weight >= 700 ? face("VUV Ozor Bold Cn CAPS") : face("VUV Ozor Medium Cn CAPS");
  }
  static const std::pair<const char*, const char*> kAnyWeight[] = {
      {"vuv ozor backslant", "VUV Ozor Backslant"},   {"vuv ozor mono digits", "VUV Ozor MonoDigits"},
      {"vuv ozor outline", "VUV Ozor Outline"},       {"vuv ozor rounded", "VUV Ozor Rounded"},
      {"vuv ozor slab", "VUV Ozor Slab"},             {"vuv ozor wide", "VUV Ozor ExtraBold Wd"},
      {"vuv ozor wide outline", "VUV Ozor ExtraBold Wd Outline"},
  };
  for (const auto& [words, result] : kAnyWeight) {
    if (word == QLatin1String(words)) return face(result);
  }
  return text;
}

bool IsAssetFontFamily(const QString& family) { return family.toLower().startsWith(kTypeface); }

bool IsFontFile(const QString& path) {
  const QString lower = path.toLower();
  return lower.endsWith(u".ttf") || lower.endsWith(u".otf") || lower.endsWith(u".ttc");
}

void CollectFontFiles(const QString& directory, QStringList& files) {
  QDirIterator it(directory, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (IsFontFile(path)) files << path;
  }
}

QStringList AssetFontFolders(const QStringList& fontFolders) {
  QStringList folders;
  // The typeface's folder goes by two names; both are searched.
  for (const char* name : {"VOV%20Sans", "VUV Ozor"}) {
    for (const QString& folder : fontFolders) folders << QDir(folder).filePath(QString::fromLatin1(name));
  }
  return folders;
}

int LoadAssetFonts(const QStringList& folders) {
  QStringList files;
  for (const QString& folder : folders) {
    if (QFileInfo(folder).isDir()) CollectFontFiles(folder, files);
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  // The toolkit's font list is the whole process's: a file is added to it once.
  static QSet<QString> added;
  int count = 0;
  for (const QString& file : files) {
    if (added.contains(file)) continue;
    added.insert(file);
    if (QFontDatabase::addApplicationFont(file) >= 0) ++count;
  }
  return count;
}

QString AvailableFamily(const QString& resolved, const QString& requested) {
  if (!IsAssetFontFamily(resolved) || QFontDatabase::hasFamily(resolved)) return resolved;
  for (const QString& words : {requested, resolved}) {
    if (words.isEmpty()) continue;
    for (const QString& substitute : QFont::substitutes(words)) {
      if (QFontDatabase::hasFamily(substitute)) return substitute;
    }
  }
  return QStringLiteral("Inter");
}

}  // namespace tivro_vovazovor_engine
