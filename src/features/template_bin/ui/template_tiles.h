#pragma once
// The tiles of the template strip: one template (its first slide and name), the dashed tile
// that saves the selected slide as a template, and the small buttons a hovered tile shows.
#include <QImage>
#include <functional>
#include <memory>
#include <optional>

#include "features/slides/models/slide.h"
#include "ui/za4/za4_double_tap_gate.h"
#include "ui/za4/za4_pressable.h"

namespace tivro {

class SlideCanvasMedia;
struct SlideCanvasServices;

// Draws template slides for the strip's tiles, keeping the last picture of each.
class TemplateThumbnails {
 public:
  // `services`: the window's, so video stills come from its one queue.
  explicit TemplateThumbnails(const SlideCanvasServices& services);
  ~TemplateThumbnails();
  QImage picture(const Slide& slide, const QSize& size);
  SlideCanvasMedia& media() { return *media_; }

 private:
  std::unique_ptr<SlideCanvasMedia> media_;
  QHash<QString, QImage> images_;
};

// A small pill; without a handler it is dimmed to half opacity and takes no input.
class TemplateHoverButton : public Za4Pressable {
  Q_OBJECT
 public:
  TemplateHoverButton(const QString& label, quint32 Za4Colors::*background, quint32 Za4Colors::*foreground,
                      QWidget* parent = nullptr);
  QString label() const { return label_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString label_;
  quint32 Za4Colors::*background_;
  quint32 Za4Colors::*foreground_;
};

struct TemplateTileInputs {
  SlideDeck deck{};
  bool inUse = false;
  std::function<void()> onApply{};  // only while a slide is selected
  std::function<void()> onEdit{};
  std::function<void(QPoint globalPosition)> onMenu{};
};

inline constexpr double kTemplateTileWidth = 152;
inline constexpr double kTemplateTileHeight = 112;
inline constexpr double kSaveTileHeight = 85.5;

class TemplateTile : public Za4Pressable {
  Q_OBJECT
 public:
  TemplateTile(std::shared_ptr<TemplateThumbnails> thumbnails, TemplateTileInputs inputs, QWidget* parent = nullptr);
  const TemplateTileInputs& inputs() const { return inputs_; }
  TemplateHoverButton* applyButton() const { return apply_; }
  TemplateHoverButton* editButton() const { return edit_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void pressStateChanged() override;

 private:
  QRectF frameRect() const;
  std::shared_ptr<TemplateThumbnails> thumbnails_;
  TemplateTileInputs inputs_;
  Za4DoubleTapGate gate_;
  TemplateHoverButton* apply_;
  TemplateHoverButton* edit_;
};

class SaveSlideTile : public Za4Pressable {
  Q_OBJECT
 public:
  explicit SaveSlideTile(std::function<void()> onSave, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace tivro
