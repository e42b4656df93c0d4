#pragma once
// What the desktop asks of the program's look, where Qt 6.4 has no query for it: a dark colour
// scheme and reduced motion. The freedesktop settings portal answers over D-Bus; without a
// portal, GNOME's interface settings are read with gsettings; without either, the palette Qt
// was given decides dark and motion stays on. TIVRO_APPEARANCE=dark|light and
// TIVRO_REDUCE_MOTION=1|0 override the desktop. A change on the desktop while the program runs
// is announced by `changed`.
//
// The desktop is asked without waiting: the portal's four reads go out at once, gsettings runs
// as one child process, and until the answers are in, the palette and the overrides decide.
// `answered` tells when they are in (a portal that never answers is given up after its time-out).
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class QDBusMessage;
class QDBusVariant;
class QProcess;

namespace tivro {

// What the desktop says; none where it says nothing.
struct DesktopLook {
  std::optional<bool> dark;
  std::optional<bool> reduceMotion;
  bool operator==(const DesktopLook&) const = default;
};

// The portal's org.freedesktop.appearance values: color-scheme 1 dark, 2 light, 0 no
// preference; reduced-motion 1 reduced, 0 not.
std::optional<bool> portalColorSchemeIsDark(uint value);
std::optional<bool> portalReducedMotion(uint value);
// GNOME's org.gnome.desktop.interface values as gsettings prints them: color-scheme
// 'prefer-dark' or 'prefer-light' ('default' says nothing); enable-animations true or false.
std::optional<bool> gnomeColorSchemeIsDark(const QString& value);
std::optional<bool> gnomeReduceMotion(const QString& enableAnimations);

// Thread affinity: the UI thread.
class DesktopPreferences : public QObject {
  Q_OBJECT
 public:
  struct Options {
    bool usePortal = true;
    bool useGsettings = true;
    int portalTimeoutMs = 500;
  };

  // The process's own, made on first use (an application object must exist); making it early
  // gives the desktop time to answer before the first window shows.
  static DesktopPreferences& instance();

  explicit DesktopPreferences(Options options, QObject* parent = nullptr);
  ~DesktopPreferences() override;

  // With the overrides and the palette fallback applied.
  bool prefersDark() const;
  bool reducedMotion() const;
  // What the desktop itself said, before the overrides.
  DesktopLook look() const { return look_; }
  // "portal", "gsettings" or "none"; "none" also until the desktop has answered.
  QString source() const { return source_; }
  // The desktop has answered, or it is known that it says nothing.
  bool hasAnswered() const { return answered_; }
  // Completes once the desktop has answered, or after `limit`, whichever comes first.
  QCoro::Task<> answer(std::chrono::milliseconds limit);

 signals:
  void changed();
  void answered();

 private slots:
  void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  void readPortal(int timeoutMs);
  void portalRead(const QString& group, const QString& key, const QDBusMessage& reply);
  void portalDone();
  void readGsettings();
  void gsettingsDone();
  void finish(const QString& source);
  void watchGsettings();
  void readGsettingsAgain();
  void gsettingsAgainDone();
  void startGsettingsListing(const QString& tool, QProcess*& slot, void (DesktopPreferences::*done)());
  bool takeGsettingsListing(QProcess& reader);
  void gsettingsLine(const QString& line);
  // One setting of either namespace, as the portal or gsettings gives it.
  void take(const QString& group, const QString& key, const QVariant& value);

  std::optional<bool> appearanceDark_, appearanceReduce_, gnomeDark_, gnomeReduce_;
  DesktopLook look_;
  QString source_ = QStringLiteral("none");
  Options options_;
  bool answered_ = false;
  int portalPending_ = 0;
  bool portalPresent_ = false;
  QProcess* reader_ = nullptr;
  QProcess* monitor_ = nullptr;
  QProcess* rereader_ = nullptr;
  QByteArray monitorBuffer_;
};

bool desktopPrefersDarkAppearance();
bool desktopAsksReducedMotion();

}  // namespace tivro
