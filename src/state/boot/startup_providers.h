#pragma once
// What the main window's start-up puts into its state container.
#include "platform/engine/window_manager.h"
#include "platform/state/providers.h"

namespace tivro {

// The multi-window controller of this window; null unless start-up overrides it.
inline const auto currentWindowControllerProvider =
    Provider<WindowController>([](Ref&) { return WindowController(); }, {.name = "currentWindowController"});

// What start-up could not finish or read but the program runs without (the Bibles not installed,
// settings it could not read), shown once the shell is up; none when all went well.
struct BootNotice {
  QString title;
  QString text;
};
inline const auto bootNoticeProvider =
    Provider<std::vector<BootNotice>>([](Ref&) { return std::vector<BootNotice>(); }, {.name = "bootNotice"});

// Whether a library database existed before this start; start-up always sets it.
inline const auto usageCheckinLibraryExistedProvider =
    Provider<bool>([](Ref&) { return true; }, {.name = "usageCheckinLibraryExisted"});

}  // namespace tivro
