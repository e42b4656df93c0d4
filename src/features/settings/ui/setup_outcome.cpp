#include "features/settings/ui/setup_outcome.h"

#include "platform/log/log.h"
#include "shared/utils/error_words.h"

#include <QPointer>
#include <QWidget>

namespace tivro {
namespace {

void reportFailure(ProviderContainer& container, const QString& text) {
  // MESSAGE BAR CALL SITE: the window's message bar is not on main yet. Once it lands, `text`
  // goes to the bar here as an error; until then the failure is only logged.
  (void)container;
  (void)text;
}

QCoro::Task<> runChange(QPointer<QWidget> page, ProviderContainer* container, QCoro::Task<> change,
                        QString failure) {
  try {
    co_await std::move(change);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    logError(u"settings.changeFailed", error, {{"message", failure}});
    if (page) reportFailure(*container, setupFailureText(failure, error));
  }
}

}  // namespace

QString setupFailureText(const QString& failure, const std::exception_ptr& error) {
  const QString words = errorInWords(error, QString());
  return words.isEmpty() ? failure : failure + QLatin1Char(' ') + words;
}

void runSetupChange(QWidget* page, ProviderContainer& container, QCoro::Task<> change, QString failure) {
  runChange(QPointer<QWidget>(page), &container, std::move(change), std::move(failure));
}

}  // namespace tivro
