#pragma once
// A deck of lyric slides for benchmarks: two lines of words each, a colour per slide.
#include "features/slides/models/slide.h"

namespace tivro::bench {

inline QList<Slide> lyricSlides(int count) {
  QList<Slide> slides;
  for (int i = 0; i < count; ++i) {
    TextSlideElement text;
    text.id = QStringLiteral("t%1").arg(i);
    text.text = QStringLiteral("Amazing grace, how sweet the sound\nThat saved a wretch like me %1").arg(i);
    text.rect = {0.1, 0.3, 0.8, 0.4};
    text.fontSize = 64;
    Slide slide{.id = QStringLiteral("s%1").arg(i), .order = i, .name = QStringLiteral("Verse %1").arg(i + 1)};
    slide.background.colorValue = 0xFF203060 + i;
    slide.elements = {text};
    slides << slide;
  }
  return slides;
}

}  // namespace tivro::bench
