// Runs the stand-in account service by hand: prints its address, every code it mails and every
// token it hands out (to look for them in the program's files afterwards).
//   tivro-fake-account [--port N] [--limit BYTES] [--keep DIR]
//                      [--account EMAIL PASSWORD ORGANIZATION [NAME]]... &
//   then   TIVRO_ACCOUNT_BASE_URL=<address> tivro
// A seeded account is confirmed and verified and belongs to that organization. --port listens on
// that port (else any free one), --limit sets the storage limit. --keep keeps the blobs and the
// seeded accounts' snapshots in DIR and loads them at start, so a church backed up in an earlier
// trial already has a backup. Lines on standard input: "down" pulls the network (nothing listens,
// open connections drop), "up" listens again on the same port with everything kept, "limit BYTES"
// sets the storage limit, "slow BYTES MS [COUNT]" makes the next COUNT uploads (1 if not given)
// read BYTES every MS milliseconds, "pause HASH BYTES" makes the next download of blob HASH send
// BYTES and then nothing, "clear" drops the faults still queued.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>
#include <unistd.h>

#include "support/account_fake/fake_account_service.h"

namespace {

using Json = nlohmann::ordered_json;
using tivro::test::FakeAccountService;

bool isBlobName(const QString& name) {
  static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
  return hex.match(name).hasMatch();
}

// DIR/blobs/<hash> holds the bytes, DIR/backup.json the kinds and each church's snapshots,
// under one seeded e-mail of that church.
bool load(FakeAccountService& service, const QString& dir, const QStringList& churches) {
  QFile file(dir + QStringLiteral("/backup.json"));
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) return false;
  const Json kept = Json::parse(file.readAll().toStdString(), nullptr, false);
  if (!kept.is_object()) return false;
  const Json blobs = kept.value("blobs", Json::object()), snapshots = kept.value("snapshots", Json::object());
  for (const auto& [hash, kind] : blobs.items()) {
    QFile blob(dir + QStringLiteral("/blobs/") + QString::fromStdString(hash));
    if (!blob.open(QIODevice::ReadOnly)) return false;
    service.putBlob(blob.readAll(), QString::fromStdString(kind.get<std::string>()));
  }
  for (const QString& email : churches)
    for (const Json& detail : snapshots.value(email.toStdString(), Json::array()))
      service.addSnapshot(email, detail);
  return true;
}

void save(const FakeAccountService& service, const QString& dir, const QStringList& churches) {
  QDir().mkpath(dir + QStringLiteral("/blobs"));
  Json kept = {{"blobs", Json::object()}, {"snapshots", Json::object()}};
  for (const QString& name : QDir(service.blobFolder()).entryList(QDir::Files)) {
    const auto blob = service.blob(name);
    if (!isBlobName(name) || !blob) continue;
    const QString target = dir + QStringLiteral("/blobs/") + name;
    if (!QFile::exists(target)) QFile::copy(QDir(service.blobFolder()).filePath(name), target);
    kept["blobs"][name.toStdString()] = blob->kind.toStdString();
  }
  for (const QString& email : churches) {
    Json list = Json::array();
    for (const Json& detail : service.snapshotsOf(email)) list.push_back(detail);
    kept["snapshots"][email.toStdString()] = list;
  }
  QSaveFile file(dir + QStringLiteral("/backup.json"));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QByteArray::fromStdString(kept.dump(2)));
  if (!file.commit()) std::fprintf(stderr, "could not keep the backup in %s\n", qPrintable(dir));
}

int usage() {
  std::fprintf(stderr,
               "usage: tivro-fake-account [--port N] [--limit BYTES] [--keep DIR]"
               " [--account EMAIL PASSWORD ORGANIZATION [NAME]]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  FakeAccountService service;
  const QStringList args = app.arguments();
  quint16 port = 0;
  QString keep;
  QStringList churches;  // the first seeded e-mail of each organization
  for (qsizetype i = 1; i < args.size(); ++i) {
    bool ok = true;
    if (args[i] == u"--port" && i + 1 < args.size()) {
      port = args[++i].toUShort(&ok);
    } else if (args[i] == u"--limit" && i + 1 < args.size()) {
      service.storageLimitBytes = args[++i].toLongLong(&ok);
      ok = ok && service.storageLimitBytes >= 0;
    } else if (args[i] == u"--keep" && i + 1 < args.size()) {
      keep = QDir(args[++i]).absolutePath();
    } else if (args[i] == u"--account" && i + 3 < args.size()) {
      tivro::test::FakeAccount account;
      account.email = args[i + 1];
      account.password = args[i + 2];
      account.organizationId = args[i + 3];
      i += 3;
      if (i + 1 < args.size() && !args[i + 1].startsWith(u"--")) account.displayName = args[++i];
      account.userId = QStringLiteral("user-") + account.email.section(u'@', 0, 0);
      account.confirmed = true;
      account.emailVerified = true;
      const bool churchSeen = std::any_of(churches.begin(), churches.end(), [&](const QString& email) {
        return service.account(email)->organizationId == account.organizationId;
      });
      if (!churchSeen) churches.append(account.email);
      service.addAccount(account);
    } else {
      ok = false;
    }
    if (!ok) return usage();
  }
  if (!keep.isEmpty()) {
    if (!load(service, keep, churches)) {
      std::fprintf(stderr, "could not read the backup kept in %s\n", qPrintable(keep));
      return 1;
    }
    service.onBackupChanged = [&service, keep, churches] { save(service, keep, churches); };
  }
  if (!service.start(port)) {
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
      const QList<QByteArray> words = pending.left(end).simplified().split(' ');
      const QByteArray& command = words.value(0);
      if (command == "down") service.goDown();
      if (command == "up" && !service.goUp()) std::fprintf(stderr, "could not listen again\n");
      if (command == "limit" && words.size() == 2) service.storageLimitBytes = words[1].toLongLong();
      if (command == "slow" && words.size() >= 3)
        for (int k = 0; k < std::max(1, words.value(3, "1").toInt()); ++k)
          service.blobFaultOnce(tivro::test::BlobFault::slowReading, words[1].toLongLong(), words[2].toInt());
      if (command == "pause" && words.size() == 3)
        service.downloadFaultOnce(QString::fromLatin1(words[1]), tivro::test::BlobFault::pauseMidBody, words[2].toLongLong());
      if (command == "clear") service.clearBlobFaults();
      std::printf("%s, limit %lld\n", service.listening() ? "up" : "down", static_cast<long long>(service.storageLimitBytes));
      std::fflush(stdout);
    }
  });
  std::printf("%s\n", qPrintable(service.baseUrl().toString()));
  std::fflush(stdout);
  return app.exec();
}
