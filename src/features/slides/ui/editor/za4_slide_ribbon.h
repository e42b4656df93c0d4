#pragma once
// The slide editor's ribbon: a strip of tabs over one row of controls. Home formats the
// selected text box, Insert adds slides and elements, Design sets the background and opens the
// designer, Arrange aligns and orders the selection, Transitions holds the presentation's
// transition controls, and Text box (only while one is selected) changes case, spacing and
// fitting. Every control calls the host's operations; the ribbon keeps only the chosen tab.
#include "features/slides/models/slide.h"
#include "features/slides/ui/editor/za4_slide_editor_actions.h"
#include "ui/components/tivro_context_menu_entries.h"
#include "ui/za4/za4_widget.h"

#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QScrollArea;

namespace tivro {

class Za4Button;
class Za4IconButton;
class Za4NumberField;
class Za4Pressable;
class Za4SlidePill;
class Za4Switch;
class Za4TextView;

enum class Za4RibbonTab { home, insert, design, arrange, transitions, textBox };
QString za4RibbonTabLabel(Za4RibbonTab tab);

// Every run of non-space characters gets its first character upper case and the rest lower
// case; white space stays as it is.
QString za4TitleCase(const QString& text);
// The background pill: a video names its file and " motion", else a picture its file, else
// "Colour"; the glyph that goes with it.
struct Za4RibbonBackgroundLabel {
  QString label;
  char16_t glyph;
};
Za4RibbonBackgroundLabel za4RibbonBackgroundLabel(const SlideBackground& background);
// "16:9 · 1920×1080".
QString za4RibbonSlideSize(const Slide& slide);

using Za4TextTransform = std::function<TextSlideElement(const TextSlideElement&)>;

// What the ribbon opens; tests answer instead of the popups.
struct Za4RibbonPopups {
  std::function<QCoro::Task<std::optional<QString>>(QWidget* anchor, bool includeSystemFonts, QString current)> font{};
  // A menu below `anchor` of the given width; completes with the chosen value.
  std::function<QCoro::Task<std::optional<QString>>(QWidget* anchor, std::vector<TivroContextMenuEntry<QString>> entries,
                                                    double width)>
      menu{};
  std::function<QCoro::Task<std::optional<quint32>>(QWidget* anchor, quint32 colour)> colour{};
};

// The Home tab's row: font, size, weight, style, alignment, line height, colour, fill and
// shadow of the selected text box. It keeps no state.
class HomeRow : public Za4Widget {
  Q_OBJECT
 public:
  struct Inputs {
    std::optional<TextSlideElement> text{};
    bool includeSystemFonts = false;
    std::function<void(Za4TextTransform)> edit{};
    std::function<QCoro::Task<>()> pickTextFill{};
    Za4RibbonPopups popups{};
  };
  explicit HomeRow(QWidget* parent = nullptr);
  // `show`: the controls show the new inputs (else they only act on them).
  void setInputs(Inputs inputs, bool show = true);

  // 1 reads "1.0"; other values in their shortest form ("1.15").
  static QString spacing(double lineHeight);
  // A visible shadow colour and a blur or an offset.
  static bool hasShadow(const TextSlideElement& text);
  // On: blur 12, black at 40 %, 4 px down; off: none.
  static TextSlideElement withShadow(const TextSlideElement& text, bool on);
  static inline const QList<double> kLineHeights{1.0, 1.1, 1.2, 1.3, 1.5, 2.0};

 private:
  void refresh();
  template <class T>
  void ask(QPointer<QWidget> anchor, std::function<QCoro::Task<std::optional<T>>(QWidget*, TextSlideElement)> question,
           std::function<void(const TextSlideElement&, T)> answer);
  void edit(const Za4TextTransform& f) const {
    if (in_.text && in_.edit) in_.edit(f);
  }

  Inputs in_;
  Za4SlidePill* font_;
  Za4IconButton *sizeDown_, *sizeUp_;
  Za4NumberField* size_;
  Za4IconButton *bold_, *italic_, *underline_;
  QList<std::pair<SlideTextAlign, Za4IconButton*>> aligns_;
  Za4SlidePill* lineHeight_;
  Za4Pressable* colour_;
  Za4SlidePill* fill_;
  Za4Button* shadow_;
};

struct Za4SlideRibbonInputs {
  Slide slide{};
  std::optional<TextSlideElement> selectedText{};
  bool hasSelection = false;
  bool designerOpen = false;
  Za4SlideEditorActions actions{};
  QPointer<QWidget> transitionControls{};
  bool includeSystemFonts = false;
};

class Za4SlideRibbon : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4SlideRibbon(QWidget* parent = nullptr);
  void setInputs(Za4SlideRibbonInputs inputs);
  const Za4SlideRibbonInputs& inputs() const { return in_; }
  void setPopups(Za4RibbonPopups popups);

  Za4RibbonTab chosenTab() const { return chosen_; }
  // The chosen tab, except Home while Text box is chosen and no text box is selected.
  Za4RibbonTab shownTab() const;
  void choose(Za4RibbonTab tab);
  // Hands the transform to the host for the selected text box; nothing without one.
  void edit(const Za4TextTransform& transform) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;

 private:
  void refresh();
  void relayout();
  void styleRows();
  QCoro::Task<> openBackgroundMenu();

  Za4SlideRibbonInputs in_;
  Za4RibbonPopups popups_;
  Za4RibbonTab chosen_ = Za4RibbonTab::home;
  bool shownOnce_ = false;
  QList<std::pair<Za4RibbonTab, Za4Pressable*>> tabs_;
  QWidget* tabSeparator_;
  QList<std::pair<Za4RibbonTab, QScrollArea*>> rows_;
  QWidget* transitionsRow_;
  HomeRow* home_;
  Za4TextView* homeHint_;
  // Insert
  Za4IconButton *newSlide_, *duplicateSlide_, *insertText_, *insertImage_, *insertVideo_;
  QWidget* slideGroup_;
  // Design
  Za4SlidePill *background_, *slideSize_;
  Za4Button* designer_;
  // Arrange
  QList<Za4IconButton*> arrange_;
  // Text box
  QList<Za4Button*> cases_;
  Za4NumberField* letterSpacing_;
  Za4Switch* autoFit_;
};

}  // namespace tivro
