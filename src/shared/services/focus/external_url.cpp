/*
 * Checks an address and hands it to a launcher as a coroutine; a refusal or an exception ends in a
 * warning that carries the scheme but not the address. The opener's provider watches the
 * launcher's provider, so replacing the launcher there changes what the opener runs.
 */
#include "shared/services/focus/external_url.h"

#include "platform/log/log.h"

#include <QProcess>
#include <QUrl>
#include <qcoro/qcoroprocess.h>

#include <memory>

namespace tivro {

QCoro::Task<> runProgramAndWait(QString program, QStringList arguments) {
  auto process = std::make_unique<QProcess>();
  process->setProgram(program);
  process->setArguments(arguments);
  // A program that does not start ends the task here without an exception, so openExternalUrl logs
  // nothing for it.
  if (!co_await qCoro(*process).start()) co_return;
  // The process object lives in the coroutine frame and so outlasts both waits; this one ends
  // after 30 seconds at the latest.
  co_await qCoro(*process).waitForFinished(std::chrono::seconds(30));
}

QCoro::Task<> openExternalUrl(ProgramLauncher launcher, QString address) {
  const QUrl url(address.trimmed());
  const QString scheme = url.scheme().toLower();
  const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
  // Anything else (file:, a bare word, a desktop file) would make the launcher run or open local things.
  if (!url.isValid() || !web || url.host().isEmpty()) {
    const LogFields fields{{QStringLiteral("scheme"), scheme}};
    logWarning(QStringLiteral("externalUrl.refused"), fields);
    co_return;
  }
  try {
    const QString program = QStringLiteral("xdg-open");
    const QStringList arguments{url.toString(QUrl::FullyEncoded)};
    // An empty std::function would throw when called; with this test an empty launcher means
    // nothing happens.
    if (launcher) {
      auto launched = launcher(program, arguments);
      co_await std::move(launched);
    }
  } catch (...) {
    const LogFields fields{{QStringLiteral("scheme"), scheme}};
    logWarning(QStringLiteral("externalUrl.failed"), fields);
  }
}

const Provider<ProgramLauncher> programLauncherProvider(
    [](Ref&) { return ProgramLauncher(&runProgramAndWait); }, {.name = "programLauncher"});

const Provider<ExternalUrlOpener> openExternalUrlProvider(
    [](Ref& ref) {
      ProgramLauncher launcher = ref.watch(programLauncherProvider);
      return ExternalUrlOpener([launcher](QString address) { return openExternalUrl(launcher, std::move(address)); });
    },
    {.name = "openExternalUrl"});

}  // namespace tivro
