/*
 * Fills the table of builders from which the shell makes its regions, and publishes it through a
 * provider so that a host can override it. The output inspector needs an adapter:
 * ShellOutputsPanel takes the right panel's inputs, hands them to Za4OutputInspector as params,
 * and translates the output role on the way back when the user toggles an output. State flows down
 * through setInputs(); toggles and refreshes flow up through the callbacks passed with it.
 */
#include "features/shell/shell_views.h"

#include "features/left_sidebar/ui/tivro_left_sidebar.h"
#include "features/outputs_panel/ui/output_panel_view.h"
#include "features/scripture/ui/tivro_scripture_sidebar.h"
#include "features/scripture/ui/tivro_scripture_workspace_shell.h"
#include "features/commands/ui_command.h"
#include "features/shell/ui/za4_on_air_strip.h"
#include "features/shell/ui/za4_setup_views.h"
#include "features/shell/ui/za4_status_bar.h"
#include "features/shell/ui/za4_toolbar.h"
#include "features/shell/za4_account_redirect.h"
#include "features/show_workspace/ui/show_workspace_view.h"
#include "features/media_library/ui/za4_audio_library_page.h"
#include "features/media_library/ui/za4_media_bin.h"
#include "features/media_library/ui/tivro_media_workspace_shell.h"

namespace tivro {
namespace {

// The outputs panel in the right rail, fed with the right panel's view of the output windows.
class ShellOutputsPanel : public OutputInspectorView {
 public:
  // The command callback outlives this constructor, so it keeps a pointer to the container, which
  // must outlive the panel.
  ShellOutputsPanel(ProviderContainer& container, QWidget* parent)
      : OutputInspectorView(parent),
        panel_(new Za4OutputInspector(
            container, [c = &container](const QString& id) { executeUiCommand(*c, id); }, this)) {
    setObjectName(QStringLiteral("tivro-outputs-panel"));
  }

  // Replaces the full set of params on each call, callbacks included, so nothing from an earlier
  // call lingers.
  void setInputs(const OutputInspectorInputs& in) override {
    // Any role but audience becomes stage, so a role added to ManagedOutputRole needs its own case
    // here.
    const auto shellRole = [](ManagedOutputRole role) {
      return role == ManagedOutputRole::audience ? ShellOutputRole::audience : ShellOutputRole::stage;
    };
    panel_->setParams({.audienceOutputActive = in.audienceActive,
                       .stageOutputActive = in.stageActive,
                       .onToggleOutput =
                           [toggle = in.toggleOutput, shellRole](ManagedOutputRole role) {
                             // Default-built inputs carry an empty toggle, and calling an empty
                             // std::function throws.
                             if (toggle) toggle(shellRole(role));
                           },
                       .audienceOutputError = in.audienceError,
                       .stageOutputError = in.stageError,
                       .displayDetectionError = in.displayDetectionError,
                       .onRefreshDisplays = in.refreshDisplays});
  }

 protected:
  // No layout manages the panel; it gets its size here.
  void resizeEvent(QResizeEvent*) override { panel_->setGeometry(rect()); }

 private:
  Za4OutputInspector* panel_;
};

}  // namespace

// Sets every field of ShellViews. A field added there and missed here stays an empty
// std::function, which throws if called untested.
ShellViews defaultShellViews() {
  ShellViews v;
  v.onAirStrip = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return new Za4OnAirStrip(c, parent); };
  v.toolbar = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return new Za4Toolbar(c, parent); };
  v.statusBar = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return new Za4StatusBar(c, parent); };
  v.leftSidebar = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return new TivroLeftSidebar(c, parent); };
  v.scriptureSidebar = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return new TivroScriptureSidebar(c, parent); };
  v.setupSidebar = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return new Za4SetupSidebar(c, parent); };
  v.showWorkspace = makeShowWorkspaceView;
  v.scriptureWorkspace = [](ProviderContainer& c, QWidget* parent) -> QWidget* {
    return new TivroScriptureWorkspaceShell(c, parent);
  };
  v.mediaWorkspace = makeMediaWorkspace;
  v.audioLibrary = makeAudioLibraryPage;
  v.setupWorkspace = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return new Za4SetupWorkspace(c, parent); };
  v.accountRedirect = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return new Za4AccountRedirect(c, parent); };
  v.mediaBin = makeMediaBin;
  // Returns the narrower type because the right panel calls setInputs() on the result.
  v.outputInspector = [](ProviderContainer& c, QWidget* parent) -> OutputInspectorView* {
    return new ShellOutputsPanel(c, parent);
  };
  return v;
}

// The right panel reads this once, in its constructor, so an override has to be in place before
// that.
const Provider<ShellViews> shellViewsProvider([](Ref&) { return defaultShellViews(); }, {.name = "shellViews"});

}  // namespace tivro

#include "moc_shell_views.cpp"
