#pragma once
// Change-detection signatures: the fields that decide whether something must be redrawn, joined
// into one text that is compared instead of the values.
//
//   const QString signature = composePerfSignature({scene.kind, frame.slideId, token, std::nullopt});
#include <QList>
#include <QString>
#include <QStringList>
#include <concepts>
#include <nlohmann/json.hpp>
#include <optional>

namespace tivro {

// One field of a signature: its text form, or none for an absent value.
class PerfSignatureValue {
 public:
  PerfSignatureValue(std::nullopt_t) {}
  PerfSignatureValue(const QString& text) : text_(text) {}
  PerfSignatureValue(const char* text) : text_(QString::fromUtf8(text)) {}
  PerfSignatureValue(bool value) : text_(value ? QStringLiteral("true") : QStringLiteral("false")) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  PerfSignatureValue(T value) : text_(QString::number(value)) {}
  template <std::floating_point T>
  PerfSignatureValue(T value) : text_(numberText(double(value))) {}
  PerfSignatureValue(const nlohmann::ordered_json& value);
  template <class T>
  PerfSignatureValue(const std::optional<T>& value)
      : PerfSignatureValue(value ? PerfSignatureValue(*value) : PerfSignatureValue(std::nullopt)) {}

  const std::optional<QString>& text() const { return text_; }

 private:
  static QString numberText(double value);
  std::optional<QString> text_;
};

// The fields' texts (empty for an absent one) joined by U+0001, nothing at the ends.
QString composePerfSignature(const QList<PerfSignatureValue>& values);
// Texts already made, joined the same way.
inline QString joinPerfSignature(const QStringList& parts) { return parts.join(QChar(0x0001)); }

}  // namespace tivro
