#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "features/slides/models/slide_background.h"
#include "features/slides/models/slide_element.h"
#include "features/slides/models/slide_enums.h"

namespace tivro {

// Epoch milliseconds stamped on changed slides and decks.
qint64 slideNowMs();

inline constexpr double kDefaultSlideAspectRatio = 16.0 / 9.0;
// The aspect ratio, or the default where it is not a positive number.
inline double usableSlideAspect(double aspect) {
  return std::isfinite(aspect) && aspect > 0 ? aspect : kDefaultSlideAspectRatio;
}

struct SlideChanges {
  std::optional<QString> id{};
  std::optional<qint64> order{};
  std::optional<QString> name{};
  std::optional<SlideBackground> background{};
  std::optional<QList<SlideElement>> elements{};
  std::optional<QString> notes{};
  std::optional<QString> templateId{};
  std::optional<qint64> updatedAt{};  // wins over `touch`
  bool touch = false;                 // stamp updatedAt with now
  bool clearNotes = false;            // wins over `notes`
  bool clearTemplate = false;         // wins over `templateId`
};

// What of a stored slide could not be read: the texts as found (the slide then has no elements,
// or no background image or video, in their place) and what the operator is told. Such a slide
// is stored with those texts as they were; a write that brings elements or a background in their
// place is refused.
struct UnreadableSlideParts {
  std::optional<QString> elementsText{};
  std::optional<QString> backgroundText{};
  QString problem{};

  bool operator==(const UnreadableSlideParts&) const = default;
};

struct Slide {
  QString id{};
  qint64 order = 0;  // 0-based position in its deck
  QString name = QStringLiteral("Slide");
  double aspectRatio = kDefaultSlideAspectRatio;
  SlideBackground background{};
  QList<SlideElement> elements{};  // back to front
  std::optional<SlideGroup> group{};
  qint64 updatedAt = 0;
  std::optional<QString> templateId{};
  std::optional<QString> notes{};
  // Stored parts that could not be read; none for a slide read whole.
  std::optional<UnreadableSlideParts> unreadable{};

  bool operator==(const Slide&) const = default;

  // Keeps aspectRatio and group.
  Slide copyWith(const SlideChanges& changes) const;

  // Each stamps updatedAt with now, also when nothing matched.
  Slide addElement(const SlideElement& element) const;
  Slide removeElement(const QString& elementId) const;
  Slide updateElement(const QString& elementId,
                      const std::function<SlideElement(const SlideElement&)>& update) const;

  // A new slide with one centred "New Slide" text box; named "Item <order + 1>" without a title.
  static Slide create(const std::optional<QString>& title = std::nullopt, qint64 order = 0);

  nlohmann::ordered_json toJson() const;
  static Slide fromJson(const nlohmann::ordered_json& json);
};

struct SlideDeckChanges {
  std::optional<QString> name{};
  std::optional<QList<Slide>> slides{};
  std::optional<QString> templateId{};
  std::optional<qint64> updatedAt{};  // now when not given
  bool touch = false;
};

struct SlideDeck {
  QString id{};
  QString name{};
  QList<Slide> slides{};  // ascending order
  qint64 updatedAt = 0;
  std::optional<QString> templateId{};

  bool operator==(const SlideDeck&) const = default;

  // Keeps the id.
  SlideDeck copyWith(const SlideDeckChanges& changes) const;
  // Each slide's order set to its index; the deck is stamped with now, the slides are not.
  SlideDeck normalizedOrder() const;

  static SlideDeck create(const QString& id, const QString& name);

  nlohmann::ordered_json toJson() const;
  // Slides are sorted by order (equal orders keep their stored order).
  static SlideDeck fromJson(const nlohmann::ordered_json& json);
};

}  // namespace tivro
