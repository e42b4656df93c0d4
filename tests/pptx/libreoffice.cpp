/*
 * Finds a soffice executable on the search path and runs it headless to convert one file, treating
 * the result as good only when the process ends normally in time and the expected file exists.
 */
#include "pptx/libreoffice.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace tivro::test {

namespace {

QString sofficePath() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

}  // namespace

bool haveLibreOffice() { return !sofficePath().isEmpty(); }

std::optional<QString> convertWithLibreOffice(const QString& source, const QString& filter,
                                              const QString& extension, const QString& outDir) {
  const QString soffice = sofficePath();
  if (soffice.isEmpty()) return std::nullopt;
  // A profile of its own, so a running LibreOffice or an old profile cannot interfere.
  QTemporaryDir profile;
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                          filter, QStringLiteral("--outdir"), outDir, source});
  // False here covers a process that never started as well as one still running after 120 seconds.
  if (!process.waitForFinished(120'000) || process.exitCode() != 0) return std::nullopt;
  // completeBaseName drops just the last suffix, so `a.b.fodp` with `.pptx` gives `a.b.pptx`;
  // `extension` must bring its own dot.
  const QString out = QDir(outDir).filePath(QFileInfo(source).completeBaseName() + extension);
  if (!QFileInfo::exists(out)) return std::nullopt;
  return out;
}

}  // namespace tivro::test
