#pragma once
#include <nlohmann/json.hpp>
#include <variant>

#include "features/slides/models/slide_element_kinds.h"

namespace tivro {

// One element of any kind. Answers what every kind has; `as<T>()` reaches the kind's own fields.
class SlideElement {
 public:
  using Kind =
      std::variant<TextSlideElement, ImageSlideElement, VideoSlideElement, ShapeSlideElement>;

  SlideElement() = default;  // an empty text box
  SlideElement(TextSlideElement e) : kind_(std::move(e)) {}
  SlideElement(ImageSlideElement e) : kind_(std::move(e)) {}
  SlideElement(VideoSlideElement e) : kind_(std::move(e)) {}
  SlideElement(ShapeSlideElement e) : kind_(std::move(e)) {}

  SlideElementType type() const;
  const SlideElementBase& base() const;
  const QString& id() const { return base().id; }
  const SlideRect& rect() const { return base().rect; }

  template <class T>
  const T* as() const {
    return std::get_if<T>(&kind_);
  }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(kind_);
  }
  const Kind& kind() const { return kind_; }

  SlideElement withRect(const SlideRect& rect) const;
  SlideElement withId(const QString& id) const;

  nlohmann::ordered_json toJson() const;
  // "type" (trimmed, lower-cased) picks the kind; missing, null or an unknown word is a text box.
  static SlideElement fromJson(const nlohmann::ordered_json& json);

  bool operator==(const SlideElement&) const = default;

 private:
  Kind kind_;
};

// A copy moved by 0.02 right and down (kept on the slide) with a fresh "element" id. The caller
// adds it to a slide.
SlideElement duplicateElementWithOffset(const SlideElement& element);

}  // namespace tivro
