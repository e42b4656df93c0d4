// The audience and the stage beside the controls, on one display, on two monitors and on two X
// screens: whatever display an output opens on, it shows what is live from its first frame, and
// the operator gets back to the controls with the window manager's switch (Alt+Tab) and with the
// program's own key, and a click then lands.
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "features/output_management/services/display_enumerator.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/output_management/live/output_scene_providers.h"
#include "operator_road.h"
#include "platform/os/display_id.h"
#include "support/task_wait.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_tiles.h"

namespace tivro::road {
namespace {

constexpr char kCaseVariable[] = "TIVRO_OUTPUT_CASE";

struct OutputCase {
  const char* name;
  ManagedOutputRole role;
  bool onTheControls;   // the output's display is the one the main window stands on
  bool assignedBefore;  // assigned before Go Live, else moved there while live
};

constexpr OutputCase kCases[] = {
    {"audience-on-the-controls-before", ManagedOutputRole::audience, true, true},
    {"audience-on-the-controls-after", ManagedOutputRole::audience, true, false},
    {"audience-on-the-other-before", ManagedOutputRole::audience, false, true},
    {"audience-on-the-other-after", ManagedOutputRole::audience, false, false},
    {"stage-on-the-controls-before", ManagedOutputRole::stage, true, true},
    {"stage-on-the-controls-after", ManagedOutputRole::stage, true, false},
    {"stage-on-the-other-before", ManagedOutputRole::stage, false, true},
    {"stage-on-the-other-after", ManagedOutputRole::stage, false, false},
};

// Among the monitors of the window's own X screen (each X screen has its own origin).
QScreen* screenUnderWindow(const QWidget* window) {
  const QPoint centre = window->frameGeometry().center();
  for (QScreen* screen : window->windowHandle()->screen()->virtualSiblings()) {
    if (screen->geometry().contains(centre)) return screen;
  }
  return nullptr;
}

OutputDisplayInfo displayFor(Program& p, const QScreen& screen) {
  test::await(p.container().read(displaySettingsProvider.controller()).refreshDisplays());
  for (const OutputDisplayInfo& display : p.container().read(outputManagementProvider).discoveredDisplays) {
    if (display.displayId == displayIdOf(screen)) return display;
  }
  ADD_FAILURE() << "no display found for " << screen.name().toStdString();
  return {};
}

bool stageOpen(Program& p) {
  return p.container().read(outputManagementProvider).assignmentFor(ManagedOutputRole::stage).enabled;
}

// The widget once it is shown.
QWidget* awaitNamed(Program& p, const QString& objectName) {
  QWidget* found = nullptr;
  test::waitUntil([&] { return (found = p.named(objectName)); });
  return found;
}

// As the operator does it: Setup's Outputs page, the role's display picker, the display, and the
// question's "Move" where one comes; then back to Show.
bool assign(Program& p, ManagedOutputRole role, QScreen& screen) {
  const OutputDisplayInfo display = displayFor(p, screen);
  const auto chosen = [&] {
    return p.container().read(outputManagementProvider).assignmentFor(role).displayId == display.displayId;
  };
  const QString picker = QStringLiteral("za4-role-display-") + managedOutputRoleName(role);
  if (!openSetupPage(p, QStringLiteral("Outputs"), [&] { return awaitNamed(p, picker) != nullptr; })) return false;
  if (!chosen()) {
    const auto asked = [&] {
      return chosen() || p.findButton(QStringLiteral("Move")) || p.findButton(QStringLiteral("Turn off and move"));
    };
    if (!tap(p, awaitNamed(p, picker), menuOpened(p)) ||
        !tapMenuItem(p, display.screenName + QStringLiteral(" · ") + display.resolutionLabel, asked))
      return false;
    for (const QString& confirm : {QStringLiteral("Move"), QStringLiteral("Turn off and move")}) {
      if (!chosen() && p.findButton(confirm) && !tapButton(p, confirm, chosen)) return false;
    }
  }
  return chosen() && openTab(p, 12, [&] { return p.findField(QStringLiteral("Search settings")) == nullptr; });
}

// The stage opens when the operator asks for it: its tab in the outputs panel, then its toggle.
bool openStage(Program& p) {
  if (stageOpen(p)) return true;
  auto* tabs = static_cast<Za4SegmentedControl*>(awaitNamed(p, QStringLiteral("za4-inspector-screens")));
  const QString toggle = QStringLiteral("za4-inspector-toggle-stage");
  if (!tabs || !tap(p, tabs->segments().value(2), [&] { return awaitNamed(p, toggle); })) return false;
  return tap(p, awaitNamed(p, toggle), [&] { return stageOpen(p); });
}

bool isEngineWindow(const QWindow& window) { return window.title() == u"Tivro Vovazovor"; }

// The role's output window covering `screen` (the engine's own window for the audience, where it
// has one; the stage's is never the engine's).
QWindow* outputOn(const Program& p, const QScreen* screen, ManagedOutputRole role) {
  QWindow* found = nullptr;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window == p.window()->windowHandle() || !window->isVisible() || window->screen() != screen) continue;
    // An output covers its display whole.
    if (!window->geometry().contains(screen->geometry())) continue;
    if (role == ManagedOutputRole::stage && isEngineWindow(*window)) continue;
    if (!found || isEngineWindow(*window)) found = window;
  }
  return found;
}

// Whether the window manager stacks the controls above the output (its list runs bottom to top).
bool controlsAbove(const Program& p, const QWindow& output) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom list = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
  int main = -1, out = -1;
  if (XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 1024, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success && data) {
    const auto* windows = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      if (windows[i] == p.window()->winId()) main = int(i);
      if (windows[i] == output.winId()) out = int(i);
    }
    XFree(data);
  }
  XCloseDisplay(display);
  return main >= 0 && out >= 0 && main > out;
}

// The names of the atoms an X property of the window holds, and whether it is transient for
// another window: what the window manager reads of it.
struct XLook {
  QStringList type, state;
  bool transient = false;
};
XLook xLookOf(const QWindow& window) {
  XLook look;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return look;
  const auto atoms = [&](const char* property) {
    QStringList names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window.winId(), XInternAtom(display, property, False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success && data) {
      for (unsigned long i = 0; i < count; ++i) {
        char* name = XGetAtomName(display, reinterpret_cast<const Atom*>(data)[i]);
        names << QString::fromLatin1(name);
        XFree(name);
      }
      XFree(data);
    }
    return names;
  };
  look.type = atoms("_NET_WM_WINDOW_TYPE");
  look.state = atoms("_NET_WM_STATE");
  Window leader = 0;
  look.transient = XGetTransientForHint(display, window.winId(), &leader) && leader != 0;
  XCloseDisplay(display);
  return look;
}

QImage onScreen(QScreen& screen, QRect global) {
  global = global.intersected(screen.geometry());
  const QRect g = screen.geometry();
  return screen.grabWindow(0, global.x() - g.x(), global.y() - g.y(), global.width(), global.height()).toImage();
}

// The slide's words, white on black, fill the output's picture: not black alone, nor a stale
// piece of the controls (whose greys are neither).
bool showsTheSlide(const QImage& seen) {
  if (seen.isNull()) return false;
  qint64 dark = 0, light = 0, all = 0;
  for (int y = 0; y < seen.height(); y += 3) {
    for (int x = 0; x < seen.width(); x += 3) {
      const QColor c = seen.pixelColor(x, y);
      dark += c.lightness() < 24;
      light += c.lightness() > 200;
      ++all;
    }
  }
  return all > 0 && double(light) / double(all) > 0.002 && double(dark + light) / double(all) > 0.85;
}

// The screen shows what the widget window draws (most of it: a clock may tick in between).
bool drawnOnScreen(QWidget& window, QScreen& screen) {
  const QRect area = window.geometry().intersected(screen.geometry());
  const QImage seen = onScreen(screen, area);
  if (seen.isNull()) return false;
  const QImage drawn = window.grab().toImage().scaled(seen.size()).convertToFormat(seen.format());
  qint64 alike = 0, all = 0;
  for (int y = 0; y < seen.height(); y += 4) {
    for (int x = 0; x < seen.width(); x += 4, ++all) alike += seen.pixel(x, y) == drawn.pixel(x, y);
  }
  return all > 0 && double(alike) / double(all) > 0.6;
}

bool controlsInFront(const Program& p, QScreen& screen) { return drawnOnScreen(*p.window(), screen); }

QWidget* widgetOf(const QWindow& window) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() == &window) return widget;
  }
  return nullptr;
}

// The stage view is of the live slide and the screen shows it as drawn: not black, nor a stale
// picture.
bool showsTheStage(Program& p, const QWindow& output, QScreen& screen) {
  QWidget* stage = widgetOf(output);
  const ManagedOutputScene scene = p.container().read(stageOutputSceneProvider);
  if (!stage || scene.slideId != p.runtime().liveSlideId || !drawnOnScreen(*stage, screen)) return false;
  const QImage drawn = stage->grab().toImage();
  return test::colourShare(drawn, 0xff000000) < 0.995;
}

// A click on Setup's tab reaches the controls, and one on Show's takes them back.
bool aClickLands(Program& p) {
  return openTab(p, 88, [&] { return p.findField(QStringLiteral("Search settings")) != nullptr; }) &&
         openTab(p, 12, [&] { return p.findField(QStringLiteral("Search settings")) == nullptr; });
}

bool goLive(Program& p) {
  if (!newDeck(p, QStringLiteral("WORDS ON THE SCREEN\n\nSECOND"), 2)) return false;
  Za4ThumbnailTile* first = nullptr;
  if (!test::waitUntil([&] { return !tiles(p).isEmpty() && (first = tiles(p)[0]); })) return false;
  if (!tap(p, first, [&] { return p.runtime().previewSlideId.has_value(); })) return false;
  return tapButton(p, QStringLiteral("Go Live"), [&] { return p.runtime().liveSlideId.has_value(); });
}

TEST(OperatorRoad, AnOutputShowsTheSlideAndGivesBackTheControls) {
  SKIP_OUTSIDE_SCREEN();
  const QString name = qEnvironmentVariable(kCaseVariable);
  const OutputCase* found = nullptr;
  for (const OutputCase& c : kCases) found = name == QLatin1String(c.name) ? &c : found;
  ASSERT_TRUE(found) << name.toStdString();
  const OutputCase& c = *found;
  QScreen* controls = screenUnderWindow(p.window());
  ASSERT_TRUE(controls);
  QScreen* other = nullptr;
  for (QScreen* screen : QGuiApplication::screens()) other = screen != controls ? screen : other;
  if (!c.onTheControls && !other) GTEST_SKIP() << "one display";
  QScreen* target = c.onTheControls ? controls : other;
  const bool anotherXScreen = other && !controls->virtualSiblings().contains(other);
  // Each row's data folder is new: a first start, which gives the audience a display other than
  // the controls' where there is one.
  const auto audienceDisplay = [&] {
    return p.container().read(outputManagementProvider).assignmentFor(ManagedOutputRole::audience).displayId;
  };
  ASSERT_TRUE(test::waitUntil([&] { return audienceDisplay().has_value(); })) << "the audience has no display";
  if (other) {
    EXPECT_NE(audienceDisplay(), displayIdOf(*controls)) << "the first start put the audience on the controls";
  }

  // Assigned after Go Live: moved onto the controls' display from the other one, where there is
  // another; or onto the controls' display by mistake and straight back off (the audience once
  // shown there, so that it comes back from beside them).
  QScreen* elsewhere = !c.onTheControls ? controls : other;
  const bool straightBack = !c.onTheControls && c.role == ManagedOutputRole::stage;
  const auto put = [&](QScreen& screen) {
    if (!assign(p, c.role, screen)) {
      ADD_FAILURE() << "the display picker did not assign the display";
      return false;
    }
    return c.role != ManagedOutputRole::stage || openStage(p);
  };

  if (c.assignedBefore) {
    ASSERT_TRUE(put(*target)) << "the stage's toggle did not open it";
  }
  ASSERT_TRUE(goLive(p)) << "the slide did not go live";
  if (!c.assignedBefore) {
    // Live on the other display first, then moved; else assigned now.
    if (elsewhere) {
      ASSERT_TRUE(put(*elsewhere)) << "the stage's toggle did not open it";
      if (!straightBack) {
        ASSERT_TRUE(test::waitUntil([&] { return outputOn(p, elsewhere, c.role) != nullptr; }, 20s));
      }
    }
    ASSERT_TRUE(put(*target)) << "the stage's toggle did not open it";
  }
  QWindow* output = nullptr;
  const auto windows = [&] {
    std::string all;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
      if (!w->isVisible()) continue;
      const QRect g = w->geometry();
      all += w->title().toStdString() + " on " + displayIdOf(*w->screen()).toStdString() + " " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
             std::to_string(g.width()) + "x" + std::to_string(g.height()) + "; ";
    }
    return all;
  };
  ASSERT_TRUE(test::waitUntil([&] { return (output = outputOn(p, target, c.role)) != nullptr; }, 20s))
      << "the output did not open on " << target->name().toStdString() << ": " << windows();

  // The output must have drawn before what the screen shows says anything.
  if (output->title() == u"Tivro Vovazovor") {
    ASSERT_TRUE(test::waitUntil([&] { return output->property("tivroFramesPresented").toULongLong() > 0; }, 20s))
        << "the engine presented no frame";
  }
  const auto outputShown = [&] {
    if (c.role == ManagedOutputRole::stage) return showsTheStage(p, *output, *target);
    return showsTheSlide(onScreen(*target, output->geometry()));
  };
  const auto controlsBack = [&] {
    return (!c.onTheControls || controlsAbove(p, *output)) && controlsInFront(p, *controls);
  };
  if (c.role == ManagedOutputRole::stage && c.onTheControls && c.assignedBefore && other && !anotherXScreen) {
    // Go Live opened the audience on its own monitor after the stage: it is on screen before the
    // operator switches windows.
    ASSERT_TRUE(test::waitUntil([&] { return outputOn(p, other, ManagedOutputRole::audience) != nullptr; }, 20s))
        << "the audience did not open: " << windows();
  }
  if (c.onTheControls) {
    // It opened behind the controls, which keep the keys.
    EXPECT_TRUE(test::waitUntil(controlsBack, 10s))
        << "the output opened over the controls: stacked above " << !controlsAbove(p, *output) << ", drawn over "
        << !controlsInFront(p, *controls) << " flags " << std::hex << int(output->flags()) << " main on "
        << p.window()->windowHandle()->screen()->name().toStdString() << " output on " << output->screen()->name().toStdString()
        << " " << windows();
    EXPECT_TRUE(test::waitUntil([&] { return p.window()->isActiveWindow(); })) << "the controls lost the keys";
    // The window manager's switch brings the output forward, showing the slide.
    p.input.switchWindow();
  }
  const bool shown = test::waitUntil(outputShown, 20s);
  p.shot(QString::fromLatin1(c.name) + QStringLiteral("-output"));
  EXPECT_TRUE(shown) << "the output does not show the live slide";

  if (c.onTheControls) {
    // And the same switch brings the controls back.
    p.input.switchWindow();
    EXPECT_TRUE(test::waitUntil(controlsBack, 10s)) << "Alt+Tab did not bring the controls back";
  }
  EXPECT_TRUE(aClickLands(p)) << "a click did not reach the controls";

  if (c.onTheControls) {
    p.input.switchWindow();
    EXPECT_TRUE(test::waitUntil([&] { return !controlsAbove(p, *output) && outputShown(); }, 10s))
        << "Alt+Tab did not bring the output forward again";
  }
  p.key(QStringLiteral("ctrl+alt+c"));
  EXPECT_TRUE(test::waitUntil(controlsBack, 10s)) << "the key did not bring the controls back";
  EXPECT_TRUE(aClickLands(p)) << "a click did not reach the controls after the key";
  p.shot(QString::fromLatin1(c.name) + QStringLiteral("-controls"));
  if (!c.onTheControls) {
    EXPECT_TRUE(outputOn(p, target, c.role) && !outputOn(p, controls, c.role))
        << "the output left the display last chosen: " << windows();
  }
  if (!c.onTheControls && isEngineWindow(*output)) {
    // On a display of its own, back from beside the controls or not, the engine's window has the
    // flags it is made with: a tool window kept above every other, as the window manager sees it.
    const Qt::WindowFlags made = Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint |
                                 Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;
    EXPECT_EQ(int(output->flags()), int(made));
    const XLook look = xLookOf(*output);
    EXPECT_TRUE(look.type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY")))
        << look.type.join(u' ').toStdString();
    EXPECT_TRUE(look.state.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << look.state.join(u' ').toStdString();
    EXPECT_TRUE(look.transient);
  }
}

struct Layout {
  const char* name;
  test::ScreenLayout layout;
};

TEST(OperatorInput, OutputsBesideTheControls) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  const Layout layouts[] = {
      {"one-display", {test::singleScreen(), {}, true}},
      {"two-monitors",
       {{"-screen", "0", "3840x1080x24", "+extension", "GLX", "+extension", "RANDR", "-noreset"},
        {{"--setmonitor", "OPERATOR", "1920/508x1080/286+0+0", "screen"},
         {"--setmonitor", "AUDIENCE", "1920/508x1080/286+1920+0", "none"},
         {"--output", "screen", "--primary"}},
        true}},
      {"two-screens",
       {{"-screen", "0", "1920x1080x24", "-screen", "1", "1920x1080x24", "+extension", "GLX", "+extension", "RANDR",
         "-noreset"},
        {},
        true}},
  };
  for (const Layout& layout : layouts) {
    for (const OutputCase& c : kCases) {
      // One display has no other.
      if (!c.onTheControls && QLatin1String(layout.name) == QLatin1String("one-display")) continue;
      // A row alone, to run it again and again: TIVRO_OUTPUT_ROWS=two-screens/stage-on-the-controls-after.
      const std::string row = std::string(layout.name) + "/" + c.name;
      if (const QByteArray only = qgetenv("TIVRO_OUTPUT_ROWS"); !only.isEmpty() && !row.starts_with(only.toStdString())) {
        continue;
      }
      SCOPED_TRACE(row);
      QTemporaryDir data;
      qputenv(kDataDir, data.path().toLocal8Bit());
      qputenv(kCaseVariable, c.name);
      test::runOnVirtualScreen(layout.layout, QStringLiteral("OperatorRoad.AnOutputShowsTheSlideAndGivesBackTheControls"),
                               QStringLiteral("outputs_beside_the_controls/") + QLatin1String(layout.name));
    }
  }
}

}  // namespace
}  // namespace tivro::road
