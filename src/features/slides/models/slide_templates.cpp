/*
 * Merges a template slide into other slides and tells whether a slide still looks the way its
 * template would make it. Two marks tie a slide to its template: a text box carries templateBoxId,
 * and a fixed piece carries an id built by pieceId(). applySlideTemplate() reads and renews both
 * marks, so it can be run again after the template changes. Copying a slide has to rebuild the
 * piece ids, because they contain the slide's id.
 */
#include "features/slides/models/slide_templates.h"

#include "features/slides/models/slide_id.h"

#include <QSet>

namespace tivro {
namespace {

bool isTemplatePiece(const SlideElement& e) { return e.id().startsWith(kTemplatePiecePrefix); }

// Element "logo" on slide "s1" becomes "tpl_logo_s1". The prefix is what isTemplatePiece() looks
// for.
QString pieceId(const QString& elementId, const QString& slideId) {
  return kTemplatePiecePrefix + elementId + u'_' + slideId;
}

// The template box's look on the slide box: place and style from the template, the text and the
// visible and locked flags from the slide.
TextSlideElement restyled(const TextSlideElement& own, const TextSlideElement& box) {
  TextSlideElement out = box;
  out.id = own.id;
  out.text = own.text;
  out.visible = own.visible;
  out.locked = own.locked;
  // Recording the link lets the next run find this box by id, whatever the order of the boxes by
  // then.
  out.templateBoxId = box.id;
  return out;
}

}  // namespace

bool isSlideTemplateDeckId(const QString& deckId) { return deckId.startsWith(kSlideTemplateDeckPrefix); }

Slide applySlideTemplate(const Slide& slide, const Slide& templateSlide, const QString& templateId) {
  // Pieces from an earlier run are left out, so a second run replaces them instead of adding
  // another set. The pointers lead into the two slides passed in, which stay unchanged throughout.
  QList<const SlideElement*> own;
  for (const SlideElement& e : slide.elements)
    if (!isTemplatePiece(e)) own << &e;
  QList<const TextSlideElement*> templateBoxes;
  for (const SlideElement& e : templateSlide.elements)
    if (const auto* box = e.as<TextSlideElement>()) templateBoxes << box;

  // Template box index -> own element index.
  QHash<qsizetype, qsizetype> linkOf;
  QSet<qsizetype> linkedOwn;
  // First pass: recorded links. A template box goes to the first own box that names it; a later
  // one naming the same box stays unlinked and is kept as the slide's own element.
  for (qsizetype i = 0; i < own.size(); ++i) {
    const auto* box = own[i]->as<TextSlideElement>();
    if (!box || !box->templateBoxId || box->templateBoxId->isEmpty()) continue;
    for (qsizetype t = 0; t < templateBoxes.size(); ++t) {
      if (templateBoxes[t]->id == *box->templateBoxId && !linkOf.contains(t)) {
        linkOf.insert(t, i);
        linkedOwn.insert(i);
        break;
      }
    }
  }
  // Second pass: template boxes still free take the slide's boxes without a link, in order. With
  // template boxes A and B, and own boxes x (linked to B) and y (no link), the first pass gives B
  // to x and this one gives A to y.
  qsizetype nextOwn = 0;
  for (qsizetype t = 0; t < templateBoxes.size(); ++t) {
    if (linkOf.contains(t)) continue;
    while (nextOwn < own.size()) {
      const auto* box = own[nextOwn]->as<TextSlideElement>();
      if (box && (!box->templateBoxId || box->templateBoxId->isEmpty()) && !linkedOwn.contains(nextOwn)) break;
      ++nextOwn;
    }
    if (nextOwn >= own.size()) break;
    linkOf.insert(t, nextOwn);
    linkedOwn.insert(nextOwn);
    ++nextOwn;
  }

  QList<SlideElement> elements;
  qsizetype boxIndex = 0;
  // The result follows the template's element order. boxIndex has to advance for every text box,
  // paired or not, to stay in step with templateBoxes; a template box without a partner adds
  // nothing to the slide.
  for (const SlideElement& e : templateSlide.elements) {
    if (const auto* box = e.as<TextSlideElement>()) {
      const qsizetype t = boxIndex++;
      if (const auto it = linkOf.constFind(t); it != linkOf.constEnd())
        elements << SlideElement(restyled(*own[*it]->as<TextSlideElement>(), *box));
      continue;
    }
    elements << e.withId(pieceId(e.id(), slide.id));
  }
  // Own elements without a partner come last, unchanged.
  for (qsizetype i = 0; i < own.size(); ++i)
    if (!linkedOwn.contains(i)) elements << *own[i];

  Slide out = slide;
  out.background = templateSlide.background;
  out.elements = elements;
  out.templateId = templateId;
  return out;
}

Slide slideFromTemplate(const Slide& templateSlide, const QString& templateId, const std::optional<QString>& title,
                        qint64 order) {
  Slide slide = Slide::create(title, order);
  QList<SlideElement> boxes;
  // Text boxes alone are copied here, under new ids; applySlideTemplate() adds the other elements
  // as pieces.
  for (const SlideElement& e : templateSlide.elements)
    if (e.is<TextSlideElement>()) boxes << e.withId(generateSlideId(QStringLiteral("text")));
  slide.elements = boxes;
  return applySlideTemplate(slide, templateSlide, templateId);
}

Slide keepTemplatePieces(const Slide& copy, const Slide& source) {
  // Elements are matched by position, so copies of another length are returned untouched.
  if (copy.elements.size() != source.elements.size()) return copy;
  const QString ending = u'_' + source.id;
  Slide out = copy;
  for (qsizetype i = 0; i < source.elements.size(); ++i) {
    const QString& id = source.elements[i].id();
    // The size test rejects ids where prefix and ending share the underscore: with source "s1",
    // "tpl_s1" passes both other tests but has 6 characters, not the 7 needed.
    if (!id.startsWith(kTemplatePiecePrefix) || !id.endsWith(ending) ||
        id.size() < kTemplatePiecePrefix.size() + ending.size())
      continue;
    const QString middle = id.mid(kTemplatePiecePrefix.size(), id.size() - kTemplatePiecePrefix.size() - ending.size());
    out.elements[i] = out.elements[i].withId(pieceId(middle, copy.id));
  }
  return out;
}

SlideDeck copyDeck(const SlideDeck& deck, const QString& newId, const QString& newName) {
  QList<Slide> slides;
  for (const Slide& source : deck.slides) {
    QList<SlideElement> elements;
    // This gives pieces ordinary ids too; keepTemplatePieces() then restores their form from the
    // source's ids.
    for (const SlideElement& e : source.elements) elements << e.withId(generateSlideId(slideElementTypeName(e.type())));
    Slide copy = source.copyWith({.id = generateSlideId(QStringLiteral("slide")), .elements = elements, .touch = true});
    slides << keepTemplatePieces(copy, source);
  }
  SlideDeck out{newId, newName, slides, slideNowMs(), deck.templateId};
  return out.normalizedOrder();
}

Slide blankSlideTemplate(const QString& name, const QString& slideId) {
  TextSlideElement box;
  box.id = QStringLiteral("template_text");
  box.text = QStringLiteral("Text");
  box.fontFamily = QStringLiteral("VUV Ozor");
  box.fontSize = 72;
  box.fontWeightValue = 700;
  box.colorValue = 0xFFFFFFFF;
  box.textAlign = SlideTextAlign::center;
  box.lineHeight = 1.2;
  box.backgroundPadding = 8;
  box.rect = SlideRect{0.1, 0.3, 0.8, 0.4};
  box.autoFit = true;
  Slide slide;
  slide.id = slideId;
  slide.order = 0;
  slide.name = name;
  slide.aspectRatio = kDefaultSlideAspectRatio;
  slide.updatedAt = slideNowMs();
  slide.elements = {SlideElement(box)};
  return slide;
}

QString look(const Slide& slide) {
  nlohmann::ordered_json json;
  json["background"] = slide.background.toJson();
  json["elements"] = nlohmann::ordered_json::array();
  for (const SlideElement& e : slide.elements) json["elements"].push_back(e.toJson());
  // Invalid UTF-8 is replaced instead of making dump() throw.
  return QString::fromStdString(json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

bool sameTemplateLook(const Slide& a, const Slide& b) { return look(a) == look(b); }

// True when applying the template again would change nothing. Edited text in a linked box does not
// matter, since applying keeps it.
bool slideFollowsTemplate(const Slide& slide, const Slide& templateSlide) {
  return sameTemplateLook(applySlideTemplate(slide, templateSlide, slide.templateId.value_or(QString())), slide);
}

}  // namespace tivro
