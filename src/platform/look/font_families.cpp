/*
 * Lists the font families in order of preference, ending with the generic sans-serif.
 */
#include "platform/look/font_families.h"

namespace tivro {

QStringList uiFontFamilies() {
  return {QStringLiteral("IBM Plex Sans"), QStringLiteral("Inter"), QStringLiteral("DejaVu Sans"),
          QStringLiteral("sans-serif")};
}

}  // namespace tivro
