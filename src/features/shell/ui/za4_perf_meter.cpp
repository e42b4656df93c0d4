#include "features/shell/ui/za4_perf_meter.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <cmath>
#include <QPointer>

#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

Za4TextView* addMetric(QHBoxLayout* row, const QString& label, QWidget* parent) {
  row->addWidget(new Za4TextView(label, Za4Type::micro, &Za4Colors::text3, parent));
  row->addSpacing(4);
  auto* value = new Za4TextView(QStringLiteral("--"), Za4Type::mono, &Za4Colors::text2, parent);
  row->addWidget(value);
  return value;
}

// The widest text a figure shows: "100%" (below 10 it is "9.9%"); "1024 MB" below a gigabyte,
// then "12.5 GB", allowing for three digits. Tabular digits alone do not hold the width: "4%"
// and "12%" differ by a character.
constexpr const char16_t* kWidestPercent = u"100%";
constexpr const char16_t* kWidestMemory = u"100.0 GB";

// A figure as wide as the widest it can show, so the controls beside the meter never move.
void holdWidth(Za4TextView* value, const char16_t* widest) {
  const double width = QFontMetricsF(value->resolvedFont()).horizontalAdvance(QString::fromUtf16(widest));
  value->setFixedWidth(int(std::ceil(width)));
}

}  // namespace

Za4PerfMeter::Za4PerfMeter(ProviderContainer& container, QWidget* parent) : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-perf-meter"));
  setToolTip(QStringLiteral("Current process performance"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(new Za4GlyphView(TivroIcons::grid, 12, &Za4Colors::text3, this));
  row->addSpacing(4);
  cpu_ = addMetric(row, QStringLiteral("CPU"), this);
  row->addSpacing(16);
  gpu_ = addMetric(row, QStringLiteral("GPU"), this);
  row->addSpacing(16);
  memory_ = addMetric(row, QStringLiteral("MEM"), this);
  for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  holdWidths();
}

void Za4PerfMeter::holdWidths() {
  holdWidth(cpu_, kWidestPercent);
  holdWidth(gpu_, kWidestPercent);
  holdWidth(memory_, kWidestMemory);
}

void Za4PerfMeter::ambientChanged() {
  Za4Widget::ambientChanged();
  holdWidths();  // the theme's font and scale decide the widths
}

Za4PerfMeter::~Za4PerfMeter() = default;

QString Za4PerfMeter::cpuText() const { return cpu_->text(); }
QString Za4PerfMeter::gpuText() const { return gpu_->text(); }
QString Za4PerfMeter::memoryText() const { return memory_->text(); }

void Za4PerfMeter::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  if (subscribed_) return;
  subscribed_ = true;
  const std::shared_ptr<RuntimePerformanceSampler> sampler = container_.read(runtimePerformanceSamplerProvider);
  QPointer<Za4PerfMeter> self(this);
  subscription_ = sampler->watch([self](const RuntimePerformanceSample& sample) {
    if (self) self->showSample(sample);
  });
}

void Za4PerfMeter::showSample(const RuntimePerformanceSample& sample) {
  latest_ = sample;
  cpu_->setText(formatPerfPercent(sample.cpuPercent));
  gpu_->setText(formatPerfPercent(sample.gpuPercent));
  memory_->setText(formatPerfMemory(sample.memoryBytes));
}

}  // namespace tivro

#include "moc_za4_perf_meter.cpp"
