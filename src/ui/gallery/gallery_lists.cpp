#include "ui/gallery/gallery_parts.h"

namespace tivro::gallery {

void buildListsPage(QVBoxLayout* v, const Za4Theme&) {
  section(v, "Rows");
}

}  // namespace tivro::gallery
