#pragma once
// What reading one stored value gave: nothing stored, a value, stored text that could not be
// read (kept with the reason), or a read that failed (the store's error). A caller that needs a
// value asks `require`, which turns the last two into an exception naming the value, so a failed
// read is never taken for an empty one.
#include "platform/async/errors.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace tivro {

// Stored text that could not be read as the value it names.
class StoredReadError : public std::runtime_error {
 public:
  StoredReadError(QString key, QString reason)
      : std::runtime_error(wordsOf(key, reason).text().toStdString()), key_(std::move(key)), reason_(std::move(reason)) {}
  const QString& key() const { return key_; }
  const QString& reason() const { return reason_; }
  // What the operator is told of a row that could not be read.
  static ProblemWords wordsOf(const QString& key, const QString& reason) {
    return {QStringLiteral("The stored %1 couldn’t be read, so nothing was changed.").arg(key), reason};
  }

 private:
  QString key_;
  QString reason_;
};

template <class T>
class StoredRead {
 public:
  enum class Kind { absent, value, unreadable, failed };

  StoredRead() = default;  // absent, of no key
  static StoredRead absent(QString key) { return StoredRead(Kind::absent, std::move(key)); }
  static StoredRead of(QString key, T value) {
    StoredRead read(Kind::value, std::move(key));
    read.value_ = std::move(value);
    return read;
  }
  static StoredRead unreadable(QString key, QString rawText, QString reason) {
    StoredRead read(Kind::unreadable, std::move(key));
    read.rawText_ = std::move(rawText);
    read.reason_ = std::move(reason);
    return read;
  }
  static StoredRead failed(QString key, std::exception_ptr error) {
    StoredRead read(Kind::failed, std::move(key));
    read.reason_ = exceptionText(error);
    read.error_ = std::move(error);
    return read;
  }

  Kind kind() const { return kind_; }
  bool isAbsent() const { return kind_ == Kind::absent; }
  bool hasValue() const { return kind_ == Kind::value; }
  bool isUnreadable() const { return kind_ == Kind::unreadable; }
  bool isFailed() const { return kind_ == Kind::failed; }
  // Absent or a value: what is stored is known.
  bool isReadable() const { return isAbsent() || hasValue(); }

  const QString& key() const { return key_; }
  // The value. Checked: unreadable text throws StoredReadError, a failed read the store's own
  // error, and asking an absent read for a value is a logic_error; a fallback is require's.
  const T& value() const& {
    checkHasValue();
    return *value_;
  }
  T&& value() && {
    checkHasValue();
    return std::move(*value_);
  }
  // The stored text as found, when it could not be read.
  const QString& rawText() const { return rawText_; }
  // Why the text could not be read, or the store's error text.
  const QString& reason() const { return reason_; }
  const std::exception_ptr& error() const { return error_; }

  // What the operator is told of an unreadable or failed read; empty otherwise.
  QString problemText() const {
    if (isUnreadable()) return QString::fromUtf8(StoredReadError(key_, reason_).what());
    return isFailed() ? reason_ : QString();
  }

  // The value, `whenAbsent` when nothing is stored; StoredReadError for unreadable text and the
  // store's own error for a failed read.
  T require(T whenAbsent = T{}) const {
    switch (kind_) {
      case Kind::absent: return whenAbsent;
      case Kind::value: return *value_;
      case Kind::unreadable: throw StoredReadError(key_, reason_);
      case Kind::failed: std::rethrow_exception(error_);
    }
    return whenAbsent;
  }

  // The same read holding f(value) (absent, unreadable and failed pass through).
  template <class F>
  auto map(F&& f) const -> StoredRead<std::invoke_result_t<F, const T&>> {
    using U = std::invoke_result_t<F, const T&>;
    switch (kind_) {
      case Kind::value: return StoredRead<U>::of(key_, f(*value_));
      case Kind::unreadable: return StoredRead<U>::unreadable(key_, rawText_, reason_);
      case Kind::failed: return StoredRead<U>::failed(key_, error_);
      case Kind::absent: break;
    }
    return StoredRead<U>::absent(key_);
  }

 private:
  StoredRead(Kind kind, QString key) : kind_(kind), key_(std::move(key)) {}
  void checkHasValue() const {
    switch (kind_) {
      case Kind::value: return;
      case Kind::unreadable: throw StoredReadError(key_, reason_);
      case Kind::failed: std::rethrow_exception(error_);
      case Kind::absent: break;
    }
    throw std::logic_error("the stored " + key_.toStdString() + " holds no value");
  }

  Kind kind_ = Kind::absent;
  QString key_;
  std::optional<T> value_;
  QString rawText_;
  QString reason_;
  std::exception_ptr error_;
};

using StoredJson = nlohmann::ordered_json;

// The one way stored JSON text is parsed: absent for no text, unreadable (with the parser's
// words) for text that is not JSON. Never throws.
StoredRead<StoredJson> parseStoredJson(const QString& key, const std::optional<QString>& text);

// Stored JSON that must be an object or an array (`kind`): none when nothing (or only blanks) is
// stored; StoredReadError naming `key` for text that is not JSON or is JSON of another kind. For
// a row its reader saves back whole, so what could not be read is never replaced.
std::optional<StoredJson> requireStoredJson(const QString& key, const std::optional<QString>& text,
                                            StoredJson::value_t kind);

// For a reader whose fallback is intended (a cache, a decorative value): logs `event` with the
// key and the reason, once per key and fault in a run. The stored text itself is never logged.
void logUnreadableOnce(QStringView event, const QString& key, const QString& reason);
template <class T>
void logIfUnreadable(QStringView event, const StoredRead<T>& read) {
  if (read.isUnreadable()) logUnreadableOnce(event, read.key(), read.reason());
}

namespace detail {
template <class T>
std::optional<T> decodeStoredValue(const StoredJson& json) {
  if constexpr (std::is_same_v<decltype(T::fromJson(json)), std::optional<T>>)
    return T::fromJson(json);
  else
    return std::optional<T>(T::fromJson(json));
}
}  // namespace detail

// Stored text read as T through T::fromJson (an optional, or a value that throws on bad input).
// Text that is not JSON, not an object, or that fromJson refuses is unreadable.
template <class T>
StoredRead<T> decodeStored(const QString& key, const std::optional<QString>& text) {
  const StoredRead<StoredJson> json = parseStoredJson(key, text);
  if (!json.hasValue()) return json.map([](const StoredJson&) { return T{}; });
  if (!json.value().is_object()) return StoredRead<T>::unreadable(key, *text, QStringLiteral("not a JSON object"));
  try {
    if (std::optional<T> value = detail::decodeStoredValue<T>(json.value())) return StoredRead<T>::of(key, std::move(*value));
  } catch (const std::exception& e) {
    return StoredRead<T>::unreadable(key, *text, QString::fromUtf8(e.what()));
  }
  return StoredRead<T>::unreadable(key, *text, QStringLiteral("a member has the wrong kind"));
}

}  // namespace tivro
