#pragma once
// The graphics adapters the kernel reports (DRM devices under /sys), ordered the way a GPU
// preference asks for them, and the adapter choice shared by the native plug-ins.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QScreen;

namespace tivro {

// A connected display connector of an adapter.
struct GpuOutput {
  QString connector;  // "HDMI-A-1", without the card prefix
  QString model;      // the display's own name from its EDID; may be empty
  QString serial;     // the serial text from its EDID; may be empty

  bool operator==(const GpuOutput&) const = default;
};

struct GpuAdapter {
  QString card;  // "card0"
  QString name;  // vendor and device names, or the driver's name when they are unknown
  QString driver;
  quint32 vendorId = 0;
  quint32 deviceId = 0;
  QString pciSlot;  // "0000:00:02.0"; empty for a device that is not on PCI
  bool bootVga = false;
  bool integrated = false;  // on the root PCI bus, as integrated graphics are
  bool software = false;    // a framebuffer or virtual device that draws nothing itself
  std::vector<GpuOutput> outputs;

  bool operator==(const GpuAdapter&) const = default;
};

enum class GpuAdapterOrder { minimumPower, highPerformance };

class GpuAdapterEnumerator {
 public:
  // `sysRoot` and the pci.ids files are parameters so that tests can give a fake tree.
  explicit GpuAdapterEnumerator(QString sysRoot = QStringLiteral("/sys"),
                                QStringList pciIdsFiles = defaultPciIdsFiles());

  static QStringList defaultPciIdsFiles();

  // In card order, read afresh on every call.
  std::vector<GpuAdapter> adapters() const;
  // Minimum power puts the integrated adapters first (the boot adapter when none is known to
  // be integrated); high performance puts the others first. Card order breaks ties.
  std::vector<GpuAdapter> adapters(GpuAdapterOrder order) const;

 private:
  QString pciName(quint32 vendorId, quint32 deviceId) const;

  QString sysRoot_;
  QStringList pciIdsFiles_;
};

std::vector<GpuAdapter> orderAdapters(std::vector<GpuAdapter> adapters, GpuAdapterOrder order);

// The first adapter's name; "" when there is none or it is a software adapter.
QString firstAdapterName(const std::vector<GpuAdapter>& ordered);

// A screen as the adapter choice matches it against adapter outputs.
struct ScreenIdentity {
  QString name;  // the toolkit's output name, "HDMI-1"
  QString model;
  QString serial;

  bool operator==(const ScreenIdentity&) const = default;
};
ScreenIdentity screenIdentity(const QScreen* screen);

// TIVRO_GPU_PREFERENCE as the plug-ins read it: empty when unset or 32 characters or longer.
QByteArray gpuPreferenceVariable();

// The adapter for a window: by the exact preference word "highPerformance" or "powerSaving",
// else the adapter driving the window's screen. None means the default adapter.
std::optional<GpuAdapter> chooseAdapter(const std::vector<GpuAdapter>& adapters, const QByteArray& preference,
                                        const std::optional<ScreenIdentity>& windowScreen);
std::optional<GpuAdapter> chooseAdapter(const GpuAdapterEnumerator& enumerator, const QScreen* windowScreen);

// Mesa draws a whole process with one adapter, chosen at start-up by DRI_PRIME. The value that
// chooses the adapter `preference` names: "powerSaving" the integrated one, "highPerformance"
// the discrete one, anything else the one driving `audienceScreen` where an output shows it.
// The adapter goes by its PCI path ("pci-0000_01_00_0"). None where there is nothing to choose
// (fewer than two adapters that draw) or no adapter matches.
std::optional<QByteArray> primeOffloadChoice(const std::vector<GpuAdapter>& adapters, const QByteArray& preference,
                                             const std::optional<ScreenIdentity>& audienceScreen);

}  // namespace tivro
