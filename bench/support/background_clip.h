#pragma once
// Ten seconds of a moving 1080p test picture at 30 frames per second, H.264 when the encoder is
// there, as most background loops are. Empty when ffmpeg is missing or fails.
#include <QProcess>
#include <QStandardPaths>
#include <QString>

inline QString makeBackgroundClip(const QString& folder) {
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (ffmpeg.isEmpty()) return {};
  const QString out = folder + QStringLiteral("/loop.mp4");
  for (const char* codec : {"libx264", "mpeg4"}) {
    const int code = QProcess::execute(
        ffmpeg, {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=10", "-c:v",
                 QString::fromLatin1(codec), "-pix_fmt", "yuv420p", "-b:v", "8M", out});
    if (code == 0) return out;
  }
  return {};
}
