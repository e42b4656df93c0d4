#include "features/commands/commands_providers.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/shell/shell_views.h"
#include "features/shell/ui/za4_toolbar.h"
#include "shell_test_support.h"
#include "ui/za4/za4_pressable.h"

#include <QPointer>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace tivro {
namespace {

struct Executions {
  QSet<QString> ids;
  QSet<int> sources;
  int withArgs = 0;
};

Override observing(const std::shared_ptr<Executions>& seen) {
  auto observers = std::make_shared<QList<CommandExecutionObserver>>();
  observers->push_back([seen](const QString& id, const CommandInvocation& invocation, const CommandExecutionResult&) {
    seen->ids.insert(id);
    seen->sources.insert(int(invocation.source));
    if (!invocation.args.empty()) ++seen->withArgs;
  });
  return commandExecutionObserversProvider.overrideWithValue(observers);
}

// Presses every control of `root` that can be pressed now, with the keyboard as a user would.
void pressEverything(QWidget* root) {
  QList<QPointer<Za4Pressable>> controls;
  for (Za4Pressable* control : root->findChildren<Za4Pressable*>()) controls.push_back(control);
  for (const QPointer<Za4Pressable>& control : controls) {  // a press may rebuild the view
    if (!control || !control->isVisible() || !control->hasOnTap() || !control->isEnabled()) continue;
    QTest::keyClick(control, Qt::Key_Space);
    test::drainEvents();
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }
}

TEST(UiCommands, ToolbarAndInspectorButtonsRunTheirCommandsThroughTheService) {
  auto seen = std::make_shared<Executions>();
  test::ShellRig rig({observing(seen)});
  auto* bar = new Za4Toolbar(*rig.container, rig.host.get());
  bar->setGeometry(0, 0, 1280, 52);
  rig.host->show();
  test::drainEvents();
  pressEverything(bar);
  for (const char* id : {"layout.toggleSideBar", "activity.switchSettings", "activity.switchAccount"}) {
    EXPECT_TRUE(seen->ids.contains(QString::fromLatin1(id))) << id;
  }

  // The inspector's Go Live with a staged preview, as the shell places it.
  seen->ids.clear();
  rig.layout().selectActivity(ActivityId::tivro);
  PresentationFrame frame;
  frame.title = QStringLiteral("Welcome");
  frame.slideId = QStringLiteral("s1");
  rig.container->read(presentationRuntimeProvider.controller()).stagePreview(frame, frame.slideId);
  OutputInspectorView* inspector = defaultShellViews().outputInspector(*rig.container, rig.host.get());
  inspector->setGeometry(900, 60, 360, 700);
  inspector->show();
  test::drainEvents();
  pressEverything(inspector);
  EXPECT_TRUE(seen->ids.contains(QStringLiteral("presentation.goLive")));

  EXPECT_EQ(seen->sources, QSet<int>{int(CommandSource::ui)});
  EXPECT_EQ(seen->withArgs, 0);
}

}  // namespace
}  // namespace tivro
