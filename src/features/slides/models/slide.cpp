/*
 * Implements slides and decks as values: the editing methods are const and return a changed copy,
 * leaving the original as it was. Slide edits go through Slide::copyWith and deck edits through
 * SlideDeck::copyWith, which decide what happens to updatedAt. The JSON half writes optional
 * fields only when they are set, and on reading fills missing ones with defaults. A value of the
 * wrong shape, such as an object where a list belongs, is an error rather than a default.
 */
#include "features/slides/models/slide.h"

#include <QDateTime>
#include <algorithm>

#include "features/slides/models/slide_id.h"
#include "features/slides/models/slide_json.h"

namespace tivro {

using slide_json::Json;

qint64 slideNowMs() { return QDateTime::currentMSecsSinceEpoch(); }

namespace {

// Each item of an array under `key` read by `read`; missing or null is an empty list.
template <class T, class Read>
QList<T> readArray(const Json& json, const char* key, Read read) {
  QList<T> items;
  const Json* array = slide_json::present(json, key);
  if (!array) return items;
  // An array of the wrong type must not pass for an empty one, since saving the result would then
  // lose the stored items. An exception from `read` also ends the whole read.
  if (!array->is_array()) {
    throw SlideFormatError(std::string("slide JSON: \"") + key + "\" must be an array, not " +
                           array->type_name());
  }
  items.reserve(static_cast<qsizetype>(array->size()));
  for (const Json& item : *array) items.append(read(item));
  return items;
}

}  // namespace

// ---- Slide

Slide Slide::copyWith(const SlideChanges& c) const {
  // Starts from a full copy, so anything not named in the changes is carried over.
  Slide s = *this;
  if (c.id) s.id = *c.id;
  if (c.order) s.order = *c.order;
  if (c.name) s.name = *c.name;
  if (c.background) s.background = *c.background;
  if (c.elements) s.elements = *c.elements;
  // An empty optional in the changes means "leave as is", so removing the notes needs a flag of
  // its own. The flag wins if both are given; the template below works the same way.
  if (c.clearNotes) {
    s.notes.reset();
  } else if (c.notes) {
    s.notes = c.notes;
  }
  if (c.clearTemplate) {
    s.templateId.reset();
  } else if (c.templateId) {
    s.templateId = c.templateId;
  }
  // An explicit time beats `touch`, and with neither the old time stays. The repository depends on
  // this when it sets the time from its own clock.
  if (c.updatedAt) {
    s.updatedAt = *c.updatedAt;
  } else if (c.touch) {
    s.updatedAt = slideNowMs();
  }
  return s;
}

Slide Slide::addElement(const SlideElement& element) const {
  QList<SlideElement> next = elements;
  next.append(element);
  return copyWith({.elements = std::move(next), .touch = true});
}

Slide Slide::removeElement(const QString& elementId) const {
  QList<SlideElement> next = elements;
  // An unknown id removes nothing, yet the returned slide still carries a new updatedAt.
  next.removeIf([&](const SlideElement& e) { return e.id() == elementId; });
  return copyWith({.elements = std::move(next), .touch = true});
}

Slide Slide::updateElement(const QString& elementId,
                           const std::function<SlideElement(const SlideElement&)>& update) const {
  QList<SlideElement> next = elements;
  // The loop detaches `next` from the list it shares with this slide, so the assignments do not
  // reach the original. Every element with this id is updated, and an unknown id changes only the
  // time.
  for (SlideElement& e : next) {
    if (e.id() == elementId) e = update(e);
  }
  return copyWith({.elements = std::move(next), .touch = true});
}

Slide Slide::create(const std::optional<QString>& title, qint64 order) {
  TextSlideElement box;
  box.id = generateSlideId(QStringLiteral("text"));
  box.rect = {0.28, 0.42, 0.44, 0.12};
  box.text = QStringLiteral("New Slide");
  box.fontSize = 64;
  box.fontWeightValue = 700;
  box.textAlign = SlideTextAlign::center;

  Slide slide;
  slide.id = generateSlideId(QStringLiteral("slide"));
  slide.order = order;
  // Orders count from 0 and names from 1, so order 3 gives "Item 4". An empty title that is given
  // stays empty; only a missing one gets the generated name.
  slide.name = title ? *title : QStringLiteral("Item %1").arg(order + 1);
  slide.elements = {SlideElement(std::move(box))};
  slide.updatedAt = slideNowMs();
  return slide;
}

Json Slide::toJson() const {
  Json json = Json::object();
  json["id"] = slide_json::text(id);
  json["order"] = order;
  json["name"] = slide_json::text(name);
  json["aspectRatio"] = aspectRatio;
  json["background"] = background.toJson();
  Json items = Json::array();
  for (const SlideElement& e : elements) items.push_back(e.toJson());
  json["elements"] = std::move(items);
  // Unset optional fields leave their key out instead of writing null.
  if (group) json["group"] = slide_json::text(slideGroupName(*group));
  json["updatedAt"] = updatedAt;
  if (templateId) json["templateId"] = slide_json::text(*templateId);
  if (notes) json["notes"] = slide_json::text(*notes);
  return json;
}

Slide Slide::fromJson(const Json& json) {
  slide_json::requireObject(json, "slide");
  Slide s;
  const auto id = slide_json::optionalString(json, "id");
  // Without a stored id a new one is made on each read, so reading the same JSON twice gives
  // slides with different ids.
  s.id = id ? *id : generateSlideId(QStringLiteral("slide"));
  s.order = slide_json::integer(json, "order", 0);
  s.name = slide_json::string(json, "name", QStringLiteral("Slide"));
  s.aspectRatio = slide_json::number(json, "aspectRatio", kDefaultSlideAspectRatio);
  const Json* background = slide_json::present(json, "background");
  if (background) s.background = SlideBackground::fromJson(*background);
  s.elements = readArray<SlideElement>(json, "elements", &SlideElement::fromJson);
  s.group = slideGroupFromName(slide_json::optionalString(json, "group"));
  // A missing time reads as now, so such a slide looks freshly changed.
  s.updatedAt = slide_json::integer(json, "updatedAt", slideNowMs());
  s.templateId = slide_json::optionalString(json, "templateId");
  s.notes = slide_json::optionalString(json, "notes");
  return s;
}

// ---- SlideDeck

SlideDeck SlideDeck::copyWith(const SlideDeckChanges& c) const {
  SlideDeck d = *this;
  if (c.name) d.name = *c.name;
  if (c.slides) d.slides = *c.slides;
  if (c.templateId) d.templateId = c.templateId;
  // Unlike a slide's copyWith, this stamps the current time whenever no time is given, even
  // without `touch`.
  d.updatedAt = c.updatedAt ? *c.updatedAt : slideNowMs();
  return d;
}

SlideDeck SlideDeck::normalizedOrder() const {
  // Shares the slides when they are in order already: tens of thousands are not copied for nothing.
  QList<Slide> next = slides;
  // Position in the list decides and the old numbers are ignored: orders 0, 5, 5 become 0, 1, 2.
  // Comparing through at() does not detach the list; the first differing slide makes next[i] copy
  // it, which leaves this deck unchanged.
  for (qsizetype i = 0; i < next.size(); ++i)
    if (next.at(i).order != i) next[i].order = i;
  return copyWith({.slides = std::move(next), .touch = true});
}

SlideDeck SlideDeck::create(const QString& id, const QString& name) {
  return SlideDeck{
      .id = id, .name = name, .slides = {}, .updatedAt = slideNowMs(), .templateId = {}};
}

Json SlideDeck::toJson() const {
  Json json = Json::object();
  json["id"] = slide_json::text(id);
  json["name"] = slide_json::text(name);
  Json items = Json::array();
  for (const Slide& s : slides) items.push_back(s.toJson());
  json["slides"] = std::move(items);
  json["updatedAt"] = updatedAt;
  if (templateId) json["templateId"] = slide_json::text(*templateId);
  return json;
}

SlideDeck SlideDeck::fromJson(const Json& json) {
  slide_json::requireObject(json, "deck");
  SlideDeck d;
  // The fallback id is a fixed word, not a generated one, so all decks read without an id share
  // it.
  d.id = slide_json::string(json, "id", QStringLiteral("deck"));
  d.name = slide_json::string(json, "name", QStringLiteral("Deck"));
  d.slides = readArray<Slide>(json, "slides", &Slide::fromJson);
  // Slides with equal orders keep their sequence in the JSON, which also covers slides without an
  // order, as those read as 0. Orders 2, 0, 0 give the second, third and first slide. The numbers
  // themselves are not rewritten here; normalizedOrder does that.
  std::stable_sort(d.slides.begin(), d.slides.end(),
                   [](const Slide& a, const Slide& b) { return a.order < b.order; });
  d.updatedAt = slide_json::integer(json, "updatedAt", slideNowMs());
  d.templateId = slide_json::optionalString(json, "templateId");
  return d;
}

}  // namespace tivro
