/*
 * Builds a credits line from the trimmed song details and puts it on a copy of a slide.
 */
#include "features/songs/models/song_copyright.h"

#include <QStringList>

namespace tivro {

std::optional<QString> songCopyrightLine(const SongDetails& details) {
  const QString year = details.copyrightYear.trimmed();
  const QString publisher = details.publisher.trimmed();
  const QString number = details.ccliNumber.trimmed();
  QStringList rights;
  if (!year.isEmpty()) rights << year;
  if (!publisher.isEmpty()) rights << publisher;
  QStringList pieces;
  // Year and publisher form one piece, so the sign appears when either is present: "2001" alone
  // gives "© 2001", and a song number alone gives no sign.
  if (!rights.isEmpty()) pieces << QStringLiteral("\u00A9 ") + rights.join(QLatin1Char(' '));
  if (!number.isEmpty()) pieces << QStringLiteral("CCLI Song # ") + number;
  if (pieces.isEmpty()) return std::nullopt;
  return pieces.join(QStringLiteral(" \u00B7 "));
}

Slide withCopyrightLine(const Slide& slide, const QString& line) {
  TextSlideElement element;
  // Derived from the slide's id, so the line must be added only once per slide to keep element ids
  // distinct.
  element.id = slide.id + QStringLiteral("-copyright");
  element.rect = {0.05, 0.9, 0.9, 0.06};
  element.text = line;
  element.fontFamily = QStringLiteral("VUV Ozor");
  element.fontSize = 24;
  element.fontWeightValue = 400;
  element.colorValue = 0xB3FFFFFF;
  element.textAlign = SlideTextAlign::left;
  element.lineHeight = 1.2;
  element.autoFit = true;
  Slide copy = slide;
  copy.elements.push_back(element);
  return copy;
}

}  // namespace tivro
