/*
 * Formats events as single text lines, gives them to Qt's logging and copies what Qt logs into a
 * file. Events pass through formatLogLine() into one logging category; the sink's message handler
 * then receives them like other Qt messages, writes them and passes them on to the handler that
 * was installed before it. One mutex guards the file, its options and the saved handler, because
 * messages arrive from any thread. The size is checked before a line is written, so a line is
 * never split between two files.
 */
#include "platform/log/log.h"

#include "platform/async/errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <cmath>

namespace tivro {

Q_LOGGING_CATEGORY(lcDiagnostics, "tivro.diagnostics")

namespace {

constexpr qsizetype kMaxValueLength = 512;

// True when the bare text would make key=value fields ambiguous. An empty text counts too, so that
// it shows as "" and not as nothing after the equals sign.
bool needsQuotes(const QString& text) {
  if (text.isEmpty()) return true;
  for (const QChar c : text) {
    if (c.isSpace() || c == u'"' || c == u'=' || c == u'\\' || c.category() == QChar::Other_Control) return true;
  }
  return false;
}

// Escapes so that the result stays on one line and its end quote can be found: a"b becomes "a\"b".
QString quoted(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += u'"';
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '"': out += u"\\\""; break;
      case '\\': out += u"\\\\"; break;
      case '\n': out += u"\\n"; break;
      case '\r': out += u"\\r"; break;
      case '\t': out += u"\\t"; break;
      default:
        if (c.category() == QChar::Other_Control) {
          out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        } else {
          out += c;
        }
    }
  }
  out += u'"';
  return out;
}

// Messages from other Qt code can contain line breaks, which would break the rule of one line per
// entry. Backslashes stay as they are.
QString oneLine(QString text) {
  text.replace(u'\r', QStringLiteral("\\r"));
  text.replace(u'\n', QStringLiteral("\\n"));
  return text;
}

// The file sink behind the Qt message handler. One per process: the log file is the process's.
class LogFileSink {
 public:
  bool open(const QString& path, const LogFileOptions& options) {
    QMutexLocker lock(&mutex_);
    // Closing first lets a second call move the log: QFile cannot take a new name while it is
    // open.
    file_.close();
    options_ = options;
    QDir().mkpath(QFileInfo(path).absolutePath());
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
    // Installed once however often open() is called. A second installation would return handle()
    // itself as the previous handler, and handle() would then call itself without end.
    if (!installed_) {
      previous_ = qInstallMessageHandler(&LogFileSink::handle);
      installed_ = true;
    }
    return true;
  }

  // Gives Qt its former handler back and resets the state, so a later open() installs the sink
  // again.
  void close() {
    QMutexLocker lock(&mutex_);
    file_.close();
    if (installed_) {
      qInstallMessageHandler(previous_);
      installed_ = false;
      previous_ = nullptr;
    }
  }

  static LogFileSink& instance() {
    static LogFileSink sink;
    return sink;
  }

  ~LogFileSink() { close(); }

 private:
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    auto& sink = instance();
    QtMessageHandler previous = nullptr;
    {
      // The lock covers the file write and the copy of the saved handler. It is released before
      // that handler runs, so slow output there does not hold up other threads' file writes.
      QMutexLocker lock(&sink.mutex_);
      previous = sink.previous_;
      // Debug messages skip the file but still reach the previous handler.
      if (type != QtDebugMsg) sink.write(type, context, message);
    }
    if (previous) previous(type, context, message);
  }

  void write(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    thread_local bool writing = false;  // a warning raised while writing must not re-enter
    // The handler can stay installed while no file is open, for example when moving the log to a
    // new path failed.
    if (writing || !file_.isOpen()) return;
    writing = true;
    // Critical and fatal messages share the letter E.
    const char level = type == QtInfoMsg ? 'I' : type == QtWarningMsg ? 'W' : 'E';
    QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + u' ' + QChar(level) + u' ';
    const QString category = QString::fromUtf8(context.category ? context.category : "default");
    // Diagnostics lines already start with an event name in brackets, so only other categories are
    // named.
    if (category != QLatin1String(lcDiagnostics().categoryName())) line += category + QStringLiteral(": ");
    line += oneLine(message) + u'\n';
    const QByteArray bytes = line.toUtf8();
    // With a limit of 1048576, a file of 1048500 bytes rotates before a line of 100. An empty file
    // is not rotated, so a line longer than the limit is still written whole.
    if (file_.size() > 0 && file_.size() + bytes.size() > options_.maxBytes) rotate();
    if (file_.isOpen()) {
      file_.write(bytes);
      // Flushed line by line, so that the last lines before a crash are not left in QFile's
      // buffer.
      file_.flush();
    }
    writing = false;
  }

  // name.N is dropped, name.i becomes name.(i+1), the current file becomes name.1.
  void rotate() {
    const QString path = file_.fileName();
    file_.close();
    const int generations = std::max(options_.generations, 0);
    QFile::remove(path + u'.' + QString::number(generations));
    // Runs from the oldest down, because QFile::rename() does not overwrite an existing file. With
    // 3 generations, .3 is removed, .2 becomes .3 and .1 becomes .2, which frees .1 for the
    // current file.
    for (int i = generations - 1; i >= 1; --i) {
      QFile::rename(path + u'.' + QString::number(i), path + u'.' + QString::number(i + 1));
    }
    if (generations > 0) {
      QFile::rename(path, path + QStringLiteral(".1"));
    } else {
      QFile::remove(path);
    }
    file_.setFileName(path);
    file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
  }

  QMutex mutex_;
  QFile file_;
  LogFileOptions options_;
  QtMessageHandler previous_ = nullptr;
  bool installed_ = false;
};

}  // namespace

QString LogValue::text() const {
  return std::visit(
      [](const auto& value) -> QString {
        using V = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return QStringLiteral("null");
        } else if constexpr (std::is_same_v<V, bool>) {
          return value ? QStringLiteral("true") : QStringLiteral("false");
        } else if constexpr (std::is_same_v<V, qint64>) {
          return QString::number(value);
        } else if constexpr (std::is_same_v<V, double>) {
          // Twelve significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
          return std::isfinite(value) ? QString::number(value, 'g', 12) : QString::number(value);
        } else if constexpr (std::is_same_v<V, Redacted>) {
          return QStringLiteral("<redacted>");
        } else {
          // Cut before quoting, so the closing quote is never lost. A text of 600 characters keeps
          // 512 plus the ellipsis; escapes may then make it longer.
          QString text = value.size() > kMaxValueLength ? value.left(kMaxValueLength) + u'…' : value;
          return needsQuotes(text) ? quoted(text) : text;
        }
      },
      value_);
}

QString formatLogLine(QStringView event, const LogFields& fields) {
  QString line = u'[' + event.toString() + u']';
  for (const auto& field : fields) line += u' ' + field.key + u'=' + field.value.text();
  return line;
}

void logEvent(QStringView event, const LogFields& fields) {
  // noquote() is needed because QDebug would otherwise put the whole line in quotes and escape the
  // quotes inside it.
  qCInfo(lcDiagnostics).noquote() << formatLogLine(event, fields);
}

void logWarning(QStringView event, const LogFields& fields) {
  qCWarning(lcDiagnostics).noquote() << formatLogLine(event, fields);
}

// The list is taken by value, so adding the error as the last field does not change the caller's
// list.
void logError(QStringView event, const std::exception_ptr& error, LogFields fields) {
  fields.push_back({QStringLiteral("error"), exceptionText(error)});
  logWarning(event, fields);
}

bool configureLogFile(const QString& path, const LogFileOptions& options) {
  if (LogFileSink::instance().open(path, options)) return true;
  // After the failed open this line reaches the debug log but no file.
  logWarning(u"log.fileUnavailable", {{"path", path}});
  return false;
}

void closeLogFile() { LogFileSink::instance().close(); }

}  // namespace tivro
