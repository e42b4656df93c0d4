/*
 * Forwards what is asked of an element to whichever kind the variant holds, using std::visit.
 * Elements are not changed in place: the with-methods build a new one, and duplication chains
 * them.
 */
#include "features/slides/models/slide_element.h"

#include "features/slides/models/slide_id.h"
#include "features/slides/models/slide_json.h"

namespace tivro {

using slide_json::Json;

SlideElementType SlideElement::type() const {
  return std::visit([](const auto& e) { return e.kType; }, kind_);
}

// The return type is spelled out so that each branch yields the shared base by reference. The
// reference points into this element, so it must not outlive it or be kept across an assignment to
// it.
const SlideElementBase& SlideElement::base() const {
  return std::visit([](const auto& e) -> const SlideElementBase& { return e; }, kind_);
}

// Wrapping the result gives all branches the one return type std::visit needs.
SlideElement SlideElement::withRect(const SlideRect& rect) const {
  return std::visit([&](const auto& e) { return SlideElement(e.withRect(rect)); }, kind_);
}

SlideElement SlideElement::withId(const QString& id) const {
  return std::visit([&](const auto& e) { return SlideElement(e.withId(id)); }, kind_);
}

Json SlideElement::toJson() const {
  return std::visit([](const auto& e) { return e.toJson(); }, kind_);
}

SlideElement SlideElement::fromJson(const Json& json) {
  slide_json::requireObject(json, "element");
  const QString type = slide_json::string(json, "type", QString()).trimmed().toLower();
  if (type == u"image") return ImageSlideElement::fromJson(json);
  if (type == u"video") return VideoSlideElement::fromJson(json);
  if (type == u"shape") return ShapeSlideElement::fromJson(json);
  // An element that lands here by fallback is written back with the text type, since toJson takes
  // the type from the kind.
  return TextSlideElement::fromJson(json);
}

SlideElement duplicateElementWithOffset(const SlideElement& element) {
  const SlideRect& r = element.rect();
  const SlideRect moved = SlideRect{r.x + 0.02, r.y + 0.02, r.w, r.h}.clampPosition();
  return element.withRect(moved).withId(generateSlideId(QStringLiteral("element")));
}

}  // namespace tivro
