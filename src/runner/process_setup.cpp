/*
 * Settles what must be fixed before Qt starts: the data folder, the window-system platform, the
 * GPU and the application's arguments. prepareProcess ties most of it together: it reads the GPU
 * preference from the data folder, may look up the audience's display in the library database, and
 * may then set DRI_PRIME. preferX11Platform is a separate call. Both change the environment, so
 * they belong before the first thread and before QApplication is constructed.
 */
#include "runner/process_setup.h"

#include "runner/gpu_preference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <sqlite3.h>

#include "shared/bootstrap/app_install_paths.h"
#include "shared/settings/display_assignment_preferences.h"
#include "platform/os/display_id.h"

namespace tivro::runner {

QStringList commandLineArguments(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) {
    // A new decoder for each argument keeps an error in one from marking the next. The flag keeps
    // a leading byte order mark as a character instead of dropping it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    // Decoding happens in this conversion to QString, so hasError means something only afterwards.
    QString text = decoder(QByteArrayView(argv[i]));
    arguments.append(decoder.hasError() ? QString() : text);
  }
  return arguments;
}

QString dataFolderPath() {
  const QString overridden = qEnvironmentVariable("TIVRO_DATA_DIR");
  if (!overridden.isEmpty()) return QDir::cleanPath(overridden);
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // Without this, an empty base would turn into the absolute path /Tivro/Tivro.
  if (base.isEmpty()) return {};
  return QDir::cleanPath(base + QStringLiteral("/Tivro/Tivro"));
}

QString gpuPreferenceFilePath() {
  const QString folder = dataFolderPath();
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/gpu_preference");
}

void preferX11Platform() {
  // A variable set to an empty string counts as unset in both tests.
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
}

std::optional<QString> storedAudienceDisplayId(const QString& databasePath) {
  if (databasePath.isEmpty() || !QFileInfo(databasePath).isFile()) return std::nullopt;
  // SQLite usually hands back a connection even when opening fails, so the close below runs in
  // either case; closing null does nothing.
  sqlite3* db = nullptr;
  // Read only, and never waiting long: a library another program holds must not stall the start.
  const int opened = sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::optional<QString> text;
  if (opened == SQLITE_OK) {
    sqlite3_busy_timeout(db, 100);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM app_settings WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(statement, 1, kDisplayPreferencesKey, -1, SQLITE_STATIC);
      if (sqlite3_step(statement) == SQLITE_ROW) {
        // The text is fetched before its byte count, so that the count refers to the UTF-8 form.
        // The pointer belongs to the statement, hence the copy into a QString before
        // sqlite3_finalize.
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (value) text = QString::fromUtf8(value, sqlite3_column_bytes(statement, 0));
      }
    }
    // Must precede sqlite3_close, which refuses to close a connection with an open statement.
    // After a failed prepare the statement is null and this does nothing.
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  if (!text) return std::nullopt;
  const std::optional<SavedDisplayPreference> audience = DisplayAssignmentPreferences::fromJsonText(text).audienceDisplay;
  if (!audience || audience->id.isEmpty()) return std::nullopt;
  return audience->id;
}

Project prepareProcess(int argc, const char* const* argv, const QString& installDataFolder,
                       const GpuAdapterEnumerator& adapters) {
  Project project;
  project.installDataFolder = installDataFolder;
  const int preference = readGpuPreference(gpuPreferenceFilePath());
  applyGpuPreference(preference, project);
  // Qt and Mesa pick one GPU for the whole process: DRI_PRIME names it, unless it is set already.
  if (qEnvironmentVariableIsEmpty("DRI_PRIME")) {
    std::optional<ScreenIdentity> audience;
    // Only the automatic choice depends on the audience's display, so with the other preferences
    // the database is not opened at all. If no display is found, audience stays empty and the
    // choice is made without it.
    if (preference == kGpuAutomatic) {
      const QString folder = dataFolderPath();
      if (const std::optional<QString> id = folder.isEmpty() ? std::nullopt
                                               : storedAudienceDisplayId(AppInstallPaths::inFolder(folder).databasePath)) {
        const DisplayIdParts parts = parseDisplayId(*id);
        audience = ScreenIdentity{parts.output, parts.model, parts.serial};
      }
    }
    if (const std::optional<QByteArray> prime =
            primeOffloadChoice(adapters.adapters(), gpuPreferenceName(preference).toLatin1(), audience)) {
      qputenv("DRI_PRIME", *prime);
    }
  }
  project.entryPointArguments = commandLineArguments(argc, argv);
  return project;
}

}  // namespace tivro::runner
