// The Appearance, Audio and Performance pages against the settings they edit.
#include "features/media/services/audio_devices.h"
#include "features/settings/ui/za4_appearance_page.h"
#include "features/settings/ui/za4_audio_page.h"
#include "features/settings/ui/za4_performance_page.h"
#include "features/commands/shortcuts_providers.h"
#include "support/shortcut_keys.h"
#include "state/settings/general_settings.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_keycaps.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_slider.h"
#include "ui/za4/za4_theme.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tivro;
using namespace tivro::test;

namespace {

// Answers from memory in place of a real GPU preference. The base is given null for both its
// arguments, so any further method a page comes to call needs an override here too.
class FakeGpuService final : public GpuPreferenceService {
 public:
  explicit FakeGpuService(std::optional<GpuInfo> info) : GpuPreferenceService(nullptr, nullptr), info_(info) {}
  QCoro::Task<> save(GpuChoice choice) const override {
    saved = choice;
    co_return;
  }
  QCoro::Task<GpuChoice> readSaved() const override { co_return GpuChoice::automatic; }
  QCoro::Task<std::optional<GpuInfo>> describe() const override { co_return info_; }
  // Empty until a choice is saved, which lets a test tell "not saved" from "saved as automatic".
  // Mutable because save() is const.
  mutable std::optional<GpuChoice> saved;

 private:
  std::optional<GpuInfo> info_;
};

// Themes and sizes the page before showing it, then drains events so that the first layout is done
// when the caller looks at it. Declare the container before the page, as the tests do, so that the
// page is destroyed first.
template <class Page>
std::unique_ptr<Page> showPage(ProviderContainer& container) {
  auto page = std::make_unique<Page>(container);
  za4ApplyTheme(page.get(), Za4Theme::forAppearance(Za4Appearance::dark));
  page->resize(900, 700);
  page->show();
  drainEvents();
  return page;
}

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

}  // namespace

// Checks both directions: a stored theme selects its card, and a click on a card or the booth row
// reaches the stored settings.
TEST(AppearancePage, CardsAndBoothRowFollowTheSettings) {
  ProviderContainer container({shortcutsServiceProvider.overrideWithValue(
      shortcutsWithKeys({{"view.toggleBoothMode", {{.keyId = "b", .control = true, .shift = true}}}}))});
  auto& general = container.read(generalSettingsProvider.controller());
  // Set before the page is built, so the first selection checked comes from a known value and not
  // from a default.
  await(general.setAppearanceTheme(AppearanceTheme::system));
  auto page = showPage<Za4AppearancePage>(container);
  EXPECT_TRUE(page->card(AppearanceTheme::system)->isSelected());
  EXPECT_FALSE(page->card(AppearanceTheme::dark)->isSelected());
  EXPECT_EQ(page->card(AppearanceTheme::light)->accessibleName(), QStringLiteral("Light theme"));
  EXPECT_EQ(ThemeCard::caption(AppearanceTheme::system), QStringLiteral("Follows the system"));
  // The key caps come from the binding given to view.toggleBoothMode above; the second container
  // below has none.
  ASSERT_NE(page->boothRow()->keycaps(), nullptr);

  click(page->card(AppearanceTheme::light));
  // The click's change may arrive later, so wait for the stored value before looking at the cards.
  waitUntil([&] { return container.read(generalSettingsProvider).appearance.theme == AppearanceTheme::light; });
  EXPECT_TRUE(page->card(AppearanceTheme::light)->isSelected());
  EXPECT_FALSE(page->card(AppearanceTheme::system)->isSelected());

  // The mouse turns booth mode on and the Space key turns it off again, so both ways of working
  // the row are covered.
  click(page->boothRow());
  waitUntil([&] { return container.read(generalSettingsProvider).appearance.booth; });
  EXPECT_TRUE(page->boothRow()->booth());
  QTest::keyClick(page->boothRow(), Qt::Key_Space);
  waitUntil([&] { return !container.read(generalSettingsProvider).appearance.booth; });

  // Without a shortcut the row shows no key caps.
  ProviderContainer plain({shortcutsServiceProvider.overrideWithValue(shortcutsWithKeys({}))});
  auto bare = showPage<Za4AppearancePage>(plain);
  EXPECT_EQ(bare->boothRow()->keycaps(), nullptr);
}

TEST(AudioPage, DeviceRowByTheStateOfTheList) {
  // Labels round to the nearest whole percent with halves going up: 0.004 is 0.4 and gives 0%,
  // while 0.005 is 0.5 and gives 1%.
  EXPECT_EQ(audioVolumeLabel(0.25), QStringLiteral("25%"));
  EXPECT_EQ(audioVolumeLabel(0.004), QStringLiteral("0%"));
  EXPECT_EQ(audioVolumeLabel(0.005), QStringLiteral("1%"));

  // When the device list fails the row says so, and the volume still works.
  ProviderContainer container({audioDevicesProvider.overrideWith([](Ref) -> QCoro::Task<QList<AudioDeviceInfo>> {
    throw std::runtime_error("no devices");
    // Not reached, but it makes the lambda a coroutine. Without it the exception would leave the
    // call itself instead of being carried by the returned task.
    co_return {};
  })});
  auto page = showPage<Za4AudioPage>(container);
  // The provider holds the error first; the drain after it gives the page its turn to show it.
  waitUntil([&] { return container.read(audioDevicesProvider).hasError(); });
  drainEvents();
  EXPECT_EQ(page->devicePicker(), nullptr);
  EXPECT_FALSE(page->findChildren<Za4FormValue*>().isEmpty());
  EXPECT_EQ(page->findChildren<Za4FormValue*>().first()->text(), QStringLiteral("Unavailable"));
  page->volumeSlider()->setFocus();
  QTest::keyClick(page->volumeSlider(), Qt::Key_Left);
  waitUntil([&] { return container.read(audioSettingsProvider).volume < 1.0; });
  // Compared with the label of whatever volume is now stored, so the test does not depend on how
  // far one key press moves the slider.
  EXPECT_EQ(page->volumeText(), audioVolumeLabel(container.read(audioSettingsProvider).volume));
}

// First the option, label and caption functions alone, then the page's picker over the same
// devices and saved id.
TEST(AudioPage, ASavedDeviceThatIsGoneStaysChosenUntilAnotherIs) {
  const QList<AudioDeviceInfo> devices{{QStringLiteral("auto"), QStringLiteral("Autoselect device")},
                                       {QStringLiteral("hdmi"), QStringLiteral("HDMI 1")}};
  const std::optional<QString> gone = QStringLiteral("usb-42");
  // The null string stands for the system default and takes the place of the "auto" entry. A saved
  // id the list lacks is added at the end, so "auto" and "hdmi" with "usb-42" saved give null,
  // "hdmi", "usb-42"; with nothing saved, the last one is absent.
  EXPECT_EQ(audioDeviceOptions(gone, devices), (QStringList{QString(), "hdmi", "usb-42"}));
  EXPECT_EQ(audioDeviceOptions(std::nullopt, devices), (QStringList{QString(), "hdmi"}));
  EXPECT_EQ(audioDeviceOptionLabel(QString(), devices), QStringLiteral("System default"));
  EXPECT_EQ(audioDeviceOptionLabel(QStringLiteral("hdmi"), devices), QStringLiteral("HDMI 1"));
  EXPECT_EQ(audioDeviceOptionLabel(QStringLiteral("usb-42"), devices), QStringLiteral("usb-42 (unavailable)"));
  EXPECT_TRUE(audioDeviceCaption(gone, devices).startsWith(QStringLiteral("The saved device isn’t available")));
  EXPECT_EQ(audioDeviceCaption(QStringLiteral("hdmi"), devices),
            QStringLiteral("The audience screen’s HDMI output can appear in this list."));

  ProviderContainer container({audioDevicesProvider.overrideWithValue(devices)});
  // Saved before the page is built, so the picker has to start on the missing device.
  await(container.read(generalSettingsProvider.controller()).setAudioDeviceId(gone));
  auto page = showPage<Za4AudioPage>(container);
  waitUntil([&] { return page->devicePicker() != nullptr; });
  EXPECT_EQ(page->devicePicker()->button()->label(), QStringLiteral("usb-42 (unavailable)"));
}

TEST(PerformancePage, ProfileRowsAndTheGpuSectionOnlyWithARealChoice) {
  // Both names in this info are the same, so there is nothing to choose between and the page
  // should offer no GPU section.
  const std::optional<GpuInfo> same = GpuInfo{GpuChoice::automatic, QStringLiteral("llvmpipe"), QStringLiteral("llvmpipe")};
  ProviderContainer plain({gpuPreferenceServiceProvider.overrideWithValue(std::make_shared<const FakeGpuService>(same))});
  auto page = showPage<Za4PerformancePage>(plain);
  // Without waiting for the controller, a missing section could just mean that the GPU info had
  // not arrived yet.
  await(plain.read(gpuPreferenceProvider.controller()).ready());
  drainEvents();
  EXPECT_EQ(page->gpuSection(), nullptr);
  // The rows' icons (Low and Power saving, Mid, Highest and High performance, Automatic) are drawn,
  // not the placeholder box.
  for (TivroGlyph g : {TivroGlyph(0xE01A), TivroGlyph(0xE028), TivroGlyph(0xE08F), TivroGlyph(0xE072)})
    EXPECT_TRUE(tivroGlyphIsDrawn(g)) << std::hex << int(g);
  // No profile was set in this container, so balanced is what the page shows by default.
  EXPECT_TRUE(page->profileRow(PerformanceProfile::balanced)->isSelected());
  EXPECT_EQ(page->profileRow(PerformanceProfile::lowSpec)->objectName(), QStringLiteral("za4-performance-lowSpec"));
  click(page->profileRow(PerformanceProfile::lowSpec));
  waitUntil([&] { return plain.read(generalSettingsProvider).performanceProfile == PerformanceProfile::lowSpec; });
  EXPECT_TRUE(page->profileRow(PerformanceProfile::lowSpec)->isSelected());
  EXPECT_FALSE(page->profileRow(PerformanceProfile::balanced)->isSelected());

  // Two different names make a real choice. The test keeps its own pointer to the fake so that it
  // can read what was saved, while the container holds it as the const base type.
  auto service = std::make_shared<FakeGpuService>(GpuInfo{GpuChoice::highPerformance, QStringLiteral("Intel"), QStringLiteral("RTX")});
  ProviderContainer two({gpuPreferenceServiceProvider.overrideWithValue(std::shared_ptr<const GpuPreferenceService>(service))});
  auto withGpu = showPage<Za4PerformancePage>(two);
  waitUntil([&] { return withGpu->gpuSection() != nullptr; });
  ASSERT_NE(withGpu->gpuRow(GpuChoice::automatic), nullptr);
  // Selected because the fake's readSaved() answers automatic.
  EXPECT_TRUE(withGpu->gpuRow(GpuChoice::automatic)->isSelected());
  click(withGpu->gpuRow(GpuChoice::powerSaving));
  waitUntil([&] { return service->saved.has_value(); });
  EXPECT_EQ(service->saved, GpuChoice::powerSaving);
  // The row is looked up afresh at each poll and may be null, in case the section is rebuilt after
  // the save. The fake still reads back automatic, so the new selection has to come from the
  // choice just made, not from a second read.
  waitUntil([&] { return withGpu->gpuRow(GpuChoice::powerSaving) && withGpu->gpuRow(GpuChoice::powerSaving)->isSelected(); });
}
