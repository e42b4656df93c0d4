#pragma once
// The ProPresenter 7 schema as the file format's own tables give it, one table per group of
// messages, for comparison with what our .proto files compile to. Names are without the
// package, as in "Graphics.Text.Attributes".
#include <span>

namespace tivro::test {

struct SchemaField {
  const char* message;
  int number;
  const char* name;
  const char* type;  // a scalar type name, or the name of a message or enumeration
  char label;        // 's' singular, 'o' optional, 'r' repeated, 'p' packed, 'A'/'B' one-of group
};

struct SchemaEnumValue {
  const char* enumeration;
  int number;
  const char* name;
};

struct SchemaPart {
  const char* name;
  std::span<const char* const> messages;  // every message of the group, also those without fields
  std::span<const SchemaField> fields;
  std::span<const SchemaEnumValue> enumValues;
};

extern const SchemaPart pp7SharedSchema;
extern const SchemaPart pp7GraphicsSchema;
extern const SchemaPart pp7MediaSchema;
extern const SchemaPart pp7EffectsSchema;
extern const SchemaPart pp7SlideSchema;
extern const SchemaPart pp7ActionSchema;
extern const SchemaPart pp7PresentationSchema;
extern const SchemaPart pp7PlaylistSchema;

}  // namespace tivro::test

namespace tivro::test {

// All of the above: the whole schema a file can use.
std::span<const SchemaPart* const> pp7SchemaParts();

}  // namespace tivro::test
