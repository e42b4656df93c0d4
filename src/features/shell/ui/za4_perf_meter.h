#pragma once
// The status bar's meter of what the program costs the machine: CPU, GPU and memory of its own
// process, refreshed about once a second while it is shown.
#include <optional>

#include "features/output_management/services/runtime_performance_sampler.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class Za4TextView;

class Za4PerfMeter : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4PerfMeter(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4PerfMeter() override;

  // "CPU", "GPU", "MEM" values as shown.
  QString cpuText() const;
  QString gpuText() const;
  QString memoryText() const;
  const std::optional<RuntimePerformanceSample>& latest() const { return latest_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void ambientChanged() override;

 private:
  void showSample(const RuntimePerformanceSample& sample);
  void holdWidths();

  ProviderContainer& container_;
  Za4TextView* cpu_;
  Za4TextView* gpu_;
  Za4TextView* memory_;
  std::optional<RuntimePerformanceSample> latest_;
  BroadcastSubscription subscription_;
  bool subscribed_ = false;
};

}  // namespace tivro
