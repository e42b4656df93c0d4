#pragma once
// Plain text cut into slide texts: one or more blank lines end a slide; the lines of a slide
// keep their order and their own leading and trailing blanks.
#include <QStringList>

namespace tivro {

class TextSlideParser {
 public:
  QStringList parse(const QString& text) const;
  bool operator==(const TextSlideParser&) const = default;
};

}  // namespace tivro
