#pragma once
// Opens a web address in the desktop's browser: "xdg-open" with the address as its own
// argument, never through a shell, and only for http and https addresses. It waits for the
// launcher and never reports a failure: a browser that does not open is no error of ours.
#include "platform/state/state.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

namespace tivro {

// Starts a program with its arguments and completes when it ended; failures may throw.
using ProgramLauncher = std::function<QCoro::Task<>(QString program, QStringList arguments)>;
QCoro::Task<> runProgramAndWait(QString program, QStringList arguments);

extern const Provider<ProgramLauncher> programLauncherProvider;

using ExternalUrlOpener = std::function<QCoro::Task<>(QString address)>;
QCoro::Task<> openExternalUrl(ProgramLauncher launcher, QString address);

extern const Provider<ExternalUrlOpener> openExternalUrlProvider;

}  // namespace tivro
