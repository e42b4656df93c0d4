#pragma once
// The layers panel: the slide's elements topmost first, then the background. Rows select (Shift
// adds or removes), hide and show, lock and unlock; the plus adds a text box. It keeps no state.
#include "features/slides/models/slide.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_pressable.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>

namespace tivro {

class Za4IconButton;

struct Za4SlideLayersInputs {
  Slide slide{};
  QStringList selectedIds{};
  std::function<void(std::optional<QString>, bool additive)> onSelect{};
  std::function<void(Slide)> onSlideChanged{};
  std::function<void()> onAddText{};
};

// One 32 px row: a layer, or the background.
class Za4SlideLayerRow : public Za4Pressable {
  Q_OBJECT
 public:
  Za4SlideLayerRow(QWidget* parent = nullptr);
  void setContent(TivroGlyph icon, QString label, QString preview, bool selected, bool dimmed);
  QString label() const { return label_; }
  QString preview() const { return preview_; }
  bool isSelected() const { return selected_; }
  bool isDimmed() const { return dimmed_; }
  // Room kept at the right for the row's buttons.
  void setTrailingRoom(double px) { trailing_ = px; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void pressStateChanged() override { update(); }

 private:
  TivroGlyph icon_ = 0;
  QString label_, preview_;
  bool selected_ = false, dimmed_ = false;
  double trailing_ = 0;
};

class Za4SlideLayers : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4SlideLayers(QWidget* parent = nullptr);
  void setInputs(Za4SlideLayersInputs inputs);
  static QString previewOf(const SlideElement& element);
  // "za4-layer-" + id, "za4-layer-background"; the buttons add "-visible" and "-lock".
  Za4SlideLayerRow* row(const QString& key) const;
  Za4IconButton* button(const QString& key) const;
  QSize sizeHint() const override;

 private:
  void rebuild();
  void refresh();
  QString structureKey() const;
  std::optional<SlideElement> elementOf(const QString& id) const;
  void store(const SlideElement& element);
  Za4SlideLayersInputs in_;
  QWidget* rows_;
  bool built_ = false;
  QString builtKey_;
  struct RowParts {
    Za4SlideLayerRow* row;
    Za4IconButton *visible, *lock;
  };
  QHash<QString, RowParts> parts_;  // by element id
  Za4SlideLayerRow* background_ = nullptr;
};

}  // namespace tivro
