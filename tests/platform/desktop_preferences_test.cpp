// What the desktop asks of the look: the portal's and GNOME's values read without waiting for
// them, followed while the program runs, and the environment's overrides over both.
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/fake_settings_portal.h"
#include "platform/os/desktop_preferences.h"
#include "platform/os/session_bus.h"
#include "support/private_keyring.h"
#include "support/test_support.h"

namespace tivro::test {
namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // A null value removes the variable for the scope, while an empty but non-null one sets it to
  // empty. The old state is read in the initializer list, before the body changes anything.
  ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value);
  }
  // Scopes on the same variable unwind in reverse order, so an inner override first gives way to
  // the outer one, which then restores the original.
  ~ScopedEnv() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; callers pass string literals.
  const char* name_;
  QByteArray old_;
  // Tells a variable that was unset from one that was set to empty, so the destructor does not
  // create one that never existed.
  bool had_;
};

TEST(DesktopPreferences, TheDesktopsWordsRead) {
  EXPECT_EQ(portalColorSchemeIsDark(1), true);
  EXPECT_EQ(portalColorSchemeIsDark(2), false);
  // For the color scheme 0 expresses no preference, while for reduced motion 0 is a definite no.
  // Unknown numbers count as no answer.
  EXPECT_EQ(portalColorSchemeIsDark(0), std::nullopt);
  EXPECT_EQ(portalReducedMotion(1), true);
  EXPECT_EQ(portalReducedMotion(0), false);
  EXPECT_EQ(portalReducedMotion(7), std::nullopt);
  // The single quotes belong to the text that gsettings prints for a string, so the comparison has
  // to include them.
  EXPECT_EQ(gnomeColorSchemeIsDark(QStringLiteral("'prefer-dark'")), true);
  EXPECT_EQ(gnomeColorSchemeIsDark(QStringLiteral("'prefer-light'")), false);
  EXPECT_EQ(gnomeColorSchemeIsDark(QStringLiteral("'default'")), std::nullopt);
  // The key says whether animations are enabled, so its meaning is inverted: false asks for
  // reduced motion.
  EXPECT_EQ(gnomeReduceMotion(QStringLiteral("false")), true);
  EXPECT_EQ(gnomeReduceMotion(QStringLiteral("true")), false);
  EXPECT_EQ(gnomeReduceMotion(QString()), std::nullopt);
}

TEST(DesktopPreferences, ThePortalIsReadAndFollowedAndTheEnvironmentOverridesIt) {
  if (!inPrivateSession()) return;
  // Both overrides are cleared first, since a value inherited from the caller's environment would
  // win over the portal.
  ScopedEnv noTheme("TIVRO_APPEARANCE", QByteArray());
  ScopedEnv noMotion("TIVRO_REDUCE_MOTION", QByteArray());
  FakePortalHost portal({{QStringLiteral("org.freedesktop.appearance color-scheme"), QVariant::fromValue(uint(1))},
                         {QStringLiteral("org.gnome.desktop.interface enable-animations"), false}});
  ASSERT_TRUE(portal.registered());
  // Turning gsettings off leaves the portal as the only desktop source, so settings of the machine
  // running the test cannot leak in.
  DesktopPreferences prefs({.useGsettings = false, .portalTimeoutMs = 5000});
  // Asked, not waited for: until the answer the palette decides.
  EXPECT_FALSE(prefs.hasAnswered());
  EXPECT_FALSE(prefs.prefersDark());
  ASSERT_TRUE(waitUntil([&] { return prefs.hasAnswered(); }));
  EXPECT_EQ(prefs.source(), QStringLiteral("portal"));
  EXPECT_TRUE(prefs.prefersDark());
  EXPECT_TRUE(prefs.reducedMotion());  // GNOME's key while the portal has no reduced-motion

  // Created after the first answer, so it counts only later changes.
  QSignalSpy changed(&prefs, &DesktopPreferences::changed);
  portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), QVariant::fromValue(uint(2)));
  ASSERT_TRUE(waitUntil([&] { return !prefs.prefersDark(); }));
  EXPECT_EQ(changed.size(), 1);
  // The portal's own key wins over GNOME's.
  portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("reduced-motion"), QVariant::fromValue(uint(0)));
  // GNOME's key still says that animations are off, so this can only turn false through the
  // portal's own key.
  ASSERT_TRUE(waitUntil([&] { return !prefs.reducedMotion(); }));
  // A key nobody reads changes nothing.
  portal.change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("font-name"), QStringLiteral("Inter 11"));
  // There is no condition to wait for when nothing should happen, so pending events are run before
  // the count is compared.
  drainEvents();
  EXPECT_EQ(changed.size(), 2);

  // The portal last said light and full motion, so both results below come from the environment.
  // Nothing runs the event loop in between, which means the getters have to consult the variables
  // when called.
  ScopedEnv dark("TIVRO_APPEARANCE", "dark");
  ScopedEnv reduce("TIVRO_REDUCE_MOTION", "1");
  EXPECT_TRUE(prefs.prefersDark());
  EXPECT_TRUE(prefs.reducedMotion());
}

TEST(DesktopPreferences, WithoutAPortalGnomesSettingsAreReadAndFollowed) {
  if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty()) GTEST_SKIP() << "gsettings is not installed";
  QTemporaryDir config;
  // The keyfile backend and the temporary config folder keep the writes below out of the user's
  // real settings. Both must be set before the first child process starts, because it inherits
  // them.
  ScopedEnv backend("GSETTINGS_BACKEND", "keyfile");
  ScopedEnv home("XDG_CONFIG_HOME", config.path().toUtf8());
  ScopedEnv noTheme("TIVRO_APPEARANCE", QByteArray());
  ScopedEnv noMotion("TIVRO_REDUCE_MOTION", QByteArray());
  // Runs the tool to its end. A failed start, a timeout of ten seconds and a non-zero exit code
  // all give false.
  const auto set = [](const char* key, const char* value) {
    QProcess tool;
    tool.start(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.interface"),
                                             QString::fromLatin1(key), QString::fromLatin1(value)});
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
  };
  // The first write doubles as a probe for the schema, so a failure here skips the test, while
  // later failures count as errors.
  if (!set("color-scheme", "prefer-dark")) GTEST_SKIP() << "GNOME's interface schema is not installed";
  ASSERT_TRUE(set("enable-animations", "true"));
  DesktopPreferences prefs({.usePortal = false});
  EXPECT_FALSE(prefs.hasAnswered());
  ASSERT_TRUE(waitUntil([&] { return prefs.hasAnswered(); }, std::chrono::seconds(10)));
  EXPECT_EQ(prefs.source(), QStringLiteral("gsettings"));
  EXPECT_TRUE(prefs.prefersDark());
  EXPECT_FALSE(prefs.reducedMotion());

  QSignalSpy changed(&prefs, &DesktopPreferences::changed);
  ASSERT_TRUE(set("enable-animations", "false"));
  EXPECT_TRUE(waitUntil([&] { return prefs.reducedMotion(); }, std::chrono::seconds(10)));
  ASSERT_TRUE(set("color-scheme", "prefer-light"));
  EXPECT_TRUE(waitUntil([&] { return !prefs.prefersDark(); }, std::chrono::seconds(10)));
  // A lower bound: each of the two writes flips one preference, and the exact number of signals is
  // left open.
  EXPECT_GE(changed.size(), 2);
}

// A session bus without a portal: the program goes on to GNOME's settings, or says nothing.
TEST(DesktopPreferences, ABusWithoutAPortalAnswersSoon) {
  if (!inPrivateSession()) return;
  ScopedEnv noTheme("TIVRO_APPEARANCE", QByteArray());
  DesktopPreferences prefs({.useGsettings = false, .portalTimeoutMs = 5000});
  // The wait is shorter than the portal timeout of five seconds, so the answer has to come from
  // noticing that no portal is there, not from the timeout running out.
  ASSERT_TRUE(waitUntil([&] { return prefs.hasAnswered(); }, std::chrono::seconds(3)));
  EXPECT_EQ(prefs.source(), QStringLiteral("none"));
  EXPECT_FALSE(prefs.prefersDark());
}

// A session bus is there when the environment names one or the runtime folder holds its socket;
// without either the environment is marked so that no library launches a bus of its own.
TEST(SessionBus, KnownFromTheAddressOrTheSocketAndMarkedAbsentOtherwise) {
  QTemporaryDir withSocket, without;
  QFile socket(withSocket.filePath(QStringLiteral("bus")));
  // An ordinary empty file is enough, as the check depends on something named bus being in the
  // runtime folder.
  ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
  socket.close();
  struct Case {
    QByteArray address;
    QTemporaryDir* runtime;
    bool known;
  };
  // The address decides first: "disabled:" means no bus even beside a socket. A null address
  // leaves the variable unset, and then the runtime folder decides.
  const Case cases[] = {
      {"unix:path=/run/user/1000/bus", &without, true},
      {QByteArray(), &withSocket, true},
      {QByteArray(), &without, false},
      {"disabled:", &withSocket, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.toStdString() + " " + c.runtime->path().toStdString());
    // Lives for one iteration, so whatever markSessionBusAbsent writes is undone before the next
    // case.
    const ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.address);
    const ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime->path().toUtf8());
    EXPECT_EQ(sessionBusKnown(), c.known);
    markSessionBusAbsent();
    // Marking must not change the verdict, whether or not a bus was known.
    EXPECT_EQ(sessionBusKnown(), c.known);
    // Only the third case, with neither address nor socket, gets the marker written. A known bus
    // keeps its variable as it was, and an address that already says "disabled:" stays.
    const QByteArray expected = c.known || !c.address.isNull() ? c.address : QByteArray("disabled:");
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), expected);
  }
}

}  // namespace
}  // namespace tivro::test
