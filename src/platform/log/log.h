#pragma once
// Diagnostics log: one line per event, the event name in brackets and then key=value fields.
//
//   logEvent("boot.step", {{"step", "openingLibrary"}, {"ms", 12}});
//     -> [boot.step] step=openingLibrary ms=12
//   logWarning("account.signIn", {{"email", redacted}, {"status", 401}});
//     -> [account.signIn] email=<redacted> status=401
//   logError("boot.failed", std::current_exception(), {{"step", "openingLibrary"}});
//     -> [boot.failed] step=openingLibrary error="database is locked"
//
// Lines go to the debug log (category "tivro.diagnostics"). Once configureLogFile() has been
// called at start-up they, and every other Qt message of level info and above, also go to a
// size-capped file that rotates through a few generations.
//
// Values are scalars only, so whole settings objects cannot be dumped. Never log the value of a
// setting or a secret: pass `redacted` in its place. Long texts are cut. Thread-safe.
#include <QLoggingCategory>
#include <QString>
#include <concepts>
#include <exception>
#include <string>
#include <variant>
#include <vector>

namespace tivro {

Q_DECLARE_LOGGING_CATEGORY(lcDiagnostics)

// Stands in for a value that must not be written (a secret, a setting's value).
struct Redacted {};
inline constexpr Redacted redacted{};

class LogValue {
 public:
  LogValue(std::nullptr_t) {}
  LogValue(bool value) : value_(value) {}
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  LogValue(I value) : value_(static_cast<qint64>(value)) {}
  LogValue(double value) : value_(value) {}
  LogValue(const char* value) : value_(QString::fromUtf8(value)) {}
  LogValue(const std::string& value) : value_(QString::fromStdString(value)) {}
  LogValue(QString value) : value_(std::move(value)) {}
  LogValue(QStringView value) : value_(value.toString()) {}
  LogValue(Redacted) : value_(Redacted{}) {}

  // The value as written in a log line: bare when that is unambiguous, else quoted.
  QString text() const;

 private:
  std::variant<std::monostate, bool, qint64, double, QString, Redacted> value_;
};

struct LogField {
  QString key;
  LogValue value;
};
using LogFields = std::vector<LogField>;

void logEvent(QStringView event, const LogFields& fields = {});
void logWarning(QStringView event, const LogFields& fields = {});
// A warning with the failure's message appended as the field "error".
void logError(QStringView event, const std::exception_ptr& error, LogFields fields = {});

// The one line written for an event (without time stamp).
QString formatLogLine(QStringView event, const LogFields& fields);

struct LogFileOptions {
  qint64 maxBytes = 1024 * 1024;  // the current file is rotated before it would pass this size
  int generations = 3;            // rotated files kept beside it: name.1 (newest) .. name.N
};

// Starts writing the log to `path` (its folder is created). Called once at start-up by the
// program; calling it again moves the log to the new path. Returns false, and keeps logging to
// the debug log only, when the file cannot be opened.
bool configureLogFile(const QString& path, const LogFileOptions& options = {});
// Stops writing to the file (for tests and shutdown).
void closeLogFile();

}  // namespace tivro
