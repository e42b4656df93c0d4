// Runs the stand-in account service by hand: prints its address, every code it mails and every
// token it hands out (to look for them in the program's files afterwards).
//   tivro-fake-account &   then   TIVRO_ACCOUNT_BASE_URL=<address> tivro
#include <QCoreApplication>
#include <cstdio>

#include "support/account_fake/fake_account_service.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  tivro::test::FakeAccountService service;
  if (!service.start()) {
    std::fprintf(stderr, "could not listen on 127.0.0.1\n");
    return 1;
  }
  service.onCodeMailed = [](const QString& email, const QString& code) {
    std::printf("code for %s: %s\n", qPrintable(email), qPrintable(code));
    std::fflush(stdout);
  };
  service.onTokensIssued = [](const QString& email, const QString& access, const QString& refresh) {
    std::printf("tokens for %s: %s %s\n", qPrintable(email), qPrintable(access), qPrintable(refresh));
    std::fflush(stdout);
  };
  std::printf("%s\n", qPrintable(service.baseUrl().toString()));
  std::fflush(stdout);
  return app.exec();
}
