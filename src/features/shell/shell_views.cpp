#include "features/shell/shell_views.h"

#include "features/library_sidebar/ui/library_sidebar_host.h"
#include "features/shell/shell_placeholders.h"
#include "features/shell/za4_account_redirect.h"
#include "features/shell/ui/za4_on_air_strip.h"
#include "features/shell/ui/za4_setup_views.h"
#include "features/shell/ui/za4_status_bar.h"
#include "features/shell/ui/za4_toolbar.h"
#include "features/show_workspace/ui/show_workspace_view.h"

namespace tivro {
namespace {

ShellViewBuilder pane(TivroGlyph icon, QString title, QString message, quint32 Za4Colors::*fill) {
  return [=](ProviderContainer&, QWidget* parent) -> QWidget* {
    return new ShellPlaceholderPane(icon, title, message, fill, parent);
  };
}

}  // namespace

ShellViews defaultShellViews() {
  ShellViews v;
  v.onAirStrip = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return new Za4OnAirStrip(c, parent); };
  v.toolbar = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return new Za4Toolbar(c, parent); };
  v.statusBar = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return new Za4StatusBar(c, parent); };
  v.leftSidebar = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return makeLibrarySidebar(c, parent); };
  v.scriptureSidebar =
      pane(TivroIcons::book, QStringLiteral("Scripture"), QStringLiteral("Translations appear here."), &Za4Colors::panel);
  v.setupSidebar = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return new Za4SetupSidebar(c, parent); };
  v.showWorkspace = makeShowWorkspaceView;
  v.scriptureWorkspace =
      pane(TivroIcons::book, QStringLiteral("Scripture"), QStringLiteral("Look up a passage to show it."), &Za4Colors::canvas);
  v.mediaWorkspace =
      pane(TivroIcons::image, QStringLiteral("Media"), QStringLiteral("Images and videos appear here."), &Za4Colors::canvas);
  v.audioLibrary =
      pane(TivroIcons::audio, QStringLiteral("Audio"), QStringLiteral("Audio tracks appear here."), &Za4Colors::canvas);
  v.setupWorkspace = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return new Za4SetupWorkspace(c, parent); };
  v.accountRedirect = [](ProviderContainer& c, QWidget* parent) -> QWidget* { return new Za4AccountRedirect(c, parent); };
  v.mediaBin = pane(TivroIcons::film, QStringLiteral("Media bin"), QString(), &Za4Colors::panel);
  v.outputInspector = [](ProviderContainer&, QWidget* parent) -> OutputInspectorView* {
    return new ShellPlaceholderInspector(parent);
  };
  return v;
}

}  // namespace tivro
