#pragma once
// Owns the main window's layout for the life of its container. At creation it restores what the
// general settings say to keep; every persisted change is written 180 ms after the last one.
#include "platform/async/timer_source.h"
#include "platform/state/state.h"
#include "state/app_layout/app_layout_settings.h"
#include "state/settings/general_settings.h"
#include "state/settings/one_shot_signal.h"

#include <memory>

namespace tivro {

AppLayoutState restoreStateFromSettings(AppLayoutState state, const GeneralSettings& general,
                                        const AppLayoutSettings& saved);

class AppLayoutController : public StateController<AppLayoutState> {
 public:
  explicit AppLayoutController(Ref ref);

  // Completes when loading has ended, by any path.
  QCoro::Task<> loaded();

  void selectActivity(ActivityId id);
  void setSideBarWidth(double width);
  void setRightBarWidth(double width);
  void setMediaBinHeight(double height);
  void setEditorInspectorWidth(double width);
  void setEditorInspectorHeight(double height);
  void toggleSideBar();
  void toggleRightBar();
  void togglePanel();
  void toggleMediaBin();
  void toggleAudioSection();
  void setSideBarVisible();
  void setRightBarVisible();
  void setPanelVisible();
  void zoomIn();
  void zoomOut();
  void resetZoom();
  void setThumbnailZoom(double zoom);
  void setWindowMaximized(bool maximized);
  void setWindowFullScreen(bool fullScreen);
  void showQuickOpen();
  void showCommandPalette();
  void hideOverlay();
  void setQuickOpenQuery(QString query);
  void setCommandQuery(QString query);

 protected:
  void onDispose() override { saveTimer_.cancel(); }

 private:
  QCoro::Task<> load();
  void change(AppLayoutState next, bool persist);
  void schedulePersist();
  QCoro::Task<> persistLayout();

  Ref ref_;
  // Shared, so the load that outlives a disposed controller still has it to complete.
  std::shared_ptr<LoadOutcome> load_ = std::make_shared<LoadOutcome>();
  TimerHandle saveTimer_;
  bool restoringSection_ = false;
};

extern const ControllerProvider<AppLayoutController> appLayoutProvider;

}  // namespace tivro
