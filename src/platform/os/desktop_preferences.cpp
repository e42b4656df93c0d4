/*
 * Gathers the desktop's dark and reduced-motion settings from the portal, or from gsettings when
 * no portal answers, and keeps them current. Both sources feed take(), which merges the values
 * into look_ and emits changed() when the result differs. The first round ends in finish(), which
 * records the source and emits answered(). After that, portal signals or a gsettings monitor
 * process deliver later changes. Everything runs through the event loop, so the getters can be
 * called at any time and use what is known so far.
 */
#include "platform/os/desktop_preferences.h"

#include "platform/os/session_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <sys/prctl.h>
#include <csignal>

namespace tivro {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
// How long after it starts the monitor is taken to be watching.
constexpr int kMonitorSettleMs = 750;
// Both namespaces use this key, with a number in the portal's own and a word in GNOME's, so take()
// has to compare the group as well.
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kReducedMotion = QStringLiteral("reduced-motion");
const QString kEnableAnimations = QStringLiteral("enable-animations");

// The portal's Read wraps the value in one variant more than ReadOne does.
QVariant unwrapped(QVariant value) {
  // Peels until a plain value is left, so a value wrapped once, twice or not at all comes out the
  // same.
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
    value = qvariant_cast<QDBusVariant>(value).variant();
  return value;
}

// Case and surrounding spaces are ignored. A word that is neither `on` nor `off` counts as no
// override, so the desktop's answer still applies.
std::optional<bool> overrideOf(const char* name, const QString& on, const QString& off) {
  const QString value = qEnvironmentVariable(name).trimmed().toLower();
  if (value.isEmpty()) return std::nullopt;
  if (value == on) return true;
  if (value == off) return false;
  return std::nullopt;
}

QString gsettingsTool() { return QStandardPaths::findExecutable(QStringLiteral("gsettings")); }

}  // namespace

std::optional<bool> portalColorSchemeIsDark(uint value) {
  if (value == 1) return true;
  if (value == 2) return false;
  return std::nullopt;
}

// Unlike the colour scheme, 0 is an answer here: it yields false, which take() prefers over
// GNOME's value.
std::optional<bool> portalReducedMotion(uint value) {
  if (value == 1) return true;
  if (value == 0) return false;
  return std::nullopt;
}

std::optional<bool> gnomeColorSchemeIsDark(const QString& value) {
  // gsettings prints the quotes and the portal gives the bare word; with the quotes removed both
  // compare alike.
  const QString v = value.trimmed().remove(QLatin1Char('\''));
  if (v == QLatin1String("prefer-dark")) return true;
  if (v == QLatin1String("prefer-light")) return false;
  return std::nullopt;
}

// The sense is inverted: animations "false" means reduced motion true.
std::optional<bool> gnomeReduceMotion(const QString& enableAnimations) {
  const QString v = enableAnimations.trimmed();
  if (v == QLatin1String("false")) return true;
  if (v == QLatin1String("true")) return false;
  return std::nullopt;
}

DesktopPreferences& DesktopPreferences::instance() {
  static DesktopPreferences* one = new DesktopPreferences(Options{}, QCoreApplication::instance());
  return *one;
}

// With both sources off, or when neither can be asked, finish() runs inside this constructor,
// before a caller can connect to answered(). Callers must therefore check hasAnswered() first, as
// answer() does.
DesktopPreferences::DesktopPreferences(Options options, QObject* parent) : QObject(parent), options_(options) {
  if (options_.usePortal) {
    readPortal(options_.portalTimeoutMs);
  } else if (options_.useGsettings) {
    readGsettings();
  } else {
    finish(QStringLiteral("none"));
  }
}

DesktopPreferences::~DesktopPreferences() {
  for (QProcess* process : {reader_, monitor_, rereader_}) {
    if (!process) continue;
    // Disconnected before the kill, so that the end of the process does not call back into an
    // object being destroyed.
    process->disconnect(this);
    process->kill();
    process->waitForFinished(1000);
  }
}

QCoro::Task<> DesktopPreferences::answer(std::chrono::milliseconds limit) {
  // answered() is emitted once for the first round; waiting for it afterwards would use up the
  // whole limit.
  if (answered_) co_return;
  co_await qCoro(this, &DesktopPreferences::answered, limit);
}

void DesktopPreferences::finish(const QString& source) {
  // Both fields are set before the signal, because its receivers may read them at once.
  source_ = source;
  answered_ = true;
  emit answered();
}

// The override wins, then the desktop's answer, then the palette. The environment is read at each
// call, not cached.
bool DesktopPreferences::prefersDark() const {
  if (const auto forced = overrideOf("TIVRO_APPEARANCE", QStringLiteral("dark"), QStringLiteral("light"))) return *forced;
  if (look_.dark) return *look_.dark;
  // Without a GUI application there is no palette to ask, so the answer is light.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  // Lightness runs from 0 to 255: a window colour of #2d2d2d has 45 and counts as dark, #efefef
  // has 239 and counts as light.
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool DesktopPreferences::reducedMotion() const {
  const QString forced = qEnvironmentVariable("TIVRO_REDUCE_MOTION").trimmed();
  // Any non-empty value other than 0 asks for reduced motion.
  if (!forced.isEmpty()) return forced != QLatin1String("0");
  return look_.reduceMotion.value_or(false);
}

// Each source keeps its own field, so one that withdraws its preference uncovers the other. If the
// portal's color-scheme goes from 1 to 0 while GNOME says 'prefer-dark', appearanceDark_ becomes
// empty and the merged value stays dark through gnomeDark_. Keys of no interest leave everything
// as it was.
void DesktopPreferences::take(const QString& group, const QString& key, const QVariant& value) {
  if (group == kAppearance && key == kColorScheme) {
    appearanceDark_ = portalColorSchemeIsDark(value.toUInt());
  } else if (group == kAppearance && key == kReducedMotion) {
    appearanceReduce_ = portalReducedMotion(value.toUInt());
  } else if (group == kGnomeInterface && key == kColorScheme) {
    gnomeDark_ = gnomeColorSchemeIsDark(value.toString());
  } else if (group == kGnomeInterface && key == kEnableAnimations) {
    // A bool over the portal, the word gsettings prints otherwise.
    gnomeReduce_ = value.userType() == QMetaType::Bool ? std::optional<bool>(!value.toBool())
                                                        : gnomeReduceMotion(value.toString());
  } else {
    return;
  }
  const DesktopLook next{appearanceDark_ ? appearanceDark_ : gnomeDark_,
                         appearanceReduce_ ? appearanceReduce_ : gnomeReduce_};
  // The same setting can arrive from several reads; changed() is emitted only when the merged
  // result differs.
  if (next == look_) return;
  look_ = next;
  emit changed();
}

void DesktopPreferences::readPortal(int timeoutMs) {
  QDBusConnection bus = sessionBusKnown() ? QDBusConnection::sessionBus() : QDBusConnection(QString());
  if (!bus.isConnected()) {
    // portalPresent_ is still false here, so this goes straight on to gsettings or to "none".
    portalDone();
    return;
  }
  for (const auto& [group, key] : {std::pair{kAppearance, kColorScheme}, std::pair{kAppearance, kReducedMotion},
                                   std::pair{kGnomeInterface, kColorScheme}, std::pair{kGnomeInterface, kEnableAnimations}}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("Read"));
    call << group << key;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), this);
    // The replies are delivered by the event loop, after this loop has ended, so the count reaches
    // four before the first one lowers it.
    ++portalPending_;
    // group and key are copied into the lambda, since the list they refer to is gone when the
    // reply comes.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, group = group, key = key](QDBusPendingCallWatcher* w) {
      w->deleteLater();
      portalRead(group, key, w->reply());
      if (--portalPending_ == 0) portalDone();
    });
  }
}

// portalPresent_ is only ever raised, so one answer among the four reads is enough to settle on
// the portal.
void DesktopPreferences::portalRead(const QString& group, const QString& key, const QDBusMessage& reply) {
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
    portalPresent_ = true;
    take(group, key, unwrapped(reply.arguments().first()));
    return;
  }
  // A key the portal does not know still means there is a portal; no answer at all means none.
  if (reply.errorName().startsWith(QLatin1String("org.freedesktop.portal."))) portalPresent_ = true;
}

void DesktopPreferences::portalDone() {
  if (portalPresent_) {
    // The slot is named by a string that is matched at run time: a change to its name or parameter
    // types must be made here too, as the compiler will not notice.
    QDBusConnection::sessionBus().connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"),
                                          this, SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    finish(QStringLiteral("portal"));
  } else if (options_.useGsettings) {
    readGsettings();
  } else {
    finish(QStringLiteral("none"));
  }
}

void DesktopPreferences::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
  // The signal is not limited to the keys read at the start; take() drops the others.
  take(group, key, unwrapped(value.variant()));
}

// One child process for both keys: "org.gnome.desktop.interface color-scheme 'prefer-dark'" a line.
// `slot` holds it while it runs; `done` takes it from there once it ends or cannot start.
void DesktopPreferences::startGsettingsListing(const QString& tool, QProcess*& slot, void (DesktopPreferences::*done)()) {
  slot = new QProcess(this);
  connect(slot, &QProcess::finished, this, done);
  connect(slot, &QProcess::errorOccurred, this, [this, done](QProcess::ProcessError error) {
    // A process that fails to start never emits finished(), so `done` is called from here. Other
    // errors are left to finished(), which follows when the process ends.
    if (error == QProcess::FailedToStart) (this->*done)();
  });
  // A listing that hangs is killed after two seconds; it then ends as a crash and is rejected by
  // takeGsettingsListing(). The process is the timer's context, so nothing happens if it was
  // deleted before.
  QTimer::singleShot(2000, slot, [reader = slot] { reader->kill(); });
  // Runs in the child between fork and exec, so only async-signal-safe calls belong here.
  slot->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  slot->start(tool, {QStringLiteral("list-recursively"), kGnomeInterface});
}

void DesktopPreferences::readGsettings() {
  const QString tool = gsettingsTool();
  if (tool.isEmpty()) {
    finish(QStringLiteral("none"));
    return;
  }
  startGsettingsListing(tool, reader_, &DesktopPreferences::gsettingsDone);
}

void DesktopPreferences::gsettingsDone() {
  // Emptying the slot first makes a second call return at once and keeps the destructor away from
  // a process that is already done.
  QProcess* reader = std::exchange(reader_, nullptr);
  if (!reader) return;
  // Deleted later, not now: this runs inside a signal of that same process.
  reader->deleteLater();
  // The values are taken before finish(), so look_ is filled when answered() goes out.
  if (!takeGsettingsListing(*reader)) {
    finish(QStringLiteral("none"));
    return;
  }
  watchGsettings();
  finish(QStringLiteral("gsettings"));
}

// True when at least one of the two keys was listed, even if its value expresses no preference,
// such as 'default'.
bool DesktopPreferences::takeGsettingsListing(QProcess& reader) {
  if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) return false;
  bool any = false;
  for (const QByteArray& raw : reader.readAllStandardOutput().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    const QStringList parts = line.split(QLatin1Char(' '));
    if (parts.size() < 3 || parts[0] != kGnomeInterface) continue;
    if (parts[1] != kColorScheme && parts[1] != kEnableAnimations) continue;
    any = true;
    // Everything after the second space is the value: "org.gnome.desktop.interface
    // enable-animations false" passes on "false".
    take(kGnomeInterface, parts[1], line.section(QLatin1Char(' '), 2).trimmed());
  }
  return any;
}

// The monitor reports changes only once it watches, a moment after it starts: a change made
// between the first reading and then would be lost, so the keys are read once more after it.
void DesktopPreferences::readGsettingsAgain() {
  // A reading still under way is not started twice.
  if (!rereader_) startGsettingsListing(gsettingsTool(), rereader_, &DesktopPreferences::gsettingsAgainDone);
}

void DesktopPreferences::gsettingsAgainDone() {
  QProcess* again = std::exchange(rereader_, nullptr);
  if (!again) return;
  again->deleteLater();
  // The result is ignored: a failed second reading leaves the first one's values in place. A
  // difference is announced by changed(), as answered() has already gone out.
  takeGsettingsListing(*again);
}

void DesktopPreferences::watchGsettings() {
  monitor_ = new QProcess(this);
  monitor_->setProcessChannelMode(QProcess::SeparateChannels);
  connect(monitor_, &QProcess::readyReadStandardOutput, this, [this] {
    // Output comes in arbitrary pieces: "color-sch" stays in the buffer until "eme: 'default'" and
    // its line end arrive.
    monitorBuffer_ += monitor_->readAllStandardOutput();
    qsizetype end;
    while ((end = monitorBuffer_.indexOf('\n')) >= 0) {
      gsettingsLine(QString::fromUtf8(monitorBuffer_.left(end)));
      monitorBuffer_.remove(0, end + 1);
    }
  });
  // The monitor ends with the program, also when the program is killed.
  monitor_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  connect(monitor_, &QProcess::started, this, [this] { QTimer::singleShot(kMonitorSettleMs, this, &DesktopPreferences::readGsettingsAgain); });
  monitor_->start(gsettingsTool(), {QStringLiteral("monitor"), kGnomeInterface});
}

// "color-scheme: 'prefer-dark'", "enable-animations: false".
void DesktopPreferences::gsettingsLine(const QString& line) {
  // Splits at the first colon; a line without one, or with nothing before it, is skipped.
  const qsizetype colon = line.indexOf(QLatin1Char(':'));
  if (colon <= 0) return;
  take(kGnomeInterface, line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
}

bool desktopPrefersDarkAppearance() {
  // instance() makes its object once and parents it to the application. Called before the
  // application exists it would stay without a parent, so only the environment is consulted until
  // then.
  if (!QCoreApplication::instance()) {
    return overrideOf("TIVRO_APPEARANCE", QStringLiteral("dark"), QStringLiteral("light")).value_or(false);
  }
  return DesktopPreferences::instance().prefersDark();
}

bool desktopAsksReducedMotion() {
  if (!QCoreApplication::instance()) {
    const QString value = qEnvironmentVariable("TIVRO_REDUCE_MOTION").trimmed();
    // The same reading of the variable as in reducedMotion(); the two must agree.
    return !value.isEmpty() && value != QLatin1String("0");
  }
  return DesktopPreferences::instance().reducedMotion();
}

}  // namespace tivro

#include "moc_desktop_preferences.cpp"
