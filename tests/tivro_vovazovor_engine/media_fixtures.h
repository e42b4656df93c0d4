#pragma once
// Media made at test time: short clips of solid-colour frames encoded by the ffmpeg program, and
// fonts renamed with fontTools.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <vector>

namespace tivro_vovazovor_engine::test {

// A clip of the given frames at `rate` frames per second ("30", "30000/1001"), MPEG-4 (or
// `codec`) in MP4. Empty when ffmpeg is missing or fails.
inline QString makeClipOf(const QString& folder, const QString& name, const std::vector<QImage>& frames,
                          const QString& rate, const QString& codec = QStringLiteral("mpeg4")) {
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (ffmpeg.isEmpty()) return {};
  const QDir dir(folder);
  for (size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i].save(dir.filePath(QStringLiteral("%1_%2.png").arg(name).arg(i, 3, 10, QLatin1Char('0'))))) return {};
  }
  const QString out = dir.filePath(name + QStringLiteral(".mp4"));
  const int code = QProcess::execute(
      ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-framerate"), rate,
               QStringLiteral("-i"), dir.filePath(name + QStringLiteral("_%03d.png")), QStringLiteral("-c:v"), codec,
               QStringLiteral("-q:v"), QStringLiteral("1"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), out});
  return code == 0 && QFile::exists(out) ? out : QString();
}

// One frame of each colour.
inline QString makeClip(const QString& folder, const QString& name, const std::vector<QColor>& colours,
                        const QString& rate, QSize size = {64, 36}) {
  std::vector<QImage> frames;
  for (const QColor& colour : colours) {
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(colour);
    frames.push_back(frame);
  }
  return makeClipOf(folder, name, frames, rate);
}

// A copy of DejaVu Sans whose family is `family`; false when fontTools or the font is missing.
inline bool makeRenamedFont(const QString& path, const QString& family) {
  const QString source = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // The system's Python, where the fontTools package is installed.
  const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                             ? QStringLiteral("/usr/bin/python3")
                             : QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty() || !QFile::exists(source)) return false;
  QDir().mkpath(QFileInfo(path).absolutePath());
  static const char* const kScript = R"(
import sys
from fontTools.ttLib import TTFont
source, target, family = sys.argv[1:4]
font = TTFont(source)
for record in font['name'].names:
    if record.nameID in (1, 4, 16):
        record.string = family
    elif record.nameID == 6:
        record.string = family.replace(' ', '')
    elif record.nameID in (2, 17):
        record.string = 'Regular'
font.save(target)
)";
  return QProcess::execute(python, {QStringLiteral("-c"), QString::fromLatin1(kScript), source, path, family}) == 0 &&
         QFile::exists(path);
}

}  // namespace tivro_vovazovor_engine::test
