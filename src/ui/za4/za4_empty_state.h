#pragma once
// What a workspace, pane or list shows when it has nothing to show or failed to load, and the
// scroll view around a tile grid that draws the kit's own thin scroll indicator.
#include <optional>

#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_views.h"
#include "ui/za4/za4_widget.h"

class QAbstractScrollArea;
class QScrollArea;

namespace tivro {

class Za4TileGrid;

class Za4EmptyState : public Za4Widget {
  Q_OBJECT
 public:
  // A framed hero for a whole workspace, a smaller pane version, a one-line strip, an inline
  // error card.
  enum class Variant { hero, pane, compact, error };

  Za4EmptyState(Variant variant, TivroGlyph icon, const QString& title, const QString& message = {},
                QWidget* parent = nullptr);
  // Buttons offered by the hero and the pane; the other variants show none.
  void setActions(const QList<QWidget*>& actions);
  void setIconColor(std::optional<QColor> color);
  // How the pane lays out its actions (vertical by default).
  void setAxis(Qt::Orientation axis);

  Variant variant() const { return variant_; }
  QString title() const { return title_; }
  QList<QWidget*> actions() const { return actions_; }
  // The laid-out content (the centred column, the strip's row or the card).
  QWidget* content() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void ambientChanged() override;

 private:
  void rebuild();
  void contentChanged();
  void ensureBuilt() const;
  Variant variant_;
  TivroGlyph icon_;
  QString title_, message_;
  QList<QWidget*> actions_;
  std::optional<QColor> iconColor_;
  Qt::Orientation axis_ = Qt::Vertical;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  QWidget* border_ = nullptr;
  bool built_ = false;
  double builtScale_ = 0;
};

// A scroll view around a tile grid with a thin indicator over its right edge that shows only
// when the content is taller than the view. It cannot be dragged: scrolling is by wheel,
// touch or keys. A view that scrolls its content itself (a grid that builds only the tiles in
// view) is taken as it is; its scroll bars are hidden.
class Za4ScrollIndicatorView : public Za4Widget {
  Q_OBJECT
 public:
  struct Metrics {
    double position = 0;
    double maxExtent = 0;  // how far the content can scroll
    double viewport = 0;
    bool operator==(const Metrics&) const = default;
  };

  Za4ScrollIndicatorView(Za4TileGrid* grid, const QMargins& padding = {}, QWidget* parent = nullptr);
  explicit Za4ScrollIndicatorView(QAbstractScrollArea* view, QWidget* parent = nullptr);
  // The scroll area around the grid; null for a view taken as it is.
  QScrollArea* scrollArea() const;
  QAbstractScrollArea* scrollView() const { return scroll_; }
  std::optional<Metrics> metrics() const { return metrics_; }
  bool indicatorShown() const { return metrics_ && metrics_->maxExtent > 0; }
  // The track ("za4-scroll-indicator-track") and the thumb ("za4-scroll-indicator-thumb").
  QRectF trackRect() const;
  QRectF thumbRect() const;
  static QRectF thumbFor(const QRectF& track, const Metrics& m);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void track();
  void addIndicator();
  QAbstractScrollArea* scroll_;
  QWidget* indicator_ = nullptr;
  std::optional<Metrics> metrics_;
};

}  // namespace tivro
