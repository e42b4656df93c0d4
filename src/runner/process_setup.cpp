#include "runner/process_setup.h"

#include "runner/gpu_preference.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringDecoder>

namespace tivro::runner {

QStringList commandLineArguments(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(QByteArrayView(argv[i]));
    arguments.append(decoder.hasError() ? QString() : text);
  }
  return arguments;
}

QString dataFolderPath() {
  const QString overridden = qEnvironmentVariable("TIVRO_DATA_DIR");
  if (!overridden.isEmpty()) return QDir::cleanPath(overridden);
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) return {};
  return QDir::cleanPath(base + QStringLiteral("/Tivro/Tivro"));
}

QString gpuPreferenceFilePath() {
  const QString folder = dataFolderPath();
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/gpu_preference");
}

void preferX11Platform() {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
}

Project prepareProcess(int argc, const char* const* argv, const QString& installDataFolder) {
  Project project;
  project.installDataFolder = installDataFolder;
  applyGpuPreference(readGpuPreference(gpuPreferenceFilePath()), project);
  // Qt and Mesa pick one GPU for the whole process; DRI_PRIME=1 selects the non-default one.
  if (project.gpuPreference == kGpuHighPerformance && qEnvironmentVariableIsEmpty("DRI_PRIME")) {
    qputenv("DRI_PRIME", "1");
  }
  project.entryPointArguments = commandLineArguments(argc, argv);
  return project;
}

}  // namespace tivro::runner
