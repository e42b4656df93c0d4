#pragma once
// Imported text that cannot be read on one slide: slides shrink their text to fit, but never
// below a readable size, so a text too long for that is cut into further slides, between lines
// where it can and between characters within a line that alone is too long.
#include <QStringList>

#include "platform/async/worker_stop.h"

namespace tivro {

struct ReadableSlideTexts {
  QStringList texts;     // one per slide, in order
  int splitTexts = 0;    // texts that became more than one slide
  int madeFromSplit = 0; // the slides those texts became
  int brokenLines = 0;   // lines too long for a slide of their own, broken between characters
};

// The slide texts with each one that does not fit an imported text slide at the readable size
// cut into pieces that do. Texts that fit stay as they are. Lays text out: needs the GUI
// application's fonts (without them the texts are returned as given); safe on any thread.
// OperationCancelled once `stop` is stopped.
ReadableSlideTexts splitIntoReadableSlides(const QStringList& texts, const WorkerStop& stop = {});

// The import report's lines on what splitting did; none when nothing was split.
QStringList readableSplitReport(const ReadableSlideTexts& split);

}  // namespace tivro
