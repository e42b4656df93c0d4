#pragma once
// The video player's events as short words, "player:state" or "player:type", in order.
#include <QStringList>
#include <vector>

#include "platform/channel/encodable_value.h"

namespace tivro_vovazovor_video::test {

inline QStringList eventWords(const std::vector<tivro::EncodableMap>& events) {
  QStringList words;
  for (const tivro::EncodableMap& event : events) {
    const QString type = *event.find(u"type")->asString();
    const QString id = *event.find(u"playerId")->asString();
    words << id + QLatin1Char(':') + (type == u"state" ? *event.find(u"state")->asString() : type);
  }
  return words;
}

}  // namespace tivro_vovazovor_video::test
