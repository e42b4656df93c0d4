#include "features/document_import/services/readable_text_slides.h"

#include <QGuiApplication>

#include "features/document_import/models/imported_text_slides.h"
#include "features/slides/text/slide_text_layout.h"

namespace tivro {
namespace {

// The text box of an imported slide, asked whether a text fits it at the readable size.
class ReadableProbe {
 public:
  ReadableProbe() : slide_(buildImportedTextSlides({QStringLiteral("x")}).first()) {
    box_ = *slide_.elements.first().as<TextSlideElement>();
  }
  // `formatted` as the slide shows it (formatImportedSlideText leaves it unchanged).
  bool fits(const QString& formatted) {
    box_.text = formatted;
    return textElementFitsAtReadableSize(box_, slide_);
  }

 private:
  Slide slide_;
  TextSlideElement box_;
};

// Where a piece of `line` from `from` may end at `end`: never inside a surrogate pair.
qsizetype characterBoundary(const QString& line, qsizetype from, qsizetype end) {
  if (end > from + 1 && end < line.size() && line.at(end).isLowSurrogate()) --end;
  return end;
}

// `line`, too long for one slide, in pieces that each fit one: the longest that fits, found by
// galloping from the length of the piece before and bisecting.
QStringList breakBetweenCharacters(const QString& line, ReadableProbe& probe) {
  QStringList pieces;
  qsizetype from = 0;
  qsizetype guess = 64;
  while (from < line.size()) {
    const qsizetype left = line.size() - from;
    qsizetype fits = 0;  // longest length known to fit
    qsizetype fails = left + 1;  // shortest length known not to
    for (qsizetype n = std::min(guess, left); fits < left;) {
      if (probe.fits(line.mid(from, n))) {
        fits = n;
        if (n == left) break;
        n = std::min(n * 2, left);
      } else {
        fails = n;
        break;
      }
    }
    while (fails - fits > 1 && fits < left) {
      const qsizetype mid = fits + (fails - fits) / 2;
      if (probe.fits(line.mid(from, mid))) {
        fits = mid;
      } else {
        fails = mid;
      }
    }
    // A single character shows even where it does not fit: the line moves on regardless.
    const qsizetype end = characterBoundary(line, from, from + std::max<qsizetype>(fits, 1));
    pieces << line.mid(from, end - from);
    guess = std::max<qsizetype>(end - from, 1);
    from = end;
  }
  return pieces;
}

}  // namespace

ReadableSlideTexts splitIntoReadableSlides(const QStringList& texts, const WorkerStop& stop) {
  ReadableSlideTexts out;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    out.texts = texts;
    return out;
  }
  ReadableProbe probe;
  for (const QString& text : texts) {
    stop.throwIfStopped();
    const QString formatted = formatImportedSlideText(text);
    if (probe.fits(formatted)) {
      out.texts << text;
      continue;
    }
    const qsizetype before = out.texts.size();
    QStringList current;
    const auto flush = [&] {
      if (!current.isEmpty()) out.texts << current.join(u'\n');
      current.clear();
    };
    for (const QString& line : formatted.split(u'\n')) {
      if (!current.isEmpty()) {
        current << line;
        if (probe.fits(current.join(u'\n'))) continue;
        current.removeLast();
        flush();
      }
      if (probe.fits(line)) {
        current = {line};
        continue;
      }
      ++out.brokenLines;
      QStringList pieces = breakBetweenCharacters(line, probe);
      current = {pieces.takeLast()};
      out.texts << pieces;
    }
    flush();
    ++out.splitTexts;
    out.madeFromSplit += int(out.texts.size() - before);
  }
  return out;
}

QStringList readableSplitReport(const ReadableSlideTexts& split) {
  QStringList lines;
  if (split.splitTexts == 0) return lines;
  const auto count = [](int n, const char* one, const char* many) {
    return QString::number(n) + u' ' + QString::fromUtf8(n == 1 ? one : many);
  };
  lines << count(split.splitTexts, "slide had", "slides had") +
               QStringLiteral(" more text than fits at a readable size and became ") +
               count(split.madeFromSplit, "slide", "slides");
  if (split.brokenLines > 0)
    lines << count(split.brokenLines, "line", "lines") +
                 QStringLiteral(" too long for one slide ") + QString::fromUtf8(split.brokenLines == 1 ? "was" : "were") +
                 QStringLiteral(" broken between characters");
  return lines;
}

}  // namespace tivro
