/*
 * Lists the schema parts in one static array, so the returned span, which owns nothing, stays
 * valid after the call.
 */
#include "propresenter/schema_table.h"

namespace tivro::test {

std::span<const SchemaPart* const> pp7SchemaParts() {
  static const SchemaPart* const parts[] = {
      &pp7SharedSchema, &pp7GraphicsSchema, &pp7MediaSchema,        &pp7EffectsSchema,
      &pp7SlideSchema,  &pp7ActionSchema,   &pp7PresentationSchema, &pp7PlaylistSchema};
  return parts;
}

}  // namespace tivro::test
