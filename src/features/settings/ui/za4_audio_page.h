#pragma once
// The Audio setup page: the output device and the start volume of the one audio channel.
#include "features/media/models/audio_device_info.h"
#include "platform/state/async_value.h"
#include "platform/state/state.h"
#include "state/settings/audio_settings.h"
#include "ui/za4/za4_widget.h"

class QVBoxLayout;

namespace tivro {

class Za4FormPicker;
class Za4Slider;
class Za4TextView;

// "25%": the volume times 100 to the nearest whole number, halves away from zero.
QString audioVolumeLabel(double volume);

// The device picker's options, in order: the system default (the empty text), each listed
// device, and a saved device that is not listed.
QStringList audioDeviceOptions(const std::optional<QString>& saved, const QList<AudioDeviceInfo>& devices);
QString audioDeviceOptionLabel(const QString& option, const QList<AudioDeviceInfo>& devices);
QString audioDeviceCaption(const std::optional<QString>& saved, const QList<AudioDeviceInfo>& devices);

class Za4AudioPage : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4AudioPage(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4AudioPage() override;

  QWidget* deviceRow() const { return deviceRow_; }
  Za4FormPicker* devicePicker() const;  // none unless the devices are listed
  Za4Slider* volumeSlider() const { return slider_; }
  QString volumeText() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuildDeviceRow();
  void showVolume(double volume);

  ProviderContainer& container_;
  QWidget* page_;
  QVBoxLayout* deviceBox_;
  QWidget* deviceRow_ = nullptr;
  Za4Slider* slider_;
  Za4TextView* volumeLabel_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
