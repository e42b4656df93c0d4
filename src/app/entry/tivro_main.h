#pragma once
// The application's entry point, run in every engine instance: an output window runs only the
// output window application for its role; every other start is the main window, which runs the
// boot gate and then hands the launch window over to the full main window.
#include "app/boot/bootstrap.h"
#include "app/entry/tivro_app.h"
#include "app/launch/desktop_launch_window.h"
#include "app/launch/launch_hand_over.h"
#include "features/output_window_app/ui/vovazovor_output_window_app.h"

#include <QString>
#include <functional>
#include <nlohmann/json.hpp>

namespace tivro {

class EngineInstance;

// The window arguments as an object; blank text, text that is not JSON and JSON that is not an
// object give an empty object.
nlohmann::ordered_json parseWindowArgs(const QString& text);

struct WindowDispatch {
  bool outputWindow = false;
  VovazovorOutputWindowApp::Role role = VovazovorOutputWindowApp::Role::audience;
  bool operator==(const WindowDispatch&) const = default;
};
WindowDispatch dispatchWindow(const nlohmann::ordered_json& arguments);
bool shouldInitMpvAtStartup(const nlohmann::ordered_json& arguments);

struct TivroMainOptions {
  BootCollaborators boot;
  // Ends the process: the boot error card's Quit passes 1.
  std::function<void(int code)> exit;
  LaunchHandOverTime time;
  // The window operations of the hand-over; the default drives the real window.
  std::function<std::shared_ptr<DesktopLaunchWindow>(QWidget* window, std::shared_ptr<MainWindowPlacement>)> launchWindow;
  std::optional<bool> reduceMotion;  // default: what the desktop asks
  std::optional<bool> dark;
};

void tivroMain(EngineInstance& engine, TivroMainOptions options = {});

}  // namespace tivro
