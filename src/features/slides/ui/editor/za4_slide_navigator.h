#pragma once
// Two small views of the slide editor: the navigator column of slide tiles, which switches the
// editor to another slide, and the pill, its compact pop-up control (label, optional icon and
// value, an up-and-down chevron).
#include "features/slides/models/slide.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_metrics.h"
#include "ui/za4/za4_pressable.h"

#include <QScrollArea>
#include <functional>
#include <memory>
#include <optional>

namespace tivro {

class SlideThumbnailCache;
class Za4ThumbnailTile;

// Takes every child out of `holder` and its layout at once, so lookups by key find only what is
// built next; each is deleted once its own handlers have returned.
void za4DropRows(QWidget* holder);

struct Za4SlidePillInputs {
  QString label{};
  std::function<void()> onTap{};  // none disables the pill
  std::optional<TivroGlyph> icon{};
  std::optional<QString> value{};
  bool monospace = false;
  bool expand = false;
  Za4ControlSize size = Za4ControlSize::medium;
};

class Za4SlidePill : public Za4Pressable {
  Q_OBJECT
 public:
  explicit Za4SlidePill(Za4SlidePillInputs inputs = {}, QWidget* parent = nullptr);
  void setInputs(Za4SlidePillInputs inputs);
  const Za4SlidePillInputs& inputs() const { return in_; }
  QColor labelColor() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void pressStateChanged() override { update(); }

 private:
  QFont labelFont() const;
  Za4SlidePillInputs in_;
};

struct Za4SlideNavigatorInputs {
  QList<Slide> slides{};
  QString currentSlideId{};
  std::optional<QString> liveSlideId{};
  std::function<void(QString)> onSwitchSlide{};
};

class Za4SlideNavigator : public QScrollArea {
  Q_OBJECT
 public:
  explicit Za4SlideNavigator(std::shared_ptr<SlideThumbnailCache> thumbnails, QWidget* parent = nullptr);
  void setInputs(Za4SlideNavigatorInputs inputs);
  // "za4-navigator-" + the slide id.
  Za4ThumbnailTile* tile(const QString& slideId) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuild();
  std::shared_ptr<SlideThumbnailCache> thumbnails_;
  Za4SlideNavigatorInputs in_;
  QWidget* column_;
  QList<Za4ThumbnailTile*> tiles_;
};

}  // namespace tivro
