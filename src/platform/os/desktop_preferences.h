#pragma once
// What the desktop asks of the program's look, where Qt 6.4 has no query for it: a dark colour
// scheme and reduced motion. The freedesktop settings portal answers over D-Bus; without a
// portal, GNOME's interface settings are read with gsettings; without either, the palette Qt
// was given decides dark and motion stays on. TIVRO_APPEARANCE=dark|light and
// TIVRO_REDUCE_MOTION=1|0 override the desktop. A change on the desktop while the program runs
// is announced by `changed`.
#include <QObject>
#include <QString>
#include <optional>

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

  // The process's own, made on first use (an application object must exist).
  static DesktopPreferences& instance();

  explicit DesktopPreferences(Options options, QObject* parent = nullptr);
  ~DesktopPreferences() override;

  // With the overrides and the palette fallback applied.
  bool prefersDark() const;
  bool reducedMotion() const;
  // What the desktop itself said, before the overrides.
  DesktopLook look() const { return look_; }
  // "portal", "gsettings" or "none".
  QString source() const { return source_; }

 signals:
  void changed();

 private slots:
  void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  bool readPortal(int timeoutMs);
  bool readGsettings();
  void watchGsettings();
  void gsettingsLine(const QString& line);
  // One setting of either namespace, as the portal or gsettings gives it.
  void take(const QString& group, const QString& key, const QVariant& value);

  std::optional<bool> appearanceDark_, appearanceReduce_, gnomeDark_, gnomeReduce_;
  DesktopLook look_;
  QString source_ = QStringLiteral("none");
  QProcess* monitor_ = nullptr;
  QByteArray monitorBuffer_;
};

bool desktopPrefersDarkAppearance();
bool desktopAsksReducedMotion();

}  // namespace tivro
