#pragma once
// The maker's service as this build knows it: the check-in address and the download page, both
// fixed when the program is built (empty in a default build, which leaves both checks off).
#include <QString>
#include <QUrl>

namespace tivro {

// The check-in endpoint's full address, trimmed; empty when the build sets none.
QString serviceAddressSetting();
// The download page; empty when the build sets none.
QString downloadPageSetting();

// Addresses the checks talk to: https anywhere, plain http only to this machine (a fake of the
// service); anything else is never contacted.
bool isServiceAddress(const QUrl& url);

}  // namespace tivro
