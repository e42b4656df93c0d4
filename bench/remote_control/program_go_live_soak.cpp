// The go-live soak on the whole program: the program as the executable starts it (the main
// window, the outputs panel's monitors, the projector's engine window with its render thread,
// the stage window), on a fresh data folder, with a 40-slide presentation open, the audience
// output live on a display of its own and the stage output on another; a phone on loopback steps
// it as go_live_soak_bench does (next slide, go live, the status and the pictures; back to the
// first after the last). The resident memory is printed as it goes; at the end the figures, then the program
// closes. Needs an X display with three monitors and GL, e.g.
//   Xvfb :7 -screen 0 4480x1080x24 +extension GLX +extension RANDR -noreset &
//   xrandr -d :7 --setmonitor CONTROLS 1280/338x800/211+0+0 screen
//   xrandr -d :7 --setmonitor AUDIENCE 1920/508x1080/286+1280+0 none
//   xrandr -d :7 --setmonitor STAGE 1280/338x720/190+3200+0 none
//   xrandr -d :7 --output screen --primary
//   DISPLAY=:7 openbox & DISPLAY=:7 build/relwithdebinfo/bin/program_go_live_soak
// TIVRO_SOAK_STEP_MS (default 2000) and TIVRO_SOAK_MINUTES (default 30) as in the other soak;
// TIVRO_SOAK_PICTURES=1 makes the slides pictures (a 40-page PDF imported) instead of text;
// TIVRO_SOAK_TRANSITION (cut, fade, dissolve, slide-left...) is the presentation's transition;
// TIVRO_SOAK_STAGE=0 leaves the stage output off, TIVRO_SOAK_AUDIENCE=0 both outputs.
// Target: under 5 MB of growth after the first minute. Measured (-O0, load ~20, three monitors
// on Xvfb with Mesa): text, 30 min at 2 s, 900 steps: 320.7 MB at the first minute, 312.5 MB at the
// end (anonymous memory 169.9 -> 170.3 MB); 713 steps at 0.2 s, and a dissolve, as flat; pictures
// (40 PDF pages, 1814 x 1020): the projector kept every page it had shown or prepared and its
// texture (512 MiB of pictures): 206.9 MB at the start, 1,039.3 at the first minute, 1,093.0 at
// two; with its pictures held to 96 MiB beside the scenes shown and next up: 200.6, 647.3 and
// 660.2 (the stage off: the same). With TIVRO_SOAK_STEP_MS=0 a step takes 1.5 s, most of it the
// UI thread in zlib (the remote's two frames encoded as PNG and the pages read for them).
// TIVRO_SOAK_PICTURE_BUDGET_MB sets the process's budget for decoded pictures. Each cache on its
// own (a budget of 100000): 198.3 MB at the start, 682.6 at the first minute, 701.3 at three;
// one budget of 64 MiB over them all: 202.0, 399.0 and 407.4 at three, flat after the first pass
// through the deck (pictures held 63.5 MB: the projector's pinned ones and each painter's latest
// two); another run 182.6, 400.7 and 403.2 at five;
// 96 MiB: 411.7 and 439.4 at 2.5; 160 MiB: 505.0 and 516.3 at three. Of the ~400 MB, ~170 MB
// are mapped files (this -O0 executable, Mesa's LLVM) and ~240 MB anonymous.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "../support/go_live_soak.h"
#include "app/entry/tivro_app.h"
#include "app/entry/tivro_main.h"
#include "features/document_import/state/document_import_providers.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/shell/tivro_right_control_panel.h"
#include "platform/engine/engine_instance.h"
#include "platform/media/picture_memory.h"
#include "platform/os/memory_release.h"
#include "runner/runner.h"

using namespace tivro;

namespace {

// A 40-page PDF, each page a photo-like gradient with its number.
QString fortyPagePdf(const QString& folder) {
  const QString path = folder + QStringLiteral("/forty.pdf");
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QSizeF(320, 180), QPageSize::Millimeter));
  writer.setResolution(150);
  QPainter painter(&writer);
  for (int page = 0; page < 40; ++page) {
    if (page > 0) writer.newPage();
    QImage photo(960, 540, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
      for (int x = 0; x < photo.width(); ++x) line[x] = qRgb((x * 7 + page * 31) & 255, (y * 5 + x) & 255, (page * 13 + y) & 255);
    }
    const QRect area = painter.viewport();
    painter.drawImage(area, photo);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Sans"), 48));
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("Page %1").arg(page + 1));
  }
  return path;
}

// Each awaited task is held by name first, as everywhere in the program: no temporaries live
// across the suspension.
QCoro::Task<std::optional<ContentPresentation>> makePresentation(ProviderContainer& container, QString folder) {
  try {
    if (qEnvironmentVariableIntValue("TIVRO_SOAK_PICTURES") == 1) {
      const std::shared_ptr<DocumentSlideImportService> pdf = container.read(documentSlideImportServiceProvider);
      QCoro::Task<DocumentImportResult> importing = pdf->importDocument({}, {.filePath = fortyPagePdf(folder)});
      const DocumentImportResult result = co_await std::move(importing);
      co_return result.presentation;
    }
    QStringList texts;
    for (int i = 0; i < 40; ++i)
      texts << QStringLiteral("Slide %1: amazing grace how sweet the sound\nthat saved a wretch like me\n"
                              "I once was lost but now am found\nwas blind but now I see")
                   .arg(i + 1);
    const std::shared_ptr<TextDocumentImportService> text = container.read(textDocumentImportServiceProvider);
    QCoro::Task<DocumentImportResult> importing =
        text->importParsedSlides({}, {.filePath = folder + QStringLiteral("/soak.txt")}, texts, QString());
    const DocumentImportResult result = co_await std::move(importing);
    co_return result.presentation;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[soak] no presentation: %s\n", e.what());
    co_return std::nullopt;
  }
}

// The displays as the outputs panel lists them, left to right.
std::vector<OutputDisplayInfo> displaysLeftToRight(ProviderContainer& container) {
  const QList<OutputDisplayInfo> found = container.read(outputManagementProvider).discoveredDisplays;
  std::vector<OutputDisplayInfo> displays(found.begin(), found.end());
  std::sort(displays.begin(), displays.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
  return displays;
}

QCoro::Task<bool> setUpShow(TivroApp* app, QString folder) {
  ProviderContainer& container = app->container();
  QCoro::Task<std::optional<ContentPresentation>> making = makePresentation(container, folder);
  const std::optional<ContentPresentation> made = co_await std::move(making);
  if (!made) co_return false;
  container.read(serviceWorkflowProvider.controller())
      .openPresentation(std::nullopt, std::nullopt,
                        PresentationRef{.id = made->id, .deckId = made->deckId, .title = made->title,
                                        .kind = PresentationKind::presentation,
                                        .transition = PresentationTransition::fromPersistence(
                                            qEnvironmentVariable("TIVRO_SOAK_TRANSITION", QStringLiteral("cut")), std::nullopt)});
  auto& displays = container.read(displaySettingsProvider.controller());
  QCoro::Task<> refreshing = displays.refreshDisplays();
  co_await std::move(refreshing);
  // The controls on the first monitor, the audience on the second, the stage on the third.
  const std::vector<OutputDisplayInfo> monitors = displaysLeftToRight(container);
  if (monitors.size() < 3) {
    std::fprintf(stderr, "[soak] %d displays; three are needed\n", int(monitors.size()));
    co_return false;
  }
  for (const OutputDisplayInfo& display : monitors)
    std::fprintf(stderr, "[soak] display %s at %.0f,%.0f %.0fx%.0f\n", qPrintable(display.screenName), display.x, display.y,
                 display.width, display.height);
  // The window stands on the controls' monitor, where its monitors of the outputs are seen.
  QWidget* window = app->window();
  window->showNormal();
  window->setGeometry(QRect(int(monitors[0].x), int(monitors[0].y), int(monitors[0].width), int(monitors[0].height)));
  window->showMaximized();
  const bool audienceOn = qEnvironmentVariable("TIVRO_SOAK_AUDIENCE") != u"0",
             stageOn = audienceOn && qEnvironmentVariable("TIVRO_SOAK_STAGE") != u"0";
  if (audienceOn) {
    QCoro::Task<> assigning = displays.assignDisplay(ManagedOutputRole::audience, monitors[1]);
    co_await std::move(assigning);
  }
  if (stageOn) {
    QCoro::Task<> assigning = displays.assignDisplay(ManagedOutputRole::stage, monitors[2]);
    co_await std::move(assigning);
    container.read(outputManagementProvider.controller()).setOutputEnabled(ManagedOutputRole::stage, true);
    // The stage opens at the operator's toggle in the outputs panel.
    ShellOutputCoordinator* outputs = app->findChild<TivroRightControlPanel*>()->coordinator();
    if (!outputs->isOutputActive(ShellOutputRole::stage)) {
      QCoro::Task<> toggling = outputs->toggleOutputWindow(ShellOutputRole::stage);
      co_await std::move(toggling);
    }
  }
  QCoro::Task<> switching = container.read(remoteControlHostProvider.controller()).setEnabled(true);
  co_await std::move(switching);
  co_return container.read(remoteControlHostProvider).port.has_value();
}

QCoro::Task<> runSoak(QPointer<TivroApp> app, QString folder) {
  QCoro::Task<bool> settingUp = setUpShow(app, folder);
  if (!co_await std::move(settingUp)) {
    std::fprintf(stderr, "[soak] the show did not start\n");
    QApplication::exit(1);
    co_return;
  }
  const bench::SoakFigures figures = bench::soakGoLive(app->container());
  if (!figures.connected) std::fprintf(stderr, "[soak] the phone did not connect\n");
  std::printf("start_mb=%.1f first_minute_mb=%.1f end_mb=%.1f growth_after_first_minute_mb=%.1f steps=%d failed_requests=%d\n",
              figures.startMb, figures.firstMinuteMb, figures.endMb, figures.endMb - figures.firstMinuteMb, figures.steps,
              figures.failedRequests);
  std::fflush(stdout);
  if (app) app->window()->close();
}

}  // namespace

int main(int argc, char** argv) {
  releaseLargeBlocksWhenFreed();  // as the program does
  // TIVRO_SOAK_PICTURE_BUDGET_MB: the process's budget for decoded pictures in MiB (a large one
  // leaves each cache its own limit alone, as before there was one budget over them all).
  if (qEnvironmentVariableIsSet("TIVRO_SOAK_PICTURE_BUDGET_MB"))
    PictureMemory::process().setBudget(qEnvironmentVariable("TIVRO_SOAK_PICTURE_BUDGET_MB").toLongLong() << 20);
  QTemporaryDir data;
  qputenv("TIVRO_DATA_DIR", data.path().toLocal8Bit());
  const QString folder = data.path();
  return runner::runTivro(argc, argv, [folder, started = std::make_shared<bool>(false)](EngineInstance& engine) {
    tivroMain(engine);
    // The first engine is the main window's.
    if (std::exchange(*started, true)) return;
    auto* poll = new QTimer(engine.rootView());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, root = engine.rootView(), folder] {
      // Once the shell is built and shown with its outputs panel.
      auto* app = root->findChild<TivroApp*>();
      auto* panel = app ? app->findChild<TivroRightControlPanel*>() : nullptr;
      if (!panel || !panel->coordinator() || !app->window()->isVisible() || !app->window()->isActiveWindow()) return;
      poll->stop();
      poll->deleteLater();
      runSoak(app, folder);
    });
    poll->start(100);
  });
}
