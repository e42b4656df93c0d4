#pragma once
// Payloads and statistics maps written inline in tests.
#include <initializer_list>
#include <utility>

#include "platform/channel/encodable_value.h"

namespace tivro::test {

using Entries = std::initializer_list<std::pair<const char*, EncodableValue>>;

inline EncodableMap mapOf(Entries entries) {
  EncodableMap map;
  for (const auto& [key, value] : entries) map.set(QString::fromUtf8(key), value);
  return map;
}

}  // namespace tivro::test
