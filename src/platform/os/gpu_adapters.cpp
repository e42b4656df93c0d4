/*
 * Reads graphics cards and their connected outputs from a sysfs tree, names them from pci.ids and
 * EDID text, and picks one by preference word or by the screen an output drives. The enumerator
 * does the file reading; ordering and choosing work on plain vectors, so they need no hardware.
 * Data runs from adapters() through orderAdapters() or chooseAdapter(), and primeOffloadChoice()
 * turns the chosen adapter's PCI slot into a tag.
 */
#include "platform/os/gpu_adapters.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QTextStream>
#include <algorithm>
#include <iterator>

namespace tivro {
namespace {

// A file that cannot be opened reads as empty, so callers see a missing attribute and an empty one
// alike. The read stops at 64 KiB.
QByteArray readSysFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(64 * 1024);
}

QString ueventValue(const QByteArray& uevent, QByteArrayView key) {
  for (const QByteArray& line : uevent.split('\n')) {
    // The "=" must follow the key directly, so a longer key that merely begins with this one does
    // not match.
    if (line.startsWith(key) && line.size() > key.size() && line[key.size()] == '=') {
      return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    }
  }
  return {};
}

// Sysfs values end in a newline and may carry a prefix: "0x8086\n" gives 0x8086. Text that is not
// hexadecimal gives 0, which adapters() takes as an unknown vendor.
quint32 hexValue(QString text) {
  text = text.trimmed();
  if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) text = text.mid(2);
  bool ok = false;
  const uint value = text.toUInt(&ok, 16);
  return ok ? value : 0;
}

// Text of an EDID display descriptor (tag 0xFC name, 0xFF serial), or empty.
QString edidDescriptorText(const QByteArray& edid, uchar tag) {
  if (edid.size() < 128) return {};
  // The four 18-byte descriptors start at 54, 72, 90 and 108; the last ends at 126, inside the
  // 128-byte base block checked above.
  for (int offset = 54; offset + 18 <= 126; offset += 18) {
    const auto* d = reinterpret_cast<const uchar*>(edid.constData() + offset);
    // A display descriptor starts with three zero bytes before its tag; a detailed timing has a
    // non-zero pixel clock there and is passed over.
    if (d[0] != 0 || d[1] != 0 || d[2] != 0 || d[3] != tag) continue;
    QByteArray text(reinterpret_cast<const char*>(d + 5), 13);
    if (const qsizetype end = text.indexOf('\n'); end >= 0) text.truncate(end);
    return QString::fromLatin1(text).trimmed();
  }
  return {};
}

// DRM connector names spell HDMI type A out; X11 output names do not.
QString comparableConnectorName(QString name) {
  name = name.toLower();
  name.replace(QLatin1String("hdmi-a-"), QLatin1String("hdmi-"));
  return name;
}

bool outputShowsScreen(const GpuOutput& output, const ScreenIdentity& screen) {
  // Both fields must be present, or two displays that report nothing would count as the same one.
  // When they do not match, the connector name still decides: "HDMI-A-1" and "HDMI-1" both compare
  // as "hdmi-1".
  if (!output.model.isEmpty() && !output.serial.isEmpty() && output.model == screen.model &&
      output.serial == screen.serial) {
    return true;
  }
  return !screen.name.isEmpty() && comparableConnectorName(output.connector) == comparableConnectorName(screen.name);
}

bool isSoftwareDriver(const QString& driver) {
  return driver == QLatin1String("simpledrm") || driver == QLatin1String("vkms") || driver == QLatin1String("vgem");
}

}  // namespace

GpuAdapterEnumerator::GpuAdapterEnumerator(QString sysRoot, QStringList pciIdsFiles)
    : sysRoot_(std::move(sysRoot)), pciIdsFiles_(std::move(pciIdsFiles)) {}

QStringList GpuAdapterEnumerator::defaultPciIdsFiles() {
  return {QStringLiteral("/usr/share/misc/pci.ids"), QStringLiteral("/usr/share/hwdata/pci.ids")};
}

std::vector<GpuAdapter> GpuAdapterEnumerator::adapters() const {
  // The "card*" filter below lets through cards ("card0") and connectors ("card0-HDMI-A-1"); these
  // two patterns tell them apart.
  static const QRegularExpression cardPattern(QStringLiteral("^card(\\d+)$"));
  static const QRegularExpression connectorPattern(QStringLiteral("^card(\\d+)-(.+)$"));
  const QDir drm(sysRoot_ + QStringLiteral("/class/drm"));
  const QStringList entries = drm.entryList({QStringLiteral("card*")}, QDir::Dirs | QDir::NoDotAndDotDot);

  // The number is kept beside the adapter so that the sort is numeric: card10 comes after card2,
  // where text order would put it before.
  std::vector<std::pair<int, GpuAdapter>> cards;
  for (const QString& entry : entries) {
    const auto match = cardPattern.match(entry);
    if (!match.hasMatch()) continue;
    const QString device = drm.filePath(entry) + QStringLiteral("/device/");
    const QByteArray uevent = readSysFile(device + QStringLiteral("uevent"));
    // An unreadable uevent alone does not drop a card; its device folder has to be missing too.
    if (uevent.isEmpty() && !QFileInfo::exists(device)) continue;
    GpuAdapter adapter;
    adapter.card = entry;
    adapter.driver = ueventValue(uevent, "DRIVER");
    adapter.pciSlot = ueventValue(uevent, "PCI_SLOT_NAME");
    const QString pciId = ueventValue(uevent, "PCI_ID");
    // PCI_ID holds both numbers as "vendor:device"; without it they come from two separate files.
    if (pciId.contains(u':')) {
      adapter.vendorId = hexValue(pciId.section(u':', 0, 0));
      adapter.deviceId = hexValue(pciId.section(u':', 1, 1));
    } else {
      adapter.vendorId = hexValue(QString::fromLatin1(readSysFile(device + QStringLiteral("vendor"))));
      adapter.deviceId = hexValue(QString::fromLatin1(readSysFile(device + QStringLiteral("device"))));
    }
    adapter.bootVga = readSysFile(device + QStringLiteral("boot_vga")).trimmed() == "1";
    // "dddd:00:dd.f": integrated graphics sit on the root bus; discrete cards behind a port.
    adapter.integrated = adapter.pciSlot.section(u':', 1, 1) == QLatin1String("00");
    adapter.software = isSoftwareDriver(adapter.driver);
    if (adapter.vendorId != 0) adapter.name = pciName(adapter.vendorId, adapter.deviceId);
    if (adapter.name.isEmpty()) adapter.name = adapter.driver;
    cards.emplace_back(match.captured(1).toInt(), std::move(adapter));
  }
  std::sort(cards.begin(), cards.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  QStringList connectors;
  for (const QString& entry : entries) {
    if (connectorPattern.match(entry).hasMatch()) connectors.append(entry);
  }
  std::sort(connectors.begin(), connectors.end());
  std::vector<GpuAdapter> result;
  for (auto& [index, adapter] : cards) {
    for (const QString& entry : connectors) {
      const auto match = connectorPattern.match(entry);
      // The whole number is compared, so "card10-DP-1" is not taken for an output of card1.
      if (match.captured(1).toInt() != index) continue;
      const QString folder = drm.filePath(entry) + u'/';
      if (readSysFile(folder + QStringLiteral("status")).trimmed() != "connected") continue;
      const QByteArray edid = readSysFile(folder + QStringLiteral("edid"));
      adapter.outputs.push_back({match.captured(2), edidDescriptorText(edid, 0xFC), edidDescriptorText(edid, 0xFF)});
    }
    result.push_back(std::move(adapter));
  }
  return result;
}

std::vector<GpuAdapter> GpuAdapterEnumerator::adapters(GpuAdapterOrder order) const {
  return orderAdapters(adapters(), order);
}

// In pci.ids a vendor line starts at the margin and its devices follow, indented by one tab. The
// search finds the vendor first, then reads on through its devices. A later file is tried only
// when the vendor was not found, so a known vendor with an unlisted device gives the vendor's name
// alone.
QString GpuAdapterEnumerator::pciName(quint32 vendorId, quint32 deviceId) const {
  // Padded to four lower-case digits, as the file writes them: 0x3e becomes "003e".
  const QString vendorKey = QStringLiteral("%1").arg(vendorId, 4, 16, QLatin1Char('0'));
  const QString deviceKey = QStringLiteral("\t%1").arg(deviceId, 4, 16, QLatin1Char('0'));
  for (const QString& path : pciIdsFiles_) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    QTextStream in(&file);
    QString vendorName;
    QString line;
    while (in.readLineInto(&line)) {
      if (line.isEmpty() || line.startsWith(u'#')) continue;
      if (vendorName.isEmpty()) {
        if (line.startsWith(vendorKey + QStringLiteral("  "))) vendorName = line.mid(6).trimmed();
        continue;
      }
      if (!line.startsWith(u'\t')) break;  // the next vendor: the device is not listed
      // Subsystem lines start with two tabs and so cannot match the key. The 7 skips the tab, four
      // digits and two spaces; the 6 for a vendor has no tab to skip.
      if (line.startsWith(deviceKey + QStringLiteral("  "))) return vendorName + u' ' + line.mid(7).trimmed();
    }
    if (!vendorName.isEmpty()) return vendorName;
  }
  return {};
}

std::vector<GpuAdapter> orderAdapters(std::vector<GpuAdapter> adapters, GpuAdapterOrder order) {
  // A software adapter is left out here, so that it cannot turn off the fallback to the boot
  // adapter.
  const bool anyIntegrated = std::any_of(adapters.begin(), adapters.end(), [](const GpuAdapter& a) {
    return a.integrated && !a.software;
  });
  auto lowPower = [&](const GpuAdapter& a) { return anyIntegrated ? a.integrated : a.bootVga; };
  // Software adapters rank last under either order. With an integrated card0, a discrete card1 and
  // a software card2, minimum power gives 0, 1, 2 and high performance gives 1, 0, 2.
  auto rank = [&](const GpuAdapter& a) {
    if (a.software) return 2;
    const bool first = order == GpuAdapterOrder::minimumPower ? lowPower(a) : !lowPower(a);
    return first ? 0 : 1;
  };
  // The sort must be stable: equal ranks are common, and their incoming order is the tie-break.
  std::stable_sort(adapters.begin(), adapters.end(),
                   [&](const GpuAdapter& a, const GpuAdapter& b) { return rank(a) < rank(b); });
  return adapters;
}

QString firstAdapterName(const std::vector<GpuAdapter>& ordered) {
  if (ordered.empty() || ordered.front().software) return {};
  return ordered.front().name;
}

ScreenIdentity screenIdentity(const QScreen* screen) {
  // An empty identity matches no output, because outputShowsScreen requires non-empty text on both
  // of its paths.
  if (!screen) return {};
  return {screen->name(), screen->model(), screen->serialNumber()};
}

QByteArray gpuPreferenceVariable() {
  const QByteArray value = qgetenv("TIVRO_GPU_PREFERENCE");
  return value.size() >= 32 ? QByteArray() : value;
}

std::optional<GpuAdapter> chooseAdapter(const std::vector<GpuAdapter>& adapters, const QByteArray& preference,
                                        const std::optional<ScreenIdentity>& windowScreen) {
  // A preference word wins over the screen. It then yields an adapter whenever the list has one,
  // even a software one if there is nothing else.
  if (preference == "highPerformance" || preference == "powerSaving") {
    const auto ordered = orderAdapters(
        adapters, preference == "powerSaving" ? GpuAdapterOrder::minimumPower : GpuAdapterOrder::highPerformance);
    if (ordered.empty()) return std::nullopt;
    return ordered.front();
  }
  if (!windowScreen) return std::nullopt;
  for (const GpuAdapter& adapter : adapters) {
    for (const GpuOutput& output : adapter.outputs) {
      if (outputShowsScreen(output, *windowScreen)) return adapter;
    }
  }
  return std::nullopt;
}

std::optional<QByteArray> primeOffloadChoice(const std::vector<GpuAdapter>& adapters, const QByteArray& preference,
                                             const std::optional<ScreenIdentity>& audienceScreen) {
  std::vector<GpuAdapter> drawing;
  // Software adapters go before the count, so one real card beside a virtual one leaves nothing to
  // choose.
  std::copy_if(adapters.begin(), adapters.end(), std::back_inserter(drawing), [](const GpuAdapter& a) { return !a.software; });
  if (drawing.size() < 2) return std::nullopt;
  const std::optional<GpuAdapter> chosen = chooseAdapter(drawing, preference, audienceScreen);
  // The tag is built from the PCI slot, so an adapter without one cannot be named.
  if (!chosen || chosen->pciSlot.isEmpty()) return std::nullopt;
  QString tag = QStringLiteral("pci-") + chosen->pciSlot;
  tag.replace(u':', u'_').replace(u'.', u'_');
  return tag.toLatin1();
}

std::optional<GpuAdapter> chooseAdapter(const GpuAdapterEnumerator& enumerator, const QScreen* windowScreen) {
  std::optional<ScreenIdentity> screen;
  if (windowScreen) screen = screenIdentity(windowScreen);
  return chooseAdapter(enumerator.adapters(), gpuPreferenceVariable(), screen);
}

}  // namespace tivro
