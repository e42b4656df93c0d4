#pragma once
// Failures the async helpers raise, and the text of any caught exception.
//
//   try { co_await withTimeout(call(), 3s, timers); }
//   catch (const TimeoutError&) { /* gave up waiting */ }
//   catch (...) { logError("placement.failed", std::current_exception()); }
#include <QString>
#include <exception>
#include <stdexcept>

namespace tivro {

// The awaited operation did not finish within its time limit.
class TimeoutError : public std::runtime_error {
 public:
  TimeoutError() : std::runtime_error("The operation timed out.") {}
};

// The operation never ran because its owner (a queue, a container) went away first.
class OperationCancelled : public std::runtime_error {
 public:
  OperationCancelled() : std::runtime_error("The operation was cancelled.") {}
};

// A caller passed a value the operation does not take; `name` is the argument, `value` what it got.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(QString name, QString message, QString value = {})
      : std::invalid_argument(message.toStdString()),
        name_(std::move(name)),
        value_(std::move(value)),
        message_(std::move(message)) {}
  const QString& name() const { return name_; }
  const QString& value() const { return value_; }
  const QString& message() const { return message_; }

 private:
  QString name_;
  QString value_;
  QString message_;
};

// The operation cannot run in the present state of the data; the message says why.
class StateError : public std::runtime_error {
 public:
  explicit StateError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The operation needs something the container does not provide (a missing override).
class UnimplementedError : public std::logic_error {
 public:
  explicit UnimplementedError(const QString& message) : std::logic_error(message.toStdString()) {}
};

// The message of a caught exception, for logs and error cards.
inline QString exceptionText(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

// A parser's or SQLite's words, short enough for the end of a sentence told to the operator:
// the first line, without a parser's bracketed code, cut at a length a card shows whole.
inline QString shortDetail(const QString& detail) {
  constexpr qsizetype kMaxChars = 100;
  QString line = detail.section(u'\n', 0, 0).trimmed();
  if (line.startsWith(u'[') && line.indexOf(u']') > 0) line = line.mid(line.indexOf(u']') + 1).trimmed();
  if (line.size() > kMaxChars) line = line.left(kMaxChars - 1).trimmed() + QChar(0x2026);
  return line;
}

// What happened and what to do first; the technical detail short and last.
inline QString withDetailLast(const QString& sentence, const QString& detail) {
  const QString words = shortDetail(detail);
  return words.isEmpty() ? sentence : sentence + QStringLiteral(" (") + words + u')';
}

// A problem as the operator is told it, kept in its two parts so whoever adds what follows from
// it (what is not saved, what to do) adds it before the detail.
struct ProblemWords {
  QString sentence;  // what happened
  QString detail;    // a parser's or SQLite's words
  bool isEmpty() const { return sentence.isEmpty(); }
  // The sentence, then `more`, then the detail.
  QString text(const QString& more = {}) const {
    return withDetailLast(more.isEmpty() ? sentence : sentence + u' ' + more, detail);
  }
  bool operator==(const ProblemWords&) const = default;
};

}  // namespace tivro
