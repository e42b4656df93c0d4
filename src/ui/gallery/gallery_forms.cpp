#include "ui/gallery/gallery_parts.h"

namespace tivro::gallery {

void buildFormsPage(QVBoxLayout* v, const Za4Theme&) {
  section(v, "Choice controls");
}

}  // namespace tivro::gallery
