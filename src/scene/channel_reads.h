#pragma once
// Reading channel maps the way the engine takes its arguments: a key that is absent, of a kind
// the reader does not take, or not a finite number reads as absent.
#include <QString>

#include "platform/channel/encodable_value.h"
#include "scene/drawn_scene.h"

namespace tivro {

// Typed lookups: the value when the key exists and holds that kind, else null.
const EncodableValue* findInt32(const EncodableMap& map, const char* key);
const EncodableValue* findInt64(const EncodableMap& map, const char* key);
const EncodableValue* findDouble(const EncodableMap& map, const char* key);
const EncodableValue* findBool(const EncodableMap& map, const char* key);
const EncodableMap* findMap(const EncodableMap& map, const char* key);
const QString* findString(const EncodableMap& map, const char* key);
const EncodableList* findList(const EncodableMap& map, const char* key);

bool readBool(const EncodableMap& map, const char* key, bool& out);
// A double, or either integer converted; a double that is not finite counts as absent.
bool readNumber(const EncodableMap& map, const char* key, double& out);
// A 32-bit integer (sign-extended) or a 64-bit integer.
bool readInteger(const EncodableMap& map, const char* key, qint64& out);

// A "#"-optional RRGGBB or AARRGGBB string, or the low 32 bits of an integer as 0xAARRGGBB.
bool parseDrawnColor(const EncodableValue& value, DrawnColor& color);
bool parseHexColor(const QString& text, DrawnColor& color);
DrawnFit parseDrawnFit(const QString& word);
// Lower-cases A to Z only.
QString lowerCaseAscii(const QString& text);

}  // namespace tivro
