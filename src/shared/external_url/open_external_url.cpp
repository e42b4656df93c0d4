#include "shared/external_url/open_external_url.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/log/log.h"

namespace tivro {

bool isOpenableWebAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

QCoro::Task<> openExternalUrl(QString address) {
  // No shell and no command line: the desktop's URL handler gets the address itself.
  if (!isOpenableWebAddress(address)) co_return;
  if (!QDesktopServices::openUrl(QUrl(address.trimmed(), QUrl::StrictMode))) logWarning(u"externalUrl.openFailed");
}

}  // namespace tivro
