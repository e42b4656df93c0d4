/*
 * Builds small imitations of the kernel's DRM folders in a temporary directory and checks which
 * graphics adapter is picked from them. FakeSys writes cards, connectors and PCI names, its
 * enumerator() reads them back as a list of adapters, and the choice functions turn that list, a
 * preference word and a screen into a card or a DRI_PRIME value. The last test takes the whole
 * path through prepareProcess, with the preference file and the library database in a data folder.
 * Environment variables belong to the whole process, so tests that set them remove them at the
 * end.
 */
#include "platform/os/gpu_adapters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "runner/process_setup.h"
#include "shared/settings/display_assignment_preferences.h"

using namespace tivro;

namespace {

// A fake /sys with DRM cards and connectors, and a small pci.ids.
class FakeSys {
 public:
  FakeSys() {
    // Indentation carries the meaning: vendors start at the margin, their devices after one tab,
    // subsystems after two. The comment and the subsystem line are there to be skipped.
    write("pci.ids",
          "# comment\n"
          "10de  NVIDIA Corporation\n"
          "\t1f91  TU117M [GeForce GTX 1650 Mobile / Max-Q]\n"
          "\t\t1043 109f  subsystem line\n"
          "8086  Intel Corporation\n"
          "\t3e9b  CoffeeLake-H GT2 [UHD Graphics 630]\n"
          "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
          "\t1636  Renoir\n");
  }

  // An empty pciId stands for a device that is not on the PCI bus: the PCI lines and boot_vga are
  // left out, and slot and bootVga have no effect.
  void card(int index, const QByteArray& driver, const QByteArray& pciId, const QByteArray& slot, bool bootVga) {
    const QString device = QStringLiteral("sys/class/drm/card%1/device/").arg(index);
    QByteArray uevent = "DRIVER=" + driver + "\n";
    if (!pciId.isEmpty()) uevent += "PCI_ID=" + pciId + "\nPCI_SLOT_NAME=" + slot + "\n";
    write(device + "uevent", uevent);
    if (!pciId.isEmpty()) write(device + "boot_vga", bootVga ? "1\n" : "0\n");
  }

  // The folder joins card and connector, as in card0-eDP-1. Without an edid argument the edid file
  // exists but is empty.
  void connector(int card, const QString& name, bool connected, const QByteArray& edid = {}) {
    const QString folder = QStringLiteral("sys/class/drm/card%1-%2/").arg(card).arg(name);
    write(folder + "status", connected ? "connected\n" : "disconnected\n");
    write(folder + "edid", edid);
  }

  // The first name list does not exist, so names are found only if the enumerator goes on to the
  // second. The paths lie inside dir_, so this FakeSys must live until the adapters have been
  // read.
  GpuAdapterEnumerator enumerator() const {
    return GpuAdapterEnumerator(dir_.filePath("sys"), {dir_.filePath("missing.ids"), dir_.filePath("pci.ids")});
  }

  // Makes a 128-byte EDID block in which only the serial and name descriptors are filled. The
  // header and checksum stay zero, so a reader that checked them would need more written here.
  static QByteArray edidWith(const QByteArray& name, const QByteArray& serial) {
    QByteArray edid(128, '\0');
    auto descriptor = [&](int offset, uchar tag, QByteArray text) {
      edid[offset + 3] = char(tag);
      // A text field holds 13 bytes. A full serial ends at 72 + 5 + 13 = 90, exactly where the
      // name descriptor starts; a longer one would be overwritten there.
      text = text.left(13);
      // Shorter text is ended by a line feed: "Panel" takes 6 bytes, at 95 to 100.
      if (text.size() < 13) text += '\n';
      edid.replace(offset + 5, text.size(), text);
    };
    descriptor(72, 0xFF, serial);
    descriptor(90, 0xFC, name);
    return edid;
  }

 private:
  // Returns void because ASSERT_TRUE needs that, which also keeps the assertion out of the
  // constructor. A failure leaves this helper but does not stop the calling test.
  void write(const QString& relative, const QByteArray& content) {
    const QString path = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  QTemporaryDir dir_;
};

// A laptop: an integrated Intel GPU that drives the panel and a discrete NVIDIA GPU.
void hybridLaptop(FakeSys& sys) {
  // Bus 00 is the root bus, which makes this adapter count as integrated. The ids are in capitals
  // here and in small letters in pci.ids, so the lookup has to ignore case.
  sys.card(0, "i915", "8086:3E9B", "0000:00:02.0", true);
  sys.card(1, "nvidia", "10DE:1F91", "0000:01:00.0", false);
  sys.connector(0, "eDP-1", true, FakeSys::edidWith("Panel", "A1"));
  // Both cards have an HDMI-A-1, but this one is disconnected, so a search by that name must end
  // at card1.
  sys.connector(0, "HDMI-A-1", false);
  sys.connector(1, "HDMI-A-1", true, FakeSys::edidWith("DELL P2419H", "7XYZ123"));
}

// The laptop's displays: the monitor on the discrete GPU's HDMI port, and the built-in panel.
const ScreenIdentity kLaptopExternal{"HDMI-1", "DELL P2419H", "7XYZ123"};
// With no model or serial, this screen can be matched by its connector name alone.
const ScreenIdentity kLaptopPanel{"eDP-1", "", ""};

TEST(GpuAdapters, ReadsCardsNamesAndConnectedOutputs) {
  FakeSys sys;
  hybridLaptop(sys);
  const auto adapters = sys.enumerator().adapters();
  ASSERT_EQ(adapters.size(), 2u);
  EXPECT_EQ(adapters[0].card, "card0");
  EXPECT_EQ(adapters[0].name, "Intel Corporation CoffeeLake-H GT2 [UHD Graphics 630]");
  EXPECT_EQ(adapters[0].vendorId, 0x8086u);
  EXPECT_TRUE(adapters[0].integrated);
  EXPECT_TRUE(adapters[0].bootVga);
  // The disconnected HDMI-A-1 of card0 is not listed.
  EXPECT_EQ(adapters[0].outputs, (std::vector<GpuOutput>{{"eDP-1", "Panel", "A1"}}));
  EXPECT_EQ(adapters[1].name, "NVIDIA Corporation TU117M [GeForce GTX 1650 Mobile / Max-Q]");
  EXPECT_FALSE(adapters[1].integrated);
  EXPECT_EQ(adapters[1].outputs, (std::vector<GpuOutput>{{"HDMI-A-1", "DELL P2419H", "7XYZ123"}}));
}

TEST(GpuAdapters, PreferenceOrdersNameTheRightFirstAdapter) {
  FakeSys hybrid;
  hybridLaptop(hybrid);
  const auto e = hybrid.enumerator();
  EXPECT_EQ(firstAdapterName(e.adapters(GpuAdapterOrder::minimumPower)),
            "Intel Corporation CoffeeLake-H GT2 [UHD Graphics 630]");
  EXPECT_EQ(firstAdapterName(e.adapters(GpuAdapterOrder::highPerformance)),
            "NVIDIA Corporation TU117M [GeForce GTX 1650 Mobile / Max-Q]");

  // An AMD APU is not on the root bus: the boot adapter counts as the low-power one.
  FakeSys apu;
  // The discrete card comes first by number here, so card order alone would give the wrong answer
  // for minimumPower.
  apu.card(0, "nvidia", "10DE:1F91", "0000:01:00.0", false);
  apu.card(1, "amdgpu", "1002:1636", "0000:05:00.0", true);
  EXPECT_EQ(firstAdapterName(apu.enumerator().adapters(GpuAdapterOrder::minimumPower)),
            "Advanced Micro Devices, Inc. [AMD/ATI] Renoir");
  EXPECT_EQ(firstAdapterName(apu.enumerator().adapters(GpuAdapterOrder::highPerformance)),
            "NVIDIA Corporation TU117M [GeForce GTX 1650 Mobile / Max-Q]");

  // One GPU is named by both; an unknown device keeps its vendor's name.
  FakeSys single;
  single.card(0, "amdgpu", "1002:FFFF", "0000:03:00.0", true);
  EXPECT_EQ(firstAdapterName(single.enumerator().adapters(GpuAdapterOrder::minimumPower)),
            "Advanced Micro Devices, Inc. [AMD/ATI]");
  EXPECT_EQ(firstAdapterName(single.enumerator().adapters(GpuAdapterOrder::highPerformance)),
            "Advanced Micro Devices, Inc. [AMD/ATI]");
}

TEST(GpuAdapters, NoDeviceOrOnlyAFramebufferGivesNoName) {
  FakeSys empty;
  EXPECT_TRUE(empty.enumerator().adapters().empty());
  EXPECT_EQ(firstAdapterName(empty.enumerator().adapters(GpuAdapterOrder::highPerformance)), "");

  FakeSys framebuffer;
  // With no PCI id to look up, the adapter is named after its driver. It is listed but marked as
  // software, and firstAdapterName passes over it.
  framebuffer.card(0, "simpledrm", {}, {}, false);
  const auto adapters = framebuffer.enumerator().adapters();
  ASSERT_EQ(adapters.size(), 1u);
  EXPECT_TRUE(adapters[0].software);
  EXPECT_EQ(adapters[0].name, "simpledrm");
  EXPECT_EQ(firstAdapterName(framebuffer.enumerator().adapters(GpuAdapterOrder::minimumPower)), "");
}

TEST(ChooseAdapter, PreferenceWordThenTheWindowsScreen) {
  FakeSys sys;
  hybridLaptop(sys);
  const auto adapters = sys.enumerator().adapters();
  const ScreenIdentity& external = kLaptopExternal;
  const ScreenIdentity& panel = kLaptopPanel;

  // Gives the chosen card's name, or "none" when nothing was chosen, so that the expectations
  // below read as a table.
  auto card = [&](const QByteArray& preference, const std::optional<ScreenIdentity>& screen) {
    const auto chosen = chooseAdapter(adapters, preference, screen);
    return chosen ? chosen->card : QStringLiteral("none");
  };
  EXPECT_EQ(card("highPerformance", panel), "card1");  // whatever the window's screen
  EXPECT_EQ(card("powerSaving", external), "card0");
  EXPECT_EQ(card("HighPerformance", panel), "card0");  // not a preference word: the screen decides
  EXPECT_EQ(card("automatic", external), "card1");
  EXPECT_EQ(card("", external), "card1");
  EXPECT_EQ(card("", ScreenIdentity{"HDMI-A-1", "", ""}), "card1");  // by connector name
  EXPECT_EQ(card("", std::nullopt), "none");
  EXPECT_EQ(card("", ScreenIdentity{"DP-3", "Other", "1"}), "none");
  // Even a clear preference word chooses nothing from an empty list.
  EXPECT_EQ(chooseAdapter(std::vector<GpuAdapter>{}, "highPerformance", panel), std::nullopt);
}

// The limit is 31 bytes: a value of that length is returned whole, while one of 32 is dropped, not
// cut short. An unset variable also reads as empty.
TEST(ChooseAdapter, LongPreferenceVariableReadsAsEmpty) {
  qputenv("TIVRO_GPU_PREFERENCE", "highPerformance");
  EXPECT_EQ(gpuPreferenceVariable(), "highPerformance");
  qputenv("TIVRO_GPU_PREFERENCE", QByteArray(31, 'x'));
  EXPECT_EQ(gpuPreferenceVariable().size(), 31);
  qputenv("TIVRO_GPU_PREFERENCE", QByteArray(32, 'x'));
  EXPECT_EQ(gpuPreferenceVariable(), "");
  qunsetenv("TIVRO_GPU_PREFERENCE");
  EXPECT_EQ(gpuPreferenceVariable(), "");
}

// The expected values come from the PCI slot with its colons and dot turned into underscores:
// 0000:01:00.0 becomes pci-0000_01_00_0.
TEST(PrimeOffload, EachChoiceAsksMesaForItsAdapter) {
  FakeSys sys;
  hybridLaptop(sys);
  const auto adapters = sys.enumerator().adapters();
  const ScreenIdentity& external = kLaptopExternal;
  const ScreenIdentity& panel = kLaptopPanel;
  struct Case {
    const char* preference;
    std::optional<ScreenIdentity> audience;
    // No value means that DRI_PRIME is not asked for at all.
    std::optional<QByteArray> prime;
  };
  const Case cases[] = {
      {"powerSaving", external, "pci-0000_00_02_0"},      // the integrated adapter, wherever the audience is
      {"highPerformance", panel, "pci-0000_01_00_0"},     // the discrete one
      {"automatic", external, "pci-0000_01_00_0"},        // the one driving the audience's monitor
      {"automatic", panel, "pci-0000_00_02_0"},
      {"automatic", ScreenIdentity{"HDMI-A-1", "", ""}, "pci-0000_01_00_0"},
      {"automatic", std::nullopt, std::nullopt},          // no audience display known: Mesa's own choice
      {"automatic", ScreenIdentity{"DP-3", "", ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(primeOffloadChoice(adapters, c.preference, c.audience), c.prime) << c.preference;
  }
  // One adapter that draws (beside a framebuffer): nothing to choose.
  FakeSys single;
  // The framebuffer does not count as a second adapter, so even the two preference words give no
  // value.
  single.card(0, "amdgpu", "1002:1636", "0000:05:00.0", true);
  single.card(1, "simpledrm", {}, {}, false);
  single.connector(0, "HDMI-A-1", true);
  for (const char* preference : {"powerSaving", "highPerformance", "automatic"}) {
    EXPECT_EQ(primeOffloadChoice(single.enumerator().adapters(), preference, ScreenIdentity{"HDMI-1", "", ""}),
              std::nullopt);
  }
}

// A data folder whose library stored the audience's display, as the outputs settings do.
void storeAudienceDisplay(const QString& folder, const QString& displayId) {
  // Call this once for a folder, since CREATE TABLE fails if the table is already there. The JSON
  // goes into a quoted SQL literal as it is, so displayId must not contain an apostrophe.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(folder + QStringLiteral("/tivro.db")).constData(), &db), SQLITE_OK);
  tivro::DisplayAssignmentPreferences preferences;
  preferences.audienceDisplay = tivro::SavedDisplayPreference{displayId, "HDMI-1", "1920 x 1080", false};
  const std::string sql = "CREATE TABLE app_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at INTEGER);"
                          "INSERT INTO app_settings VALUES ('outputs.display_preferences', '" +
                          preferences.toJson().dump() + "', 1);";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST(PrimeOffload, StartUpTakesTheAdapterOfTheStoredAudienceDisplay) {
  using tivro::runner::prepareProcess;
  QTemporaryDir data;
  qputenv("TIVRO_DATA_DIR", data.path().toUtf8());
  // A value inherited from the shell would be kept by prepareProcess and would hide its own
  // choice.
  qunsetenv("DRI_PRIME");
  const char* argv[] = {"tivro"};
  FakeSys sys;
  hybridLaptop(sys);

  prepareProcess(1, argv, {}, sys.enumerator());
  EXPECT_TRUE(qEnvironmentVariableIsEmpty("DRI_PRIME")) << "automatic, no audience display stored yet";

  storeAudienceDisplay(data.path(), QStringLiteral("HDMI-1|DEL|DELL P2419H|7XYZ123"));
  EXPECT_EQ(tivro::runner::storedAudienceDisplayId(data.filePath("tivro.db")), u"HDMI-1|DEL|DELL P2419H|7XYZ123");
  // There is still no gpu_preference file, so the choice is automatic: the stored model and serial
  // match the monitor on card1, in slot 0000:01:00.0.
  prepareProcess(1, argv, {}, sys.enumerator());
  EXPECT_EQ(qgetenv("DRI_PRIME"), "pci-0000_01_00_0");

  // Set by whoever started the program: left alone.
  qputenv("DRI_PRIME", "0");
  prepareProcess(1, argv, {}, sys.enumerator());
  EXPECT_EQ(qgetenv("DRI_PRIME"), "0");

  // The "0" has to go first, or it would be left alone again and the preference file would seem to
  // have no effect.
  qunsetenv("DRI_PRIME");
  QFile file(data.filePath("gpu_preference"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("powerSaving\n");
  // Closing writes out the buffered text before prepareProcess reads the file.
  file.close();
  // The audience display is still stored and still on card1, but powerSaving outranks it and gives
  // the integrated adapter.
  prepareProcess(1, argv, {}, sys.enumerator());
  EXPECT_EQ(qgetenv("DRI_PRIME"), "pci-0000_00_02_0");

  EXPECT_EQ(tivro::runner::storedAudienceDisplayId(data.filePath("missing.db")), std::nullopt);
  qunsetenv("DRI_PRIME");
  qunsetenv("TIVRO_DATA_DIR");
  // This test never sets this variable itself; prepareProcess does, from the preference it read.
  qunsetenv("TIVRO_GPU_PREFERENCE");
}

}  // namespace
