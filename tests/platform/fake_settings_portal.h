#pragma once
// A stand-in for the desktop's settings portal on the session bus: answers Read from a table
// and announces changes, as xdg-desktop-portal does.
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <QThread>

namespace tivro::test {

class FakeSettingsPortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
 public:
  QHash<QString, QVariant> values;  // "group key" to value

 public slots:
  QDBusVariant Read(const QString& group, const QString& key) {
    const auto found = values.constFind(group + u' ' + key);
    if (found == values.cend()) {
      sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Requested setting not found"));
      return {};
    }
    // Read wraps the value in a second variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
  }
  void change(const QString& group, const QString& key, const QVariant& value) {
    values.insert(group + u' ' + key, value);
    emit SettingChanged(group, key, QDBusVariant(value));
  }

 signals:
  void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

// Serves the portal from a thread of its own, so that the program's blocking reads get answers.
class FakePortalHost {
 public:
  explicit FakePortalHost(QHash<QString, QVariant> values) {
    portal_ = new FakeSettingsPortal;
    portal_->values = std::move(values);
    bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal")));
    registered_ = bus_->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal_,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
                  bus_->registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    portal_->moveToThread(&thread_);
    thread_.start();
  }
  ~FakePortalHost() {
    bus_->unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    bus_->unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    QMetaObject::invokeMethod(portal_, &QObject::deleteLater);
    thread_.quit();
    thread_.wait();
    bus_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
  }
  bool registered() const { return registered_; }
  void change(const QString& group, const QString& key, const QVariant& value) {
    QMetaObject::invokeMethod(portal_, [this, group, key, value] { portal_->change(group, key, value); });
  }

 private:
  QThread thread_;
  FakeSettingsPortal* portal_;
  std::unique_ptr<QDBusConnection> bus_;
  bool registered_ = false;
};

}  // namespace tivro::test
