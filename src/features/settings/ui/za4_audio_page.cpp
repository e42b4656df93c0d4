/*
 * Shows the output device and start volume from the settings and saves changes to them. Free
 * functions turn a saved device id and the device list into the picker's options, labels and
 * caption. A change by the user goes through runSetupChange to the settings controller, and
 * provider listeners bring stored values back to the widgets. The volume row is built once and
 * updated in place, while the device row is replaced whenever the saved id or the device list
 * changes.
 */
#include "features/settings/ui/za4_audio_page.h"

#include "features/media/services/audio_devices.h"
#include "features/settings/ui/setup_outcome.h"
#include "features/settings/ui/setup_read_guard.h"
#include "state/settings/general_settings.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_slider.h"
#include "ui/za4/za4_views.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace tivro {
namespace {

const QString kDeviceLabel = QStringLiteral("Output device");
const QString kShortCaption = QStringLiteral("The audience screen’s HDMI output can appear in this list.");
// Ends with the same HDMI sentence as kShortCaption, so that hint stays when the caption switches;
// keep the two in step.
const QString kMissingCaption = QStringLiteral(
    "The saved device isn’t available; Tivro uses the system default until you choose another. The audience "
    "screen’s HDMI output can appear in this list.");

}  // namespace

// Rounds before the cast, which alone would cut the fraction off: 0.125 gives 12.5 and shows
// "13%".
QString audioVolumeLabel(double volume) {
  return QString::number(static_cast<qint64>(std::round(volume * 100))) + QLatin1Char('%');
}

QStringList audioDeviceOptions(const std::optional<QString>& saved, const QList<AudioDeviceInfo>& devices) {
  // The empty string goes first and means no saved device, so the picker has an entry even when
  // the device list is empty.
  QStringList options{QString()};
  // "System default" stands for the player's own automatic entry.
  for (const AudioDeviceInfo& device : devices)
    if (device.id != u"auto") options << device.id;
  // Adding the missing id keeps the picker's current value among its options. The dereference
  // relies on audioDeviceIsMissing being true only when an id is saved.
  if (audioDeviceIsMissing(saved, devices)) options << *saved;
  return options;
}

// The empty option is tested before the search, and an id found in no device is shown raw: "usb-7"
// becomes "usb-7 (unavailable)".
QString audioDeviceOptionLabel(const QString& option, const QList<AudioDeviceInfo>& devices) {
  if (option.isEmpty()) return QStringLiteral("System default");
  for (const AudioDeviceInfo& device : devices)
    if (device.id == option) return device.label;
  return option + QStringLiteral(" (unavailable)");
}

QString audioDeviceCaption(const std::optional<QString>& saved, const QList<AudioDeviceInfo>& devices) {
  return audioDeviceIsMissing(saved, devices) ? kMissingCaption : kShortCaption;
}

Za4AudioPage::Za4AudioPage(ProviderContainer& container, QWidget* parent) : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-audio-page"));
  // A holder with its own layout gives the device row a fixed place in the section, so
  // rebuildDeviceRow can swap the row without touching the volume row.
  auto* deviceHolder = new QWidget;
  deviceBox_ = new QVBoxLayout(deviceHolder);
  deviceBox_->setContentsMargins(0, 0, 0, 0);

  const AudioSettings audio = container.read(audioSettingsProvider);
  auto* volume = new QWidget;
  auto* volumeRow = new QHBoxLayout(volume);
  volumeRow->setContentsMargins(0, 0, 0, 0);
  volumeRow->setSpacing(10);
  slider_ = new Za4Slider(audio.volume, 0, 1, Za4SliderStyle::kit);
  slider_->setObjectName(QStringLiteral("za4-audio-volume"));
  volumeLabel_ = new Za4TextView(audioVolumeLabel(audio.volume), Za4Type::body, &Za4Colors::text2);
  volumeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The fixed width keeps the slider from changing length as the text goes from "5%" to "100%".
  volumeLabel_->setFixedWidth(36);
  volumeRow->addWidget(slider_, 1);
  volumeRow->addWidget(volumeLabel_);
  ProviderContainer* c = &container;
  // Slider and label are updated before the save starts, so they don't wait for the stored value
  // to come back through the listener.
  slider_->setOnChanged([this, c](double value) {
    slider_->setValue(value);  // the thumb follows the drag
    volumeLabel_->setText(audioVolumeLabel(value));
    runSetupChange(this, *c, c->read(generalSettingsProvider.controller()).setAudioVolume(value),
                   QStringLiteral("The volume could not be saved."));
  });
  auto* volumeFormRow =
      new Za4FormRow(QStringLiteral("Volume"), volume, QStringLiteral("Starting level the next track plays at."));

  auto* output = new Za4SettingsSection(QStringLiteral("Output"), {deviceHolder, volumeFormRow});
  output->setFooter(
      QStringLiteral("Tivro plays one audio channel: a walk-in track or countdown bed, independently of the screens."));
  page_ = new Za4SettingsPage({new SetupReadGuard(container, {QString::fromLatin1(kGeneralSettingsKey)}, QStringLiteral("the audio settings"), output)}, 720,
                              this);

  // Makes the first device row; deviceBox_ must exist by now. The listeners below cover later
  // changes.
  rebuildDeviceRow();
  // Selecting the device id alone keeps a volume save from replacing the device row, and with it a
  // picker that may be in use.
  watches_.push_back(container.listen(
      generalSettingsProvider.select([](const GeneralSettings& s) { return s.audio.deviceId; }),
      [this](const std::optional<QString>&) { rebuildDeviceRow(); }));
  watches_.push_back(container.listen(generalSettingsProvider.select([](const GeneralSettings& s) { return s.audio.volume; }),
                                      [this](const double& volume) { showVolume(volume); }));
  watches_.push_back(container.listen(audioDevicesProvider, [this](const auto&) { rebuildDeviceRow(); }));
}

Za4AudioPage::~Za4AudioPage() = default;

// The loading and error rows are plain form rows, so the cast gives null for them.
Za4FormPicker* Za4AudioPage::devicePicker() const { return qobject_cast<Za4FormPicker*>(deviceRow_); }
QString Za4AudioPage::volumeText() const { return volumeLabel_->text(); }

// Called for stored changes. During a drag, an earlier save may report back after the thumb has
// moved on, and applying it would pull the thumb backwards.
void Za4AudioPage::showVolume(double volume) {
  if (slider_->isDragging()) return;  // the drag shows its own value
  slider_->setValue(volume);
  volumeLabel_->setText(audioVolumeLabel(volume));
}

void Za4AudioPage::rebuildDeviceRow() {
  // Deletion waits for the event loop, so the old row is hidden first; otherwise both rows would
  // show for a moment.
  if (deviceRow_) {
    deviceRow_->hide();
    deviceRow_->deleteLater();  // the rebuild may run inside the picker's own change
  }
  const AsyncValue<QList<AudioDeviceInfo>> devices = container_.read(audioDevicesProvider);
  const std::optional<QString> saved = container_.read(audioSettingsProvider).deviceId;
  // The list is tested before the error, so a list at hand gives a picker. An empty list also
  // does, as the pointer is then still not null.
  if (const QList<AudioDeviceInfo>* listed = devices.value()) {
    QVariantList values;
    for (const QString& option : audioDeviceOptions(saved, *listed)) values << option;
    // The label callback outlives this function, while listed points into the local devices value,
    // so the callback keeps its own copy.
    const QList<AudioDeviceInfo> known = *listed;
    ProviderContainer* c = &container_;
    auto* picker = new Za4FormPicker(
        kDeviceLabel, QVariant(saved.value_or(QString())), values,
        [known](const QVariant& v) { return audioDeviceOptionLabel(v.toString(), known); },
        [this, c](const QVariant& v) {
          // Reverses the value_or above: the empty option is saved as no device rather than as an
          // empty id.
          const QString id = v.toString();
          runSetupChange(this, *c,
                         c->read(generalSettingsProvider.controller())
                             .setAudioDeviceId(id.isEmpty() ? std::nullopt : std::optional<QString>(id)),
                         QStringLiteral("The output device could not be saved."));
        },
        audioDeviceCaption(saved, known));
    picker->setButtonKey(QStringLiteral("za4-audio-device"));
    picker->setPlaceholder(QStringLiteral("Choose…"));
    deviceRow_ = picker;
  } else if (devices.hasError()) {
    deviceRow_ = new Za4FormRow(kDeviceLabel, new Za4FormValue(QStringLiteral("Unavailable")),
                                QStringLiteral("Tivro could not list audio output devices."));
  } else {
    deviceRow_ = new Za4FormRow(kDeviceLabel, new Za4FormValue(QStringLiteral("Loading…")));
  }
  deviceBox_->addWidget(deviceRow_);
}

// page_ is a child outside any layout, so its geometry has to be set here on each resize.
void Za4AudioPage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  page_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_za4_audio_page.cpp"
