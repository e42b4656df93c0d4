#pragma once
// The Appearance setup page: three theme cards, each a miniature of the main window in its
// palette, and the booth mode switch with a strip showing what booth mode looks like.
#include "platform/state/state.h"
#include "state/settings/appearance_settings.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_pressable.h"

#include <optional>

namespace tivro {

class SettingsRadioMark;
class Za4Keycaps;
class Za4SwitchTrack;
class Za4TextView;
struct Za4Colors;

// The main window drawn small from one palette only; `leftHalf` covers its left half.
class ShellPicture : public Za4Widget {
  Q_OBJECT
 public:
  ShellPicture(const Za4Colors& palette, const Za4Colors* leftHalf = nullptr, QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  static void paintShell(QPainter& p, const QRectF& box, const Za4Colors& palette, double scale);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  const Za4Colors& palette_;
  const Za4Colors* leftHalf_;
};

class ThemeCard : public Za4Pressable {
  Q_OBJECT
 public:
  ThemeCard(AppearanceTheme theme, bool selected, QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  AppearanceTheme cardTheme() const { return theme_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static QString title(AppearanceTheme theme);
  static QString caption(AppearanceTheme theme);

 protected:
  void pressStateChanged() override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void place();
  AppearanceTheme theme_;
  bool selected_;
  ShellPicture* picture_;
  SettingsRadioMark* radio_;
  Za4TextView* title_;
  Za4TextView* caption_;
  Za4FocusRing ring_;
};

class BoothRow : public Za4Pressable {
  Q_OBJECT
 public:
  BoothRow(bool booth, std::optional<QString> shortcut, QWidget* parent = nullptr);
  void setBooth(bool booth);
  bool booth() const { return booth_; }
  Za4Keycaps* keycaps() const { return keycaps_; }  // none without a shortcut
  Za4SwitchTrack* track() const { return track_; }

 protected:
  void pressStateChanged() override;
  void paintEvent(QPaintEvent* e) override;

 private:
  bool booth_;
  Za4Keycaps* keycaps_ = nullptr;
  Za4SwitchTrack* track_;
  Za4FocusRing ring_;
};

// What booth mode looks like, whatever the theme in force.
class BoothStrip : public Za4Widget {
  Q_OBJECT
 public:
  explicit BoothStrip(QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  // Lays the items out at `width`; paints them when a painter is given. Gives the height.
  double flow(double width, QPainter* p) const;
};

class Za4AppearancePage : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4AppearancePage(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4AppearancePage() override;

  ThemeCard* card(AppearanceTheme theme) const;
  BoothRow* boothRow() const { return boothRow_; }
  // The setup column gives this page its full width and the whole height.
  QSize sizeHint() const override { return {816, 480}; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void showAppearance(const AppearanceSettings& appearance);

  ProviderContainer& container_;
  QWidget* page_;
  QList<ThemeCard*> cards_;
  BoothRow* boothRow_;
  ProviderSubscription watch_;
};

}  // namespace tivro
