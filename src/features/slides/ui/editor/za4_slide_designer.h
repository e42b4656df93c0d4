#pragma once
// The designer panel: layout and theme idea cards previewing the slide with each idea, and the
// apply section (scope rows, the apply button and its hint).
#include "features/slides/ui/editor/za4_designer_ideas.h"
#include "ui/za4/za4_widget.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>

class QScrollArea;

namespace tivro {

class SlideThumbnailCache;
class Za4Button;

struct Za4SlideDesignerInputs {
  Slide slide{};
  int slideNumber = 1;
  QList<Slide> slides{};
  std::optional<QString> liveSlideId{};
  Za4DesignerChoice choice{};
  Za4ApplyScope scope = Za4ApplyScope::slide;
  std::function<void(Za4DesignerChoice)> onPreview{};
  std::function<void(Za4ApplyScope)> onScope{};
  std::function<void()> onApply{};
  std::function<void()> onClose{};
};

class Za4SlideDesigner : public Za4Widget {
  Q_OBJECT
 public:
  Za4SlideDesigner(std::shared_ptr<SlideThumbnailCache> thumbnails, QWidget* parent = nullptr);
  void setInputs(Za4SlideDesignerInputs inputs);
  int layoutSet() const { return layoutSet_; }
  // What a click on a card previews.
  static Za4DesignerChoice choiceForLayout(const Za4DesignerChoice& current, const Za4LayoutIdea& idea);
  static Za4DesignerChoice choiceForTheme(const Za4DesignerChoice& current, const Za4ThemeIdea& idea);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void ambientChanged() override;

 private:
  void rebuild();
  std::shared_ptr<SlideThumbnailCache> thumbnails_;
  Za4SlideDesignerInputs in_;
  int layoutSet_ = 0;
  QScrollArea* scroll_;
  QWidget* content_ = nullptr;
};

}  // namespace tivro
