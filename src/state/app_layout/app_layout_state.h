#pragma once
// The main window's layout: the activity shown, which rails and panels are open and their sizes,
// zoom levels, window flags and the palette overlay.
#include <QString>

namespace tivro {

enum class ActivityId { tivro, scripture, media, settings, account, audio };
enum class PanelTab { explorer, bin };
enum class OverlayType { none, quickOpen, commandPalette };

QString activityIdName(ActivityId id);
QString panelTabName(PanelTab tab);
// Stored text trimmed and matched exactly; anything unknown is the show activity.
ActivityId activityIdFromStorage(const QString& stored);
// Stored text trimmed; exactly "bin" is the bin tab, anything else the explorer.
PanelTab panelTabFromStorage(const QString& stored);

struct AppLayoutState {
  ActivityId selectedActivity = ActivityId::tivro;
  bool isSideBarVisible = true;
  bool isPanelVisible = false;
  bool isRightBarVisible = true;
  bool isMediaBinVisible = true;
  bool isAudioSectionOpen = false;
  PanelTab panelTab = PanelTab::explorer;
  double sideBarWidth = 240;
  double panelHeight = 220;
  double rightBarWidth = 360;
  double mediaBinHeight = 150;
  bool windowMaximized = false;
  bool windowFullScreen = false;
  OverlayType overlay = OverlayType::none;
  QString commandQuery;
  QString quickOpenQuery;
  double zoomLevel = 1.0;
  double thumbnailZoom = 0.18;
  double editorInspectorWidth = 300;
  double editorInspectorHeight = 320;

  bool operator==(const AppLayoutState&) const = default;
};

}  // namespace tivro
