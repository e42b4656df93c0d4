#pragma once
// Tests against the real Secret Service without touching the user's own keyring.
#include <QStringList>

namespace tivro::test {

// Runs the current test again in a child process inside its own D-Bus session with an unlocked
// gnome-keyring and a fresh home. In the parent it reports the child's outcome (skipped when
// dbus-run-session, gnome-keyring-daemon or one of `tools` is missing) and returns false; in the
// child it returns true, and the test body runs there.
bool inPrivateKeyring(const QStringList& tools = {});
// The same with only the D-Bus session: no keyring runs in it.
bool inPrivateSession(const QStringList& tools = {});

}  // namespace tivro::test
