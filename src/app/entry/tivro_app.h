#pragma once
// The root view of the main window: the application frame with its theme (switched at once when
// the appearance changes), its locale and its only page, the shell entry inside the command
// shortcut listener, with every tooltip below it shown or hidden as the general settings say.
#include "app/boot/bootstrap.h"
#include "shared/theme/ui/tivro_theme.h"
#include "shared/widgets/single_child_host.h"

#include <QWidget>

namespace tivro {

class ShellEntry;

// Shows the page with all tooltips below it visible or hidden.
class TivroAppChrome : public SingleChildHost {
  Q_OBJECT
 public:
  TivroAppChrome(bool tooltipsShown, QWidget* page, QWidget* parent = nullptr);
  void setTooltipsShown(bool shown);
  bool tooltipsShown() const { return shown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool shown_ = true;
};

class TivroApp : public QWidget {
  Q_OBJECT
 public:
  TivroApp(std::shared_ptr<ProviderContainer> container, QWidget* parent = nullptr);
  ~TivroApp() override;
  ProviderContainer& container() const { return *container_; }
  TivroAppChrome* chrome() const { return chrome_; }
  ShellEntry* shellEntry() const { return entry_; }
  // The theme configuration in force and the theme it resolved to.
  const TivroThemeConfig& themeConfig() const { return config_; }
  const TivroThemeData& activeTheme() const;

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void applyAppearance(const AppearanceSettings& appearance);
  void applyTheme();

  std::shared_ptr<ProviderContainer> container_;
  TivroThemeConfig config_;
  TivroAppChrome* chrome_ = nullptr;
  ShellEntry* entry_ = nullptr;
  ProviderSubscription tooltipWatch_;
  ProviderSubscription appearanceWatch_;
};

}  // namespace tivro
