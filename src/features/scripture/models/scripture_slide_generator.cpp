/*
 * Cuts the verses of a passage into slide-sized parts, labels each part and pours it into a copy
 * of a template slide. planSlides does the cutting and labelling alone, and buildSlides runs it
 * first, then clones the template once per plan and fills the placeholders in its text boxes. The
 * ids come from a hash of the label, position, text and version, so equal input on an equal
 * template gives equal ids, while the timestamp stays out of them.
 */
#include "features/scripture/models/scripture_slide_generator.h"

#include <QRegularExpression>
#include <QStringList>

#include "features/slides/models/slide_text_lines.h"

namespace tivro {
namespace {

// Lines of up to 40 characters stay whole, and only longer ones are repacked to 32. A 38-character
// line is therefore left alone although it exceeds the wrapping width.
constexpr qsizetype kUnwrappedLineLength = 40;
constexpr qsizetype kWrappedLineLength = 32;
constexpr qsizetype kLinesPerSlide = 4;

// Borrows its verse from the caller's vector, so a part must not outlive that vector. Plans copy
// the label and text out of it.
struct VerseSlidePart {
  const ScriptureVerse* verse = nullptr;
  QString text;
  qsizetype index = 0;
  qsizetype count = 1;
};

QStringList wrapScriptureLine(const QString& line) {
  if (line.size() <= kUnwrappedLineLength) return {line};
  static const QRegularExpression whitespace(QStringLiteral("\\s+"));
  return packWordsIntoLines(line.split(whitespace, Qt::SkipEmptyParts), kWrappedLineLength);
}

// A verse that wraps to 9 lines becomes parts of 4, 4 and 1 lines. The number is put in front
// before trimming, so verse 16 with blank text still yields one part reading "16.".
void splitVerseIntoSlideParts(const ScriptureVerse& verse, QList<VerseSlidePart>& into) {
  QString text = QString::number(verse.verse) + QStringLiteral(". ") + verse.text.trimmed();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  QStringList lines;
  for (const QString& raw : text.trimmed().split(u'\n')) {
    const QString line = raw.trimmed();
    if (!line.isEmpty()) lines << wrapScriptureLine(line);
  }
  // The list already holds the parts of earlier verses, so indexes count from here. The total is
  // known only after the loop and is filled in afterwards.
  const qsizetype first = into.size();
  for (qsizetype i = 0; i < lines.size(); i += kLinesPerSlide) {
    into.append({&verse, lines.mid(i, kLinesPerSlide).join(u'\n').trimmed(), into.size() - first, 1});
  }
  const qsizetype count = into.size() - first;
  for (qsizetype i = first; i < into.size(); ++i) into[i].count = count;
}

QString verseReferenceLabel(const VerseSlidePart& part, const QString& passageLabel) {
  // The passage label is reused only when it names one verse that fits one slide. Under "John
  // 3:16-18" or "John 3" each slide names its own verse, and the second of three parts reads "John
  // 3:16 (2/3)".
  if (passageLabel.contains(u':') && !passageLabel.contains(u'-') && part.count == 1) return passageLabel;
  const ScriptureVerse& v = *part.verse;
  const QString label = v.book + u' ' + QString::number(v.chapter) + u':' + QString::number(v.verse);
  if (part.count == 1) return label;
  return label + QStringLiteral(" (") + QString::number(part.index + 1) + u'/' + QString::number(part.count) + u')';
}

SlideElement rekeyed(const SlideElement& element, const QString& key, const ScriptureSlidePlan& plan,
                     const QString& version) {
  const QString id = element.id() + u'_' + key;
  const TextSlideElement* text = element.as<TextSlideElement>();
  // Elements without text take over everything from the template except the id.
  if (!text) return element.withId(id);
  QString filled = text->text;
  filled.replace(kScriptureReferencePlaceholder, plan.referenceLabel)
      .replace(kScriptureVersePlaceholder, plan.text)
      .replace(kScriptureVersionPlaceholder, version);
  return SlideElement(text->copyWith({.id = id, .text = filled}));
}

TextSlideElement classicTextBox(const char* id, const char* text, SlideRect rect, double fontSize, qint64 color,
                                SlideTextAlign align, double lineHeight) {
  TextSlideElement e;
  e.id = QString::fromLatin1(id);
  e.rect = rect;
  e.text = QString::fromLatin1(text);
  e.fontFamily = QStringLiteral("VUV Ozor");
  e.fontSize = fontSize;
  e.fontWeightValue = 700;
  e.colorValue = color;
  e.textAlign = align;
  e.lineHeight = lineHeight;
  e.letterSpacing = 0;
  e.backgroundColorValue = 0;
  e.backgroundPadding = 8;
  e.autoFit = true;
  return e;
}

}  // namespace

Slide classicScriptureTemplateSlide() {
  Slide slide;
  slide.id = QStringLiteral("scripture_template_classic_slide");
  slide.order = 0;
  slide.name = QStringLiteral("Classic");
  slide.aspectRatio = 16.0 / 9.0;
  slide.background = SlideBackground{};
  slide.updatedAt = 0;
  slide.elements = {
      classicTextBox("scripture_ref", "{reference}", {0.12, 0.105, 0.76, 0.09}, 48, 0xCCF7F1DF,
                     SlideTextAlign::center, 1.0),
      classicTextBox("scripture_body", "{verse}", {0.12, 0.18, 0.76, 0.64}, 92, 0xFFFFFFFF, SlideTextAlign::center,
                     1.08),
      classicTextBox("scripture_version", "{version}", {0.72, 0.845, 0.16, 0.07}, 34, 0x99F7F1DF,
                     SlideTextAlign::right, 1.0),
  };
  return slide;
}

// The 32-bit product wraps by design, and the mask then drops the top bit: "a" hashes to
// 0xE40C292C and returns "640c292c". Changing any step changes the ids of all generated slides, so
// rebuilt passages would stop matching slides made before.
QString stableScriptureKey(const QString& text) {
  quint32 h = 0x811C9DC5u;
  for (const QChar c : text) {
    h = (h ^ c.unicode()) * 16777619u;
    h &= 0x7FFFFFFFu;
  }
  return QString::number(h, 16);
}

QList<ScriptureSlidePlan> ScriptureSlideGenerator::planSlides(const std::vector<ScriptureVerse>& verses,
                                                              const QString& referenceLabel) const {
  QList<VerseSlidePart> parts;
  for (const ScriptureVerse& verse : verses) splitVerseIntoSlideParts(verse, parts);
  QList<ScriptureSlidePlan> plans;
  plans.reserve(parts.size());
  for (qsizetype i = 0; i < parts.size(); ++i)
    plans.append({i, verseReferenceLabel(parts[i], referenceLabel), parts[i].text});
  return plans;
}

QList<Slide> ScriptureSlideGenerator::buildSlides(const std::vector<ScriptureVerse>& verses,
                                                  const QString& referenceLabel,
                                                  const std::optional<Slide>& templateSlide) const {
  const QList<ScriptureSlidePlan> plans = planSlides(verses, referenceLabel);
  // Must come before verses.front(), which is undefined on an empty vector.
  if (plans.isEmpty()) return {};
  const Slide base = templateSlide ? *templateSlide : classicScriptureTemplateSlide();
  const QString version = verses.front().version.trimmed();
  const qint64 now = slideNowMs();
  QList<Slide> slides;
  slides.reserve(plans.size());
  for (const ScriptureSlidePlan& plan : plans) {
    // The position is part of the key, so two slides with the same label and text still get
    // different ids.
    const QString key = stableScriptureKey(plan.referenceLabel + u'|' + QString::number(plan.index) + u'|' +
                                           plan.text + u'|' + version);
    Slide slide = base;
    slide.id = QStringLiteral("scripture_slide_") + key;
    slide.order = plan.index;
    slide.name = plan.referenceLabel;
    // The copied elements still hold the raw placeholders and template ids, so they are replaced
    // by filled copies made from the base.
    slide.elements.clear();
    for (const SlideElement& element : base.elements) slide.elements << rekeyed(element, key, plan, version);
    slide.updatedAt = now;
    slides << slide;
  }
  return slides;
}

bool scriptureTemplateShowsVerse(const Slide& slide) {
  for (const SlideElement& element : slide.elements) {
    const TextSlideElement* text = element.as<TextSlideElement>();
    if (text && text->text.contains(kScriptureVersePlaceholder)) return true;
  }
  return false;
}

}  // namespace tivro
