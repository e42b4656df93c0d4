#include "features/media_library/ui/media_file_dialog.h"

#include <QApplication>

#include "ui/foundation/open_file_dialog.h"

namespace tivro {
namespace {

QStringList filterLine(const QString& label, std::initializer_list<const char*> extensions) {
  QStringList patterns;
  for (const char* extension : extensions) {
    // Linux names are case-sensitive: offer SUNRISE.JPG as well as sunrise.jpg.
    patterns << QStringLiteral("*.") + QLatin1String(extension) << QStringLiteral("*.") + QString::fromLatin1(extension).toUpper();
  }
  return {label + QStringLiteral(" (") + patterns.join(u' ') + u')'};
}

QCoro::Task<QStringList> pickWithDialog(MediaPickKind kind) {
  QStringList filters;
  QString title;
  if (kind == MediaPickKind::audio) {
    title = QStringLiteral("Import audio");
    filters = filterLine(QStringLiteral("Audio"), {"mp3", "m4a", "wav", "aac", "flac", "ogg"});
  } else {
    title = QStringLiteral("Import media");
    // The Qt dialog shows one filter at a time: without the first line, pictures and videos
    // could not be picked together, and names typed past the filter were dropped.
    filters = filterLine(QStringLiteral("Images and videos"), {"png", "jpg", "jpeg", "webp", "gif", "bmp", "mp4", "mov",
                                                               "m4v", "avi", "mkv", "webm"}) +
              filterLine(QStringLiteral("Images"), {"png", "jpg", "jpeg", "webp", "gif", "bmp"}) +
              filterLine(QStringLiteral("Videos"), {"mp4", "mov", "m4v", "avi", "mkv", "webm"});
  }
  QCoro::Task<QStringList> picking = openFiles(QApplication::activeWindow(), title, filters);
  QStringList paths = co_await std::move(picking);
  if (kind == MediaPickKind::audio && paths.size() > 1) paths = paths.mid(0, 1);
  co_return paths;
}

}  // namespace

Override mediaFileDialogOverride() { return mediaFilePickerProvider.overrideWithValue(MediaFilePicker(pickWithDialog)); }

}  // namespace tivro
