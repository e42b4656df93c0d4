/*
 * Binds each root message type to the shared template decoder, so callers get a typed message or a
 * located fault without naming the schema type themselves.
 */
#include "tivro_propresenter/src/gen/pp7_roots.h"

namespace tivro {

Pp7Decoded<rv::data::Presentation> decodePp7Presentation(QByteArrayView bytes) {
  return decodePp7Message<rv::data::Presentation>(bytes);
}

Pp7Decoded<rv::data::PlaylistDocument> decodePp7PlaylistDocument(QByteArrayView bytes) {
  return decodePp7Message<rv::data::PlaylistDocument>(bytes);
}

Pp7Decoded<rv::data::ProGroupsDocument> decodePp7GroupsDocument(QByteArrayView bytes) {
  return decodePp7Message<rv::data::ProGroupsDocument>(bytes);
}

}  // namespace tivro
