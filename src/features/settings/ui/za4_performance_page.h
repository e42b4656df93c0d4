#pragma once
// The Performance setup page: the performance profile, the GPU on computers that have two, and
// what the profile changes.
#include "features/settings/state/gpu_preference_controller.h"
#include "platform/state/state.h"
#include "state/settings/performance_profile.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_pressable.h"

namespace tivro {

class SettingsRadioMark;
class Za4SettingsSection;

// One of several choices: a radio mark, an icon and three lines of text.
class SetupChoiceRow : public Za4Pressable {
  Q_OBJECT
 public:
  SetupChoiceRow(const QString& title, TivroGlyph icon, const QString& second, const QString& third, bool selected,
                 QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void pressStateChanged() override;
  void paintEvent(QPaintEvent* e) override;

 private:
  bool selected_;
  SettingsRadioMark* radio_;
  Za4FocusRing ring_;
};

// "Restart Tivro to switch. Until then it keeps using …." while the saved choice differs from
// the one this process started with.
QString gpuSectionFooter(const GpuPreferenceState& state);

class Za4PerformancePage : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4PerformancePage(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4PerformancePage() override;

  SetupChoiceRow* profileRow(PerformanceProfile profile) const;
  SetupChoiceRow* gpuRow(GpuChoice choice) const;  // none while the section is hidden
  Za4SettingsSection* gpuSection() const { return gpuSection_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void showProfile(PerformanceProfile profile);
  void rebuildGpu();

  ProviderContainer& container_;
  QWidget* page_;
  QWidget* gpuHolder_;
  Za4SettingsSection* gpuSection_ = nullptr;
  QList<std::pair<PerformanceProfile, SetupChoiceRow*>> profileRows_;
  QList<std::pair<GpuChoice, SetupChoiceRow*>> gpuRows_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
