#pragma once
// Until the application library has its entry point, the runner starts this small stand-in:
// it does what the application does with the launch window (title, launch mode, show), waits
// briefly in place of the boot steps, then hands over to a 1280 by 800 main window through
// the runner's own channel.
namespace tivro {
class EngineInstance;
}

namespace tivro::runner {

// Further windows get an empty view.
void runStandInApplication(EngineInstance& engine);

}  // namespace tivro::runner
