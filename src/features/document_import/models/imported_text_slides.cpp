/*
 * Turns plain texts into slides with one text box each. A text is first normalised and split into
 * lines, long lines are repacked by words, and the result is put into a box with fixed styling.
 * Texts are not filtered: an empty one still yields a slide.
 */
#include "features/document_import/models/imported_text_slides.h"

#include "features/document_import/models/import_text.h"
#include "features/slides/models/slide_id.h"
#include "features/slides/models/slide_text_lines.h"

namespace tivro {
namespace {

constexpr qsizetype kUnbrokenLineLength = 36;
constexpr qsizetype kWrappedLineLength = 28;

// Runs of white space count as one gap and give no empty words, so repacking a line also collapses
// its inner spacing.
QStringList importedWords(const QString& line) {
  QStringList words;
  QString word;
  for (QChar c : line) {
    if (isImportTextSpace(c)) {
      if (!word.isEmpty()) words << word;
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.isEmpty()) words << word;
  return words;
}

TextSlideElement importedTextBox(const QString& text) {
  TextSlideElement box;
  box.id = generateSlideId(QStringLiteral("text"));
  // Leaves equal margins on opposite sides: 0.12 + 0.76 + 0.12 and 0.18 + 0.64 + 0.18 both make 1.
  box.rect = {0.12, 0.18, 0.76, 0.64};
  box.rotation = 0;
  box.opacity = 1;
  box.visible = true;
  box.locked = false;
  box.lockRatio = false;
  box.text = formatImportedSlideText(text);
  box.fontFamily = QStringLiteral("VUV Ozor");
  box.fontSize = 104;
  box.fontWeightValue = 700;
  box.colorValue = 0xFFFFFFFF;
  box.textAlign = SlideTextAlign::center;
  box.lineHeight = 1.08;
  box.letterSpacing = 0;
  box.backgroundColorValue = 0;
  box.backgroundPadding = 8;
  box.backgroundMediaPath = QString();
  box.blurSigma = 0;
  box.shadowColorValue = 0;
  box.shadowOffsetX = 0;
  box.shadowOffsetY = 0;
  box.italic = false;
  box.underline = false;
  box.autoFit = true;
  box.templateBoxId = std::nullopt;
  return box;
}

}  // namespace

QStringList wrapImportedTextLine(const QString& line) {
  // The limit for leaving a line alone is higher than the packing width: 36 characters stay on one
  // line, while 37 are packed into lines of at most 28 where the words allow it.
  if (line.size() <= kUnbrokenLineLength) return {line};
  return packWordsIntoLines(importedWords(line), kWrappedLineLength);
}

QString formatImportedSlideText(const QString& text) {
  // Line ends are unified before the split, which only knows LF.
  const QString whole = trimImportText(unifyLineEnds(text));
  if (whole.isEmpty()) return {};
  QStringList out;
  for (const QString& raw : whole.split(u'\n')) {
    const QString line = trimImportText(raw);
    if (!line.isEmpty()) out << wrapImportedTextLine(line);
  }
  return out.join(u'\n');
}

QList<Slide> buildImportedTextSlides(const QStringList& texts, qint64 firstOrder) {
  // Taken once so that all slides of one import carry the same time.
  const qint64 now = slideNowMs();
  QList<Slide> slides;
  slides.reserve(texts.size());
  for (qsizetype i = 0; i < texts.size(); ++i) {
    Slide slide;
    slide.id = generateSlideId(QStringLiteral("slide"));
    slide.order = firstOrder + i;
    // Order counts from zero and names from one: with firstOrder 3 the first slide has order 3 and
    // is "Item 4".
    slide.name = QStringLiteral("Item ") + QString::number(firstOrder + i + 1);
    slide.aspectRatio = 16.0 / 9.0;
    slide.background = SlideBackground{};
    slide.elements = {SlideElement(importedTextBox(texts[i]))};
    slide.updatedAt = now;
    slides.push_back(std::move(slide));
  }
  return slides;
}

}  // namespace tivro
