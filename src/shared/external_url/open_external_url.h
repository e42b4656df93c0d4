#pragma once
// Opens a web address in the system's default browser. Only http and https addresses are
// handed on; anything else is dropped, and every failure is ignored.
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "platform/state/state.h"

namespace tivro {

using OpenExternalUrl = std::function<QCoro::Task<>(QString address)>;

// True for an absolute http or https address with a host.
bool isOpenableWebAddress(const QString& address);
QCoro::Task<> openExternalUrl(QString address);

inline const auto openExternalUrlProvider = Provider<OpenExternalUrl>(
    [](Ref&) -> OpenExternalUrl { return openExternalUrl; }, {.name = "openExternalUrl"});

}  // namespace tivro
