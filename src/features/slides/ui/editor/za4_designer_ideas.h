#pragma once
// The designer's ideas for the words of a slide: layout ideas move (or split) its main text box,
// theme ideas recolour the background and restyle all its text. A choice holds at most one of
// each; applying never changes the input slide.
#include "features/slides/models/slide.h"

#include <QList>
#include <QString>
#include <optional>

namespace tivro {

struct Za4LayoutIdea {
  QString name{};
  SlideRect rect{};
  SlideTextAlign align = SlideTextAlign::center;
  bool band = false;
  std::optional<SlideRect> second{};

  bool operator==(const Za4LayoutIdea&) const = default;
  Slide apply(const Slide& slide) const;
  bool matches(const Slide& slide) const;
};

struct Za4ThemeIdea {
  QString name{};
  QString typeLabel{};
  qint64 background = 0;
  qint64 textColor = 0;
  QString fontFamily{};
  qint64 fontWeight = 400;

  bool operator==(const Za4ThemeIdea&) const = default;
  Slide apply(const Slide& slide) const;
  bool matches(const Slide& slide) const;
};

inline constexpr qint64 kDesignerBandColor = 0x73000000;

const QList<Za4LayoutIdea>& za4LayoutIdeas(int set);  // set 0 or 1
const QList<Za4ThemeIdea>& za4ThemeIdeas();

struct Za4DesignerChoice {
  std::optional<Za4LayoutIdea> layout{};
  std::optional<Za4ThemeIdea> theme{};

  bool operator==(const Za4DesignerChoice&) const = default;
  bool isEmpty() const { return !layout && !theme; }
  // The layout idea first, then the theme idea.
  Slide apply(const Slide& slide) const;
  QString name() const;
};

enum class Za4ApplyScope { slide, group, presentation };
QString za4ApplyScopeName(Za4ApplyScope scope);

// Among the visible text boxes the largest (the first of equal areas); else the first text box.
std::optional<TextSlideElement> slideDesignerPrimaryTextElement(const Slide& slide);

QList<Slide> za4DesignerTargets(Za4ApplyScope scope, const Slide& slide, const QList<Slide>& deck);
QString za4DesignerApplyHint(const QList<Slide>& targets, const QList<Slide>& deck,
                             const std::optional<QString>& liveSlideId);

}  // namespace tivro
