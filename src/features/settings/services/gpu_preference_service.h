#pragma once
// The GPU the program renders on: the choice lives in the one-word file "gpu_preference" of the
// data folder, which the runner reads before anything else starts, so a new choice applies at
// the next start. The runner's channel "tivro/gpu" says which adapters there are.
#include "platform/channel/method_channel.h"
#include "platform/state/providers.h"
#include "shared/bootstrap/app_data_dir.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

inline constexpr const char* kGpuPreferenceChannel = "tivro/gpu";
inline constexpr const char* kGpuPreferenceFileName = "gpu_preference";

enum class GpuChoice { automatic, powerSaving, highPerformance };

inline constexpr GpuChoice kGpuChoices[] = {GpuChoice::automatic, GpuChoice::powerSaving, GpuChoice::highPerformance};

QString gpuChoiceName(GpuChoice choice);

// What the runner reports about the GPUs of this process.
struct GpuInfo {
  GpuChoice applied = GpuChoice::automatic;  // what this process started with
  QString powerSaving{};                     // adapter names, trimmed; empty when unknown
  QString highPerformance{};

  // Only two different named adapters make a real choice.
  bool hasChoice() const { return !powerSaving.isEmpty() && !highPerformance.isEmpty() && powerSaving != highPerformance; }
  bool operator==(const GpuInfo&) const = default;
};

// Thread: UI thread only.
class GpuPreferenceService {
 public:
  // Without a channel `describe` gives none.
  GpuPreferenceService(std::shared_ptr<MethodChannel> channel, std::shared_ptr<const AppDataDir> dataDir);
  virtual ~GpuPreferenceService() = default;

  // Automatic deletes the file; the others replace it, in one step, with the choice's name and
  // no line end. Throws when the folder or the file cannot be written or deleted.
  virtual QCoro::Task<> save(GpuChoice choice) const;
  // Automatic for a missing or unreadable file and for any word but the other two names.
  virtual QCoro::Task<GpuChoice> readSaved() const;
  // None without a handler, on an error of the runner, or for a null answer.
  virtual QCoro::Task<std::optional<GpuInfo>> describe() const;

  // The choice whose name equals `text` exactly; automatic for anything else.
  static GpuChoice parse(const QString& text);

 private:
  QCoro::Task<QString> file() const;

  std::shared_ptr<MethodChannel> channel_;
  std::shared_ptr<const AppDataDir> dataDir_;
};

// The main window puts in the service on the runner's channel; by default there is no channel.
extern const Provider<std::shared_ptr<const GpuPreferenceService>> gpuPreferenceServiceProvider;

}  // namespace tivro
