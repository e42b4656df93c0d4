#include "shared/utils/perf_signature.h"

namespace tivro {
namespace {

QString jsonText(const nlohmann::ordered_json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return QString::fromStdString(value.dump());
}

}  // namespace

PerfSignatureValue::PerfSignatureValue(const nlohmann::ordered_json& value) {
  if (!value.is_null()) text_ = jsonText(value);
}

// The shortest text that reads back as the same number, so any change shows.
QString PerfSignatureValue::numberText(double value) { return jsonText(nlohmann::ordered_json(value)); }

QString composePerfSignature(const QList<PerfSignatureValue>& values) {
  QString signature;
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (i > 0) signature += QChar(0x0001);
    if (values[i].text()) signature += *values[i].text();
  }
  return signature;
}

}  // namespace tivro
