// The program itself, started on a fresh folder: once its window is revealed, nothing of libmpv,
// FFmpeg or the media runtime that holds them is in the process; they come with the first media
// or a few seconds after the reveal, whichever is first. Nor are the modules opened at the first
// PDF import, ProPresenter scan, archive or file digest, nor poppler, libprotobuf, libzip and
// libcrypto.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QStringList mappedLibraries(qint64 pid) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  if (!maps.open(QIODevice::ReadOnly)) return {};
  QStringList libraries;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const qsizetype slash = line.indexOf('/');
    if (slash < 0) continue;
    const QString path = QString::fromLocal8Bit(line.mid(slash));
    if (path.contains(u".so") && !libraries.contains(path)) libraries << path;
  }
  return libraries;
}

TEST(LazyMedia, TheRevealedProgramHasNotLoadedThePlayerOrTheDecoders) {
  QTemporaryDir dir;
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TIVRO_DATA_DIR"), dir.path());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QStringLiteral(TIVRO_EXECUTABLE), {});
  ASSERT_TRUE(program.waitForStarted());

  QByteArray output;
  QElapsedTimer clock;
  clock.start();
  while (!output.contains("startup.revealed") && program.state() == QProcess::Running && clock.elapsed() < 60000) {
    program.waitForReadyRead(200);
    output += program.readAll();
  }
  ASSERT_TRUE(output.contains("startup.revealed")) << output.toStdString();
  // What the first frames after the reveal start (thumbnails, previews of an empty library).
  QThread::msleep(1500);
  const QStringList libraries = mappedLibraries(program.processId());
  // ...and a few seconds on they are loaded in the background, before the first video needs them.
  bool preloaded = false;
  for (clock.restart(); !preloaded && clock.elapsed() < 20000; QThread::msleep(200))
    preloaded = !mappedLibraries(program.processId()).filter(QStringLiteral("libtivro_media_runtime")).isEmpty();
  program.kill();
  program.waitForFinished();
  EXPECT_TRUE(preloaded);

  ASSERT_FALSE(libraries.isEmpty());
  EXPECT_TRUE(libraries.filter(QStringLiteral("libQt6Widgets")).size() == 1) << libraries.join(u'\n').toStdString();
  for (const QString& absent : {QStringLiteral("libmpv"), QStringLiteral("libavcodec"), QStringLiteral("libavformat"),
                                QStringLiteral("libswscale"), QStringLiteral("libavutil"),
                                QStringLiteral("libtivro_media_runtime"), QStringLiteral("libtivro_pdf_runtime"),
                                QStringLiteral("libpoppler"), QStringLiteral("libtivro_pp7_runtime"),
                                QStringLiteral("libprotobuf"), QStringLiteral("libtivro_hash_runtime"),
                                QStringLiteral("libtivro_zip_runtime"), QStringLiteral("libzip"),
                                QStringLiteral("libcrypto.so")}) {
    EXPECT_TRUE(libraries.filter(absent).isEmpty()) << absent.toStdString() << " is loaded";
  }
}

}  // namespace
