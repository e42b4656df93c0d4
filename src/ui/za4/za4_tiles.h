#pragma once
// Picture tiles: the thumbnail tile of a slide or media item, the compact media tile and the
// larger media card of the media bin, and the grid that wraps tiles into as many columns as
// fit. Every tile shows its picture on a dark backdrop with an optional tally frame and chip,
// hover, press and keyboard focus, and tells a double click from a click.
#include <map>
#include <optional>

#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_double_tap_gate.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_tally.h"
#include "ui/za4/za4_views.h"

namespace tivro {

class Za4TileBody;

// A small dark badge over a picture (black at 64 %): round ones are 16 × 16.
void za4PaintBadge(QPainter& p, const QRectF& rect, const Za4Theme& theme);
void za4PaintBadgeGlyph(QPainter& p, const QRectF& badge, TivroGlyph glyph, const Za4Theme& theme);

class Za4TileBase : public Za4Pressable {
  Q_OBJECT
 public:
  using ContextMenuHandler = std::function<void(const QPoint& globalPos)>;

  void setSemanticLabel(const QString& label) { setAccessibleName(label); }
  void setTally(std::optional<Za4Tally> tally);
  void setSelected(bool selected);
  void setTooltip(const QString& tooltip);
  void setOnTap(std::function<void()> onTap);
  void setOnDoubleTap(std::function<void()> onDoubleTap) { onDoubleTap_ = std::move(onDoubleTap); }
  void setOnContextMenu(ContextMenuHandler handler) { onContextMenu_ = std::move(handler); }

  std::optional<Za4Tally> tally() const { return tally_; }
  bool isSelected() const { return selected_; }
  // The body ("...-body") and, in its coordinates, the named parts drawn on it.
  QWidget* body() const;
  QWidget* picture() const { return picture_; }
  std::optional<QRectF> part(const QString& key) const;
  Za4TallyFrame* tallyFrame() const { return frame_; }
  Za4Decoration bodyDecoration() const;
  double pressScale() const { return scale_.value(); }
  const Za4FocusRing& focusRing() const { return ring_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  Za4TileBase(QWidget* picture, const QString& bodyKey, QWidget* parent);
  // Named parts for a body of `size`; "picture" is required.
  virtual std::map<QString, QRectF> layoutParts(const QSizeF& size, const Za4Theme& t) const = 0;
  virtual double bodyHeightFor(double width, const Za4Theme& t) const = 0;
  virtual double preferredWidth(const Za4Theme& t) const = 0;
  // Drawn under the picture (captions), and over it (chips, badges, progress).
  virtual void paintUnder(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const {}
  virtual void paintOver(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const;
  virtual Za4Token restColor() const { return &Za4Colors::surface; }
  // The point the tally chip starts from (the card puts its check mark first).
  virtual QPointF chipOrigin(const std::map<QString, QRectF>& parts, const Za4Theme& t) const;
  void relayout();

  void pressStateChanged() override;
  void ambientChanged() override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  friend class Za4TileBody;
  void sync();
  QWidget* picture_;
  Za4TileBody* body_;
  Za4TallyFrame* frame_;
  std::optional<Za4Tally> tally_;
  bool selected_ = false;
  std::function<void()> onTap_, onDoubleTap_;
  ContextMenuHandler onContextMenu_;
  Za4StateBox box_;
  Za4FocusRing ring_;
  Za4Spring scale_;
  Za4DoubleTapGate gate_;
};

// One slide or media item of a presentation.
class Za4ThumbnailTile : public Za4TileBase {
  Q_OBJECT
 public:
  Za4ThumbnailTile(QWidget* picture, const QString& number, const QString& label,
                   QWidget* parent = nullptr);
  void setNumber(const QString& number);
  void setLabel(const QString& label);
  void setBarColor(std::optional<QColor> color);
  // Width ÷ height of the picture; 16/9 when not positive.
  void setAspectRatio(double ratio);
  void setSecondaryLabel(std::optional<QString> label);
  void setMeta(std::optional<QString> meta, bool mono = false);
  void setKindIcon(std::optional<TivroGlyph> icon);
  void setLoops(bool loops);
  void setDuration(std::optional<QString> duration);
  // Playback position 0..1 as a line along the picture's bottom.
  void setProgress(std::optional<double> progress);
  // The height of a tile `width` wide whose picture has this width ÷ height, without a tile.
  static int heightFor(int width, double ratio, const Za4Theme& t);

 protected:
  std::map<QString, QRectF> layoutParts(const QSizeF& size, const Za4Theme& t) const override;
  double bodyHeightFor(double width, const Za4Theme& t) const override;
  double preferredWidth(const Za4Theme& t) const override { return t.px(176); }
  void paintUnder(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const override;
  void paintOver(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const override;

 private:
  QString number_, label_;
  std::optional<QColor> barColor_;
  double ratio_ = 16.0 / 9.0;
  std::optional<QString> secondary_, meta_, duration_;
  bool monoMeta_ = false, loops_ = false;
  std::optional<TivroGlyph> kind_;
  std::optional<double> progress_;
};

// A compact media bin item: a 108 × 82 tile.
class Za4MediaTile : public Za4TileBase {
  Q_OBJECT
 public:
  Za4MediaTile(QWidget* thumbnail, const QString& title, std::function<void()> onTap,
               QWidget* parent = nullptr);
  void setTitle(const QString& title);
  void setDuration(std::optional<QString> duration);

 protected:
  std::map<QString, QRectF> layoutParts(const QSizeF& size, const Za4Theme& t) const override;
  double bodyHeightFor(double, const Za4Theme& t) const override { return t.px(82); }
  double preferredWidth(const Za4Theme& t) const override { return t.px(108); }
  void paintUnder(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const override;
  void paintOver(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const override;
  Za4Token restColor() const override { return &Za4Colors::canvas; }

 private:
  QString title_;
  std::optional<QString> duration_;
};

// A larger media bin item with a title and a detail line; it has no secondary press.
class Za4MediaCard : public Za4TileBase {
  Q_OBJECT
 public:
  Za4MediaCard(QWidget* thumbnail, const QString& title, const QString& detail,
               std::function<void()> onTap, QWidget* parent = nullptr);
  void setTitle(const QString& title);
  void setDetail(const QString& detail);
  void setDuration(std::optional<QString> duration);

 protected:
  std::map<QString, QRectF> layoutParts(const QSizeF& size, const Za4Theme& t) const override;
  double bodyHeightFor(double width, const Za4Theme& t) const override;
  double preferredWidth(const Za4Theme& t) const override { return t.px(200); }
  void paintUnder(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const override;
  void paintOver(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const override;
  QPointF chipOrigin(const std::map<QString, QRectF>& parts, const Za4Theme& t) const override;

 private:
  QString title_, detail_;
  std::optional<QString> duration_;
};

// Wraps tiles into as many columns of at least `minTileWidth` as fit, 8 px apart.
class Za4TileGrid : public Za4Widget {
  Q_OBJECT
 public:
  Za4TileGrid(double minTileWidth, QWidget* parent = nullptr);
  void setTiles(const QList<QWidget*>& tiles);
  QList<QWidget*> tiles() const { return tiles_; }

  static int columnsFor(double width, double minTileWidth);
  static int tileWidthFor(double width, double minTileWidth);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;

 private:
  int arrange(int width, bool apply) const;
  double min_;
  QList<QWidget*> tiles_;
};

}  // namespace tivro
