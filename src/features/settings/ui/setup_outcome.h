#pragma once
// How a setup page tells the operator what came of a change it started.
#include "platform/state/provider_container.h"

#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

class QWidget;

namespace tivro {

// Runs a change `page` started and nobody awaits; when it fails, the operator reads `failure`,
// followed by the error's own words when it has some, in the window's message bar. A change
// that ends after its page has gone is only logged.
void runSetupChange(QWidget* page, ProviderContainer& container, QCoro::Task<> change, QString failure);

// The sentence the message bar shows for a failed change.
QString setupFailureText(const QString& failure, const std::exception_ptr& error);

}  // namespace tivro
