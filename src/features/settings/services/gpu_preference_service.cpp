/*
 * Keeps the GPU choice as a word in a file and asks the runner's channel about the adapters.
 * Saving and reading both get the path from file() and share one set of names, gpuChoiceName
 * writing them and parse comparing against them, so the two cannot drift apart. Asking the channel
 * is independent of the file.
 */
#include "features/settings/services/gpu_preference_service.h"

#include "platform/fs/atomic_file.h"
#include "platform/log/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace tivro {

QString gpuChoiceName(GpuChoice choice) {
  switch (choice) {
    case GpuChoice::automatic: return QStringLiteral("automatic");
    case GpuChoice::powerSaving: return QStringLiteral("powerSaving");
    case GpuChoice::highPerformance: return QStringLiteral("highPerformance");
  }
  // Reached only by a value outside the enum, such as a bad cast.
  return QStringLiteral("automatic");
}

GpuPreferenceService::GpuPreferenceService(std::shared_ptr<MethodChannel> channel,
                                           std::shared_ptr<const AppDataDir> dataDir)
    : channel_(std::move(channel)), dataDir_(std::move(dataDir)) {}

GpuChoice GpuPreferenceService::parse(const QString& text) {
  for (GpuChoice choice : kGpuChoices)
    if (text == gpuChoiceName(choice)) return choice;
  return GpuChoice::automatic;
}

QCoro::Task<QString> GpuPreferenceService::file() const {
  // The local copy keeps the data folder object alive while the coroutine is suspended, even if
  // the service goes away meanwhile.
  std::shared_ptr<const AppDataDir> dataDir = dataDir_;
  const QString folder = co_await dataDir->supportDirectoryPath();
  co_return QDir(folder).filePath(QString::fromLatin1(kGpuPreferenceFileName));
}

QCoro::Task<> GpuPreferenceService::save(GpuChoice choice) const {
  const QString path = co_await file();
  if (choice == GpuChoice::automatic) {
    // A file that is already absent counts as success, so saving automatic twice does not fail.
    if (QFile::exists(path) && !QFile::remove(path))
      throw std::runtime_error("could not delete " + path.toStdString());
    co_return;
  }
  const QString folder = QFileInfo(path).absolutePath();
  // mkpath also succeeds when the folder already exists; it covers a first save before anything
  // created the data folder.
  if (!QDir().mkpath(folder)) throw std::runtime_error("could not create " + folder.toStdString());
  const AtomicWriteResult written = writeFileAtomically(path, gpuChoiceName(choice).toUtf8());
  if (!written.ok) throw std::runtime_error(written.error.toStdString());
}

QCoro::Task<GpuChoice> GpuPreferenceService::readSaved() const {
  const QString path = co_await file();
  QFile f(path);
  if (!f.exists() || !f.open(QIODevice::ReadOnly)) co_return GpuChoice::automatic;
  // Trimming accepts a word followed by a line end, but the case must still match: "powersaving"
  // reads as automatic.
  co_return parse(QString::fromUtf8(f.readAll()).trimmed());
}

QCoro::Task<std::optional<GpuInfo>> GpuPreferenceService::describe() const {
  std::shared_ptr<MethodChannel> channel = channel_;
  if (!channel) co_return std::nullopt;
  const MethodResult result = co_await channel->invokeMethod(QStringLiteral("describe"));
  if (!result.isSuccess()) {
    // Only a real error is logged; other unsuccessful results give none quietly.
    if (result.isError()) logWarning(u"settings.gpu.describeFailed", {{"error", result.toDebugString()}});
    co_return std::nullopt;
  }
  const EncodableMap* map = result.value.asMap();
  if (!map) co_return std::nullopt;
  // The map points into result, which lives in this coroutine until it returns. A missing or
  // non-text entry becomes an empty string, which parse turns into automatic and GpuInfo takes as
  // an unknown adapter.
  const auto text = [map](QStringView key) {
    const EncodableValue* value = map->find(key);
    const QString* s = value ? value->asString() : nullptr;
    return s ? s->trimmed() : QString();
  };
  co_return GpuInfo{parse(text(u"applied")), text(u"powerSaving"), text(u"highPerformance")};
}

// With no channel, describe gives none, yet saving and reading still work on the data folder.
const Provider<std::shared_ptr<const GpuPreferenceService>> gpuPreferenceServiceProvider(
    [](Ref&) { return std::make_shared<const GpuPreferenceService>(nullptr, std::make_shared<AppDataDir>()); },
    {.name = "gpuPreferenceService"});

}  // namespace tivro
