/*
 * Turns the two build-time addresses into trimmed strings and vets a URL before contact: a host is
 * required, https passes, and plain http depends on isInsecureApiUrl.
 */
#include "features/update_check/service_address.h"

#include "features/account/services/account_api_client.h"

namespace tivro {

QString serviceAddressSetting() { return QString::fromUtf8(TIVRO_BUILD_CHECKIN_URL).trimmed(); }

QString downloadPageSetting() { return QString::fromUtf8(TIVRO_BUILD_DOWNLOAD_URL).trimmed(); }

bool isServiceAddress(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == u"https") return true;
  return scheme == u"http" && !isInsecureApiUrl(url);
}

}  // namespace tivro
