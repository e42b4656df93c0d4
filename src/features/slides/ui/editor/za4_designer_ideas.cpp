/*
 * Turns ready-made layout and theme ideas into changed copies of slides, and words the hint about
 * which slides a choice touches. Layout ideas find the text through wordsOf, which sees either a
 * two-column pair or one main text box, so a pair made by one idea can be joined again by another.
 * A choice applies its layout before its theme, so a box added by a split is restyled too.
 * za4DesignerTargets picks slides by scope, and the hint names its targets by their place in the
 * deck, counted from 1.
 */
#include "features/slides/ui/editor/za4_designer_ideas.h"

#include "features/slides/models/slide_id.h"

#include <QRegularExpression>
#include <cmath>

namespace tivro {
namespace {

// These two rectangles are both what the two-column idea writes and what wordsOf looks for. If
// they change, slides split at the old places are no longer seen as a pair.
const SlideRect kLeftColumn{0.1, 0.3, 0.38, 0.4};
const SlideRect kRightColumn{0.52, 0.3, 0.38, 0.4};

// Each of the four values may differ by up to 0.01 on its own: an x of 0.105 still counts as 0.1,
// while 0.12 does not.
bool near(const SlideRect& a, const SlideRect& b) {
  return std::abs(a.x - b.x) <= 0.01 && std::abs(a.y - b.y) <= 0.01 && std::abs(a.w - b.w) <= 0.01 &&
         std::abs(a.h - b.h) <= 0.01;
}

struct Words {
  int first = -1;   // element index
  int second = -1;  // element index, -1 for none
};

// A pair needs a text box at both column places; the first box found at each wins, visible or not.
// With only one column filled, the primary text box is used alone, and with no text box at all
// both indexes stay -1.
Words wordsOf(const Slide& slide) {
  int left = -1;
  int right = -1;
  for (int i = 0; i < slide.elements.size(); ++i) {
    const TextSlideElement* t = slide.elements[i].as<TextSlideElement>();
    if (!t) continue;
    if (left < 0 && near(t->rect, kLeftColumn)) left = i;
    if (right < 0 && near(t->rect, kRightColumn)) right = i;
  }
  if (left >= 0 && right >= 0 && left != right) return {left, right};
  const std::optional<TextSlideElement> primary = slideDesignerPrimaryTextElement(slide);
  if (!primary) return {};
  for (int i = 0; i < slide.elements.size(); ++i)
    if (slide.elements[i].is<TextSlideElement>() && slide.elements[i].id() == primary->id) return {i, -1};
  return {};
}

// The first half gets the odd one: five lines split 3 and 2, and the single line "a b c" becomes
// "a b" and "c". Splitting by words also collapses runs of whitespace to one space. A single word
// leaves the second half empty, which apply checks for.
std::pair<QString, QString> halves(const QString& text) {
  const QStringList lines = text.split(QLatin1Char('\n'));
  if (lines.size() > 1) {
    const qsizetype n = (lines.size() + 1) / 2;
    return {lines.mid(0, n).join(QLatin1Char('\n')), lines.mid(n).join(QLatin1Char('\n'))};
  }
  static const QRegularExpression space(QStringLiteral("\\s+"));
  const QStringList words = text.trimmed().split(space, Qt::SkipEmptyParts);
  const qsizetype n = (words.size() + 1) / 2;
  return {words.mid(0, n).join(QLatin1Char(' ')), words.mid(n).join(QLatin1Char(' '))};
}

}  // namespace

const QList<Za4LayoutIdea>& za4LayoutIdeas(int set) {
  using A = SlideTextAlign;
  static const QList<Za4LayoutIdea> first{
      {QStringLiteral("Centred"), {0.1, 0.3, 0.8, 0.4}, A::center, false, std::nullopt},
      {QStringLiteral("Lower third"), {0.1, 0.66, 0.8, 0.24}, A::left, true, std::nullopt},
      {QStringLiteral("Left, large"), {0.1, 0.15, 0.75, 0.7}, A::left, false, std::nullopt},
      {QStringLiteral("Two column"), kLeftColumn, A::left, false, kRightColumn},
  };
  static const QList<Za4LayoutIdea> second{
      {QStringLiteral("Top third"), {0.1, 0.1, 0.8, 0.26}, A::center, false, std::nullopt},
      {QStringLiteral("Right, large"), {0.15, 0.15, 0.75, 0.7}, A::right, false, std::nullopt},
      {QStringLiteral("Centred, small"), {0.25, 0.4, 0.5, 0.2}, A::center, false, std::nullopt},
      {QStringLiteral("Full screen"), {0.1, 0.1, 0.8, 0.8}, A::center, false, std::nullopt},
  };
  // Any value other than 0 gives the second set.
  return set == 0 ? first : second;
}

// The second string is a label that apply and matches do not read. The family written to the slide
// is the later field, so the two can differ, as "Inter Regular" and "Inter" do in Slate Minimal.
const QList<Za4ThemeIdea>& za4ThemeIdeas() {
  static const QList<Za4ThemeIdea> ideas{
      {QStringLiteral("Iris Night"), QStringLiteral("Inter"), 0xFF1E1A3D, 0xFFFFFFFF, QStringLiteral("Inter"), 600},
      {QStringLiteral("Warm Paper"), QStringLiteral("VUV Ozor Slab"), 0xFFF3EBDD, 0xFF2B1E16,
       QStringLiteral("VUV Ozor Slab"), 700},
      {QStringLiteral("Deep Teal"), QStringLiteral("VUV Ozor Rounded"), 0xFF0F2A2A, 0xFFE6FFFA,
       QStringLiteral("VUV Ozor Rounded"), 700},
      {QStringLiteral("Slate Minimal"), QStringLiteral("Inter Regular"), 0xFF2A2E37, 0xFFF3F4F6, QStringLiteral("Inter"),
       400},
  };
  return ideas;
}

std::optional<TextSlideElement> slideDesignerPrimaryTextElement(const Slide& slide) {
  const TextSlideElement* best = nullptr;
  double bestArea = 0;
  const TextSlideElement* firstAny = nullptr;
  for (const SlideElement& e : slide.elements) {
    const TextSlideElement* t = e.as<TextSlideElement>();
    if (!t) continue;
    if (!firstAny) firstAny = t;
    if (!t->visible) continue;
    const double area = t->rect.w * t->rect.h;
    // The margin keeps the first of equal areas despite rounding: 0.8 by 0.3 and 0.6 by 0.4 are
    // both 0.24 but may differ in the last bits. Testing `best` first lets a visible box of zero
    // area be chosen.
    if (!best || area > bestArea + 1e-9) {
      best = t;
      bestArea = area;
    }
  }
  if (best) return *best;
  if (firstAny) return *firstAny;
  return std::nullopt;
}

Slide Za4LayoutIdea::apply(const Slide& slide) const {
  const Words words = wordsOf(slide);
  if (words.first < 0) return slide;
  const TextSlideElement firstBox = *slide.elements[words.first].as<TextSlideElement>();
  const TextSlideElement* secondBox = words.second >= 0 ? slide.elements[words.second].as<TextSlideElement>() : nullptr;
  QString text = firstBox.text;
  // Joins a pair into one text, the right column below the left. A blank right column adds
  // nothing, though its box is dropped below all the same.
  if (secondBox && !secondBox->text.trimmed().isEmpty()) text += QLatin1Char('\n') + secondBox->text;
  // An idea without a band clears only the band's own colour, so a background of another colour
  // survives the change.
  const qint64 fill = band ? kDesignerBandColor
                           : (firstBox.backgroundColorValue == kDesignerBandColor ? 0 : firstBox.backgroundColorValue);
  TextSlideElement changed =
      firstBox.copyWith({.rect = rect, .text = text, .textAlign = align, .backgroundColorValue = fill});
  QList<SlideElement> out;
  for (int i = 0; i < slide.elements.size(); ++i) {
    // Its words are already part of `text`; keeping the box would show them twice.
    if (i == words.second) continue;
    if (i != words.first) {
      out.push_back(slide.elements[i]);
      continue;
    }
    if (second) {
      const auto [left, right] = halves(text);
      // When there is nothing for the second column, as with a single word, the one box pushed
      // below keeps the whole text in the first column's place.
      if (!right.trimmed().isEmpty()) {
        changed = changed.copyWith({.text = left});
        out.push_back(changed);
        // Copied from the changed first box so both columns share its styling, but with a new id,
        // since two elements with one id could not be told apart by wordsOf. It goes right after
        // the first box in the element order.
        out.push_back(changed.copyWith({.id = generateSlideId(QStringLiteral("text")), .rect = *second, .text = right}));
        continue;
      }
    }
    out.push_back(changed);
  }
  return slide.copyWith({.elements = out});
}

bool Za4LayoutIdea::matches(const Slide& slide) const {
  const Words words = wordsOf(slide);
  if (words.first < 0) return false;
  // A pair matches only an idea with two columns, and a single box only an idea with one, wherever
  // the first box lies.
  if ((words.second >= 0) != second.has_value()) return false;
  const TextSlideElement* box = slide.elements[words.first].as<TextSlideElement>();
  return near(box->rect, rect) && box->textAlign == align;
}

Slide Za4ThemeIdea::apply(const Slide& slide) const {
  // Copied and changed in its colour alone, so the other background settings stay.
  SlideBackground bg = slide.background;
  bg.colorValue = background;
  QList<SlideElement> out;
  for (const SlideElement& e : slide.elements) {
    if (const TextSlideElement* t = e.as<TextSlideElement>()) {
      out.push_back(t->copyWith({.fontFamily = fontFamily, .fontWeightValue = fontWeight, .colorValue = textColor}));
    } else {
      out.push_back(e);
    }
  }
  return slide.copyWith({.background = bg, .elements = out});
}

bool Za4ThemeIdea::matches(const Slide& slide) const {
  if (slide.background.colorValue != background) return false;
  const std::optional<TextSlideElement> main = slideDesignerPrimaryTextElement(slide);
  // Without text there is no font or colour to compare, so the background decides. With text, only
  // the primary box is compared, although apply restyles every text box.
  if (!main) return true;
  return main->colorValue == textColor && main->fontFamily == fontFamily && main->fontWeightValue == fontWeight;
}

Slide Za4DesignerChoice::apply(const Slide& slide) const {
  Slide out = slide;
  if (layout) out = layout->apply(out);
  if (theme) out = theme->apply(out);
  return out;
}

// With both parts set this gives, for example, "Lower third + Deep Teal"; an empty choice gives an
// empty string.
QString Za4DesignerChoice::name() const {
  QStringList parts;
  if (layout) parts << layout->name;
  if (theme) parts << theme->name;
  return parts.join(QStringLiteral(" + "));
}

QString za4ApplyScopeName(Za4ApplyScope scope) {
  switch (scope) {
    case Za4ApplyScope::slide: return QStringLiteral("slide");
    case Za4ApplyScope::group: return QStringLiteral("group");
    case Za4ApplyScope::presentation: return QStringLiteral("presentation");
  }
  return QStringLiteral("slide");
}

QList<Slide> za4DesignerTargets(Za4ApplyScope scope, const Slide& slide, const QList<Slide>& deck) {
  switch (scope) {
    case Za4ApplyScope::slide: return {slide};
    case Za4ApplyScope::group: {
      const QString name = slide.name.trimmed();
      // Unnamed slides do not form a group; otherwise a change to one would spread to every
      // unnamed slide.
      if (name.isEmpty()) return {slide};
      QList<Slide> out;
      // The group is taken from the deck in deck order, so it holds the deck's copies and not the
      // `slide` passed in. Names are compared trimmed but with case.
      for (const Slide& s : deck)
        if (s.name.trimmed() == name) out.push_back(s);
      return out;
    }
    case Za4ApplyScope::presentation: return deck;
  }
  return {slide};
}

QString za4DesignerApplyHint(const QList<Slide>& targets, const QList<Slide>& deck,
                             const std::optional<QString>& liveSlideId) {
  bool liveTargeted = false;
  for (const Slide& t : targets)
    if (liveSlideId && t.id == *liveSlideId) liveTargeted = true;
  if (targets.size() < 2) {
    return liveTargeted ? QStringLiteral("Changes this slide only \u00b7 it is live, Audience updates on Done")
                        : QStringLiteral("Changes this slide only.");
  }
  QList<int> positions;
  int livePosition = 0;
  // Walking the deck, not the targets, gives ascending positions whatever order the targets have,
  // which the run search below relies on. The break keeps a repeated target from being listed
  // twice.
  for (int i = 0; i < deck.size(); ++i) {
    if (liveSlideId && deck[i].id == *liveSlideId) livePosition = i + 1;
    for (const Slide& t : targets) {
      if (t.id == deck[i].id) {
        positions.push_back(i + 1);
        break;
      }
    }
  }
  QStringList runs;
  // Joins neighbouring positions: 2, 3, 4, 7 becomes "2–4, 7". Going on from j + 1 starts the next
  // run just past the last.
  for (int i = 0; i < positions.size();) {
    int j = i;
    while (j + 1 < positions.size() && positions[j + 1] == positions[j] + 1) ++j;
    runs << (i == j ? QString::number(positions[i])
                    : QStringLiteral("%1\u2013%2").arg(positions[i]).arg(positions[j]));
    i = j + 1;
  }
  QString hint = QStringLiteral("Changes slides ") + runs.join(QStringLiteral(", "));
  // livePosition is set for a live slide anywhere in the deck, so liveTargeted decides whether it
  // is mentioned.
  if (liveTargeted)
    hint += QStringLiteral(" \u00b7 slide %1 is live, Audience updates on Done").arg(livePosition);
  return hint;
}

}  // namespace tivro
