// Runs the stand-in account service by hand: prints its address, every code it mails and every
// token it hands out (to look for them in the program's files afterwards).
//   tivro-fake-account [--account EMAIL PASSWORD ORGANIZATION [NAME]]... &
//   then   TIVRO_ACCOUNT_BASE_URL=<address> tivro
// A seeded account is confirmed and verified and belongs to that organization. Lines on standard
// input: "down" pulls the network (nothing listens, open connections drop), "up" listens again
// on the same port with everything kept, "limit BYTES" sets the storage limit.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>
#include <unistd.h>

#include "support/account_fake/fake_account_service.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  tivro::test::FakeAccountService service;
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] != u"--account" || i + 3 >= args.size()) {
      std::fprintf(stderr, "usage: tivro-fake-account [--account EMAIL PASSWORD ORGANIZATION [NAME]]...\n");
      return 2;
    }
    tivro::test::FakeAccount account;
    account.email = args[i + 1];
    account.password = args[i + 2];
    account.organizationId = args[i + 3];
    i += 3;
    if (i + 1 < args.size() && !args[i + 1].startsWith(u"--")) account.displayName = args[++i];
    account.userId = QStringLiteral("user-") + account.email.section(u'@', 0, 0);
    account.confirmed = true;
    account.emailVerified = true;
    service.addAccount(account);
  }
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
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray pending;
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char chunk[256];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) {
      input.setEnabled(false);  // standard input closed: keep serving
      return;
    }
    pending.append(chunk, n);
    for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
      const QByteArray line = pending.left(end).trimmed();
      if (line == "down") service.goDown();
      if (line == "up" && !service.goUp()) std::fprintf(stderr, "could not listen again\n");
      if (line.startsWith("limit ")) service.storageLimitBytes = line.mid(6).trimmed().toLongLong();
      std::printf("%s\n", service.listening() ? "up" : "down");
      std::fflush(stdout);
    }
  });
  std::printf("%s\n", qPrintable(service.baseUrl().toString()));
  std::fflush(stdout);
  return app.exec();
}
