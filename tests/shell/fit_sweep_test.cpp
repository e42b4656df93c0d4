// Every activity and setup page at the window sizes and zoom steps an operator uses on a small
// screen: no line of text is cut off without an ellipsis, and no control lies outside the part of
// the window that shows it.
#include "app/entry/tivro_app.h"
#include "features/output_management/state/stage_editor_session.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "shell_test_support.h"
#include "state/settings/app_appearance.h"
#include "state/settings/settings_section.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_views.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace tivro;

namespace {

// What a widget shows of itself, in window coordinates: its rectangle cut by every ancestor up
// to the window, or up to the viewport of the scrolling area it is in. That viewport cuts only
// across its scrolling direction, since scrolling brings the rest in.
QRect sweptShownPart(const QWidget* w, bool* scrollable, const QWidget** cutBy = nullptr) {
  QRect shown(w->mapTo(w->window(), QPoint()), w->size());
  *scrollable = false;
  for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
    QRect clip(a->mapTo(a->window(), QPoint()), a->size());
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(a->parentWidget());
        area && area->viewport() == a) {
      *scrollable = true;
      // A row that scrolls sideways without a bar (the media chips) still brings the rest in.
      if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff || area->verticalScrollBar()->maximum() > 0) {
        clip.setTop(std::min(clip.top(), shown.top()));
        clip.setBottom(std::max(clip.bottom(), shown.bottom()));
      }
      if (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff || area->horizontalScrollBar()->maximum() > 0) {
        clip.setLeft(std::min(clip.left(), shown.left()));
        clip.setRight(std::max(clip.right(), shown.right()));
      }
    }
    const QRect before = shown;
    shown &= clip;
    if (cutBy && !*cutBy && shown != before) *cutBy = a;
    // Within a scrolling area, what the area shows of itself is the area's own matter.
    if (*scrollable || a->isWindow()) break;
  }
  return shown;
}

QString sweptDescribe(const QWidget* w) {
  QString name = QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
  if (const auto* text = qobject_cast<const Za4TextView*>(w)) name += QStringLiteral(" \"") + text->text() + u'"';
  if (!w->accessibleName().isEmpty()) name += QStringLiteral(" [") + w->accessibleName() + u']';
  return name;
}

// Transparent and faded-out widgets are on their way out; they are not judged.
bool sweptJudged(const QWidget* w) {
  if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) return false;
  for (const QWidget* a = w; a; a = a->parentWidget()) {
    if (a->testAttribute(Qt::WA_TransparentForMouseEvents)) return false;
    if (a->isWindow()) break;
  }
  return true;
}

// A line the layout gave no width at all: shown, but nothing of it can be read.
bool sweptSqueezedOut(const QWidget* w) {
  const auto* text = qobject_cast<const Za4TextView*>(w);
  if (!text || !text->isVisible() || text->height() <= 0 || text->width() > 1 || text->text().trimmed().isEmpty()) return false;
  for (const QWidget* a = w; a; a = a->parentWidget()) {
    if (a->testAttribute(Qt::WA_TransparentForMouseEvents)) return false;
    if (a->isWindow()) break;
  }
  return true;
}

QStringList sweptFaultsIn(const QWidget& window) {
  QStringList faults;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (sweptSqueezedOut(w)) faults << QStringLiteral("text without room: ") + sweptDescribe(w);
    if (!sweptJudged(w)) continue;
    bool scrollable = false;
    const QRect whole(w->mapTo(w->window(), QPoint()), w->size());
    const QWidget* cutBy = nullptr;
    const QRect shown = sweptShownPart(w, &scrollable, &cutBy);
    if (auto* text = qobject_cast<Za4TextView*>(w)) {
      if (text->text().trimmed().isEmpty()) continue;
      // The part of the line that carries text; a shown text that needs more is cut.
      const int need = std::min(text->width(), text->sizeHint().width());
      if (shown.height() > 0 && shown.width() + 1 < need)
        faults << QStringLiteral("text cut: ") + sweptDescribe(w) + QStringLiteral(" shows ") + QString::number(shown.width()) + QStringLiteral(" of ") +
                      QString::number(need) + QStringLiteral(" px");
      if (text->shownText() != text->text() && text->toolTip().isEmpty())
        faults << QStringLiteral("elided without a tooltip: ") + sweptDescribe(w);
      continue;
    }
    const bool control = qobject_cast<Za4Pressable*>(w) || qobject_cast<QLineEdit*>(w);
    if (!control) {
      // A pane that runs past the window's edge hides whatever it holds there.
      const bool pastTheWindow = cutBy && cutBy->isWindow() && !scrollable &&
                                 (whole.width() - shown.width() > 1 || whole.height() - shown.height() > 1);
      if (pastTheWindow)
        faults << QStringLiteral("runs past the window: ") + sweptDescribe(w) + QStringLiteral(" shows ") +
                      QString::number(shown.width()) + QStringLiteral("x") + QString::number(shown.height()) + QStringLiteral(" of ") +
                      QString::number(whole.width()) + QStringLiteral("x") + QString::number(whole.height());
      continue;
    }
    // Controls side by side never lie over one another.
    for (QObject* o : w->parentWidget()->children()) {
      auto* other = qobject_cast<QWidget*>(o);
      if (!other || other == w || !(qobject_cast<Za4Pressable*>(other) || qobject_cast<QLineEdit*>(other))) continue;
      if (!sweptJudged(other) || other < w) continue;
      if (w->geometry().intersects(other->geometry()))
        faults << QStringLiteral("controls overlap: ") + sweptDescribe(w) + QStringLiteral(" and ") + sweptDescribe(other);
    }
    if (shown == whole) continue;
    // Scrolled out of view along the scrolling direction is fine; cut across it is not.
    if (scrollable && shown.isEmpty()) continue;
    faults << QStringLiteral("control cut: ") + sweptDescribe(w) + QStringLiteral(" shows ") + QString::number(shown.width()) + QStringLiteral("x") +
                  QString::number(shown.height()) + QStringLiteral(" of ") + QString::number(whole.width()) + QStringLiteral("x") +
                  QString::number(whole.height()) + QStringLiteral(" by ") +
                  (cutBy ? sweptDescribe(cutBy) : QString());
  }
  return faults;
}

enum class SweptEditor { none, stage };

struct SweptPlace {
  ActivityId activity;
  std::optional<SettingsSection> section;
  const char* name;
  SweptEditor editor = SweptEditor::none;
  // Media stands its details beside the grid from a workspace of 860 px: a narrow or hidden
  // sidebar gives it that at both window sizes.
  bool sideBarHidden = false;
  std::optional<double> sideBarWidth = std::nullopt;
};

ManagedOutputScene sweptStageScene() {
  ManagedOutputScene scene;
  scene.role = ManagedOutputRole::stage;
  scene.title = QStringLiteral("Sunday service");
  scene.body = QStringLiteral("Amazing grace");
  scene.timerLabel = QStringLiteral("04:59");
  return scene;
}

const SweptPlace kSweptPlaces[] = {
    {ActivityId::tivro, std::nullopt, "Show"},
    {ActivityId::scripture, std::nullopt, "Scripture"},
    {ActivityId::media, std::nullopt, "Media"},
    {ActivityId::media, std::nullopt, "Media with a narrow sidebar", SweptEditor::none, false, 200},
    {ActivityId::media, std::nullopt, "Media without the sidebar", SweptEditor::none, true},
    {ActivityId::audio, std::nullopt, "Audio"},
    {ActivityId::settings, SettingsSection::general, "Setup General"},
    {ActivityId::settings, SettingsSection::appearance, "Setup Appearance"},
    {ActivityId::settings, SettingsSection::displays, "Setup Outputs"},
    {ActivityId::settings, SettingsSection::audio, "Setup Audio"},
    {ActivityId::settings, SettingsSection::presentation, "Setup Presentation"},
    {ActivityId::settings, SettingsSection::scripture, "Setup Scripture"},
    {ActivityId::settings, SettingsSection::keyboardShortcuts, "Setup Keyboard"},
    {ActivityId::settings, SettingsSection::performance, "Setup Performance"},
    {ActivityId::settings, SettingsSection::data, "Setup Data"},
    {ActivityId::settings, SettingsSection::advanced, "Setup Advanced"},
    {ActivityId::settings, SettingsSection::account, "Setup Account"},
    {ActivityId::tivro, std::nullopt, "Stage editor", SweptEditor::stage},
};

}  // namespace

TEST(FitSweep, NoTextIsCutAndNoControlLiesOutsideItsWindow) {
  for (const QSize size : {QSize(1100, 850), QSize(960, 900)}) {
    for (int zoomSteps : {0, 1, 2}) {
      for (const SweptPlace& place : kSweptPlaces) {
        for (bool panel : {false, true}) {
          test::ShellRig rig;
          for (int i = 0; i < zoomSteps; ++i) rig.layout().zoomIn();
          rig.layout().selectActivity(place.activity);
          if (panel != rig.state().isPanelVisible) rig.layout().togglePanel();
          if (place.sideBarHidden == rig.state().isSideBarVisible) rig.layout().toggleSideBar();
          if (place.sideBarWidth) rig.layout().setSideBarWidth(*place.sideBarWidth);
          if (place.section) rig.container->read(settingsSectionProvider.controller()).setState(*place.section);
          TivroApp app(rig.container);
          auto& actions = *rig.container->read(tivroShellActionsProvider);
          if (place.editor == SweptEditor::stage) test::await(actions.openStageEditor(sweptStageScene()));
          Za4AnimationClock::attach(&app, &rig.clock);
          app.resize(size);
          app.show();
          test::drainEvents();
          rig.clock.runUntilIdle();
          test::drainEvents();
          const QStringList faults = sweptFaultsIn(app);
          EXPECT_TRUE(faults.isEmpty()) << place.name << " at " << size.width() << "x" << size.height() << ", zoom "
                                        << 100 + 10 * zoomSteps << "%" << (panel ? ", bottom panel up" : "") << ":\n  "
                                        << faults.join(u"\n  ").toStdString();
        }
      }
    }
  }
}
