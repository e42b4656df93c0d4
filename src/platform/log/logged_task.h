#pragma once
// Work a view starts and nobody awaits: a failure is logged under `event`, never thrown into the
// event loop. The task runs to its end on its own.
#include <QString>
#include <qcoro/qcorotask.h>

#include "platform/log/log.h"

namespace tivro {

QCoro::Task<> runLogged(QCoro::Task<> task, QString event, LogFields fields = {});

}  // namespace tivro
