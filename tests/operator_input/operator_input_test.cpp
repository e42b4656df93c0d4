// The outer tests: a display with a window manager per road, each road run in a child process.
#include <QTemporaryDir>

#include "operator_road.h"

namespace tivro::road {
namespace {

// The folder travels to the child process in the environment, where dataDirForChild reads it back.
// The road's name is joined to "OperatorRoad." to select one test, so it must match that test's
// name exactly.
void runRoad(const char* road, const QString& dataDir) {
  qputenv(kDataDir, dataDir.toLocal8Bit());
  test::runOnVirtualScreen({test::singleScreen(), {}, true}, QStringLiteral("OperatorRoad.") + QLatin1String(road),
                           QStringLiteral("operator_input"));
}

TEST(OperatorInput, Roads) {
  // The child runs the tests inside the virtual screen, so this skip keeps the outer tests from
  // starting further displays there.
  if (test::insideVirtualScreen()) GTEST_SKIP();
  for (const char* road : {"ShowKeysAfterClickingATileOrTheGrid", "LongDeckScrollClickAndStepPastTheBuiltRows",
                           "TextFieldsTakeClicksOnTheFirstStartAndAfterAFileDialog",
                           "StageEditorKeysAfterAnInspectorFieldAndAfterDone", "LeavingFullScreenKeepsTheWindowMaximised",
                           "DoubleClickOnTheSlideEditorsDone", "SlideEditorKeysAfterAPictureFromTheFileDialog",
                           "SearchKeyFromTheScriptureRailsFilter", "TogglePanelAndFocusPanel", "OverlaysAndFormsKeepEveryTypedKey", "AccountFormsKeepEveryTypedKey",
                           "SongFormsKeepEveryTypedKeyThroughTab", "SlideEditorFormsKeepEveryTypedKey",
                           "StageEditorFormsKeepEveryTypedKey",
                           "EditorsKeepTheLettersAndClearKeysFromTheShow"}) {
    // A new folder for each road, so settings and decks saved by one cannot change the next. It is
    // removed at the end of the turn.
    QTemporaryDir data;
    SCOPED_TRACE(road);
    runRoad(road, data.path());
  }
}

TEST(OperatorInput, MainWindowKeepsOffTheAudiencesMonitor) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  QTemporaryDir data;
  qputenv(kDataDir, data.path().toLocal8Bit());
  // One screen 3840 pixels wide is divided into two monitors of 1920: the operator's starts at x =
  // 0 and the audience's at x = 1920.
  const test::ScreenLayout monitors{
      {"-screen", "0", "3840x1080x24", "+extension", "GLX", "+extension", "RANDR", "-noreset"},
      {{"--setmonitor", "OPERATOR", "1920/508x1080/286+0+0", "screen"},
       {"--setmonitor", "AUDIENCE", "1920/508x1080/286+1920+0", "none"},
       {"--output", "screen", "--primary"}},
      true};
  test::runOnVirtualScreen(monitors, QStringLiteral("OperatorRoad.AssignTheAudienceToTheSecondMonitor"),
                           QStringLiteral("operator_input"));
  // Uses the same data folder as the run before, so it starts from what that road saved. The order
  // matters.
  test::runOnVirtualScreen(monitors, QStringLiteral("OperatorRoad.TheControlsOpenOffTheAudienceAndComeBackOverAnOutput"),
                           QStringLiteral("operator_input"));
}

TEST(OperatorInput, LongPastes) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  QTemporaryDir data;
  runRoad("TextPastedByTheHundredKilobytesLeavesTheEditorAnsweringAndIsKeptWhole", data.path());
}

TEST(OperatorInput, SetupReopens) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  // Both roads share this folder: the second has to start on the state the first left behind.
  QTemporaryDir data;
  runRoad("LeaveOnSetup", data.path());
  runRoad("SearchSettingsOnAStartThatReopensOnSetup", data.path());
}

}  // namespace
}  // namespace tivro::road
