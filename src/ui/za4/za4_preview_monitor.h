#pragma once
// Pictures of the outputs (audience, stage, preview): a title line, a tally frame and chip,
// and the picture at its aspect ratio; the centred message a monitor shows when there is no
// picture; and a picture view that letterboxes an image into a monitor.
#include <QImage>
#include <vector>

class QSpacerItem;
#include <optional>

#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_tally.h"

namespace tivro {

class Za4Button;
class Za4FocusRing;
class Za4TextView;
class Za4GlyphView;
class Za4MonitorBox;

// 16:9 for ratios that are zero, negative or not a number.
double za4SafeAspectRatio(double ratio);
// The largest rectangle of `ratio` centred in `slot`.
QRectF za4FitAspect(const QRectF& slot, double ratio);

class Za4PreviewMonitor : public Za4Widget {
  Q_OBJECT
 public:
  // The monitor takes `picture`, which fills the picture area.
  Za4PreviewMonitor(const QString& label, QWidget* picture, QWidget* parent = nullptr);
  ~Za4PreviewMonitor() override;
  void setCaption(const QString& caption);
  void setTally(Za4Tally tally);
  void setChip(std::optional<Za4Tally> chip);
  void setSelected(bool selected);
  void setAspectRatio(double ratio);
  void setCompact(bool compact);
  // Views after the caption, 2 px apart; the header grows from 16 to 24 px with any.
  void setTrailing(const QList<QWidget*>& trailing);
  // Makes the monitor (not the header) a focusable button.
  void setOnTap(std::function<void()> onTap);

  QString label() const { return label_; }
  double aspectRatio() const { return za4SafeAspectRatio(ratio_); }
  double headerHeight() const;
  // The box keyed "za4-preview-monitor-" + label, and the picture area inside it.
  QWidget* monitor() const;
  QRect pictureRect() const;
  std::optional<QRectF> chipRect() const;
  Za4TallyFrame* tallyFrame() const { return frame_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;

 private:
  void relayout();
  QString label_;
  double ratio_ = 16.0 / 9.0;
  bool compact_ = false;
  std::optional<Za4Tally> chip_;
  Za4TextView* title_;
  Za4TextView* caption_;
  QList<QWidget*> trailing_;
  QWidget* picture_ = nullptr;
  Za4MonitorBox* box_;
  Za4TallyFrame* frame_;
};

// What a monitor shows when it has no picture: an error with a retry, an output without
// input, no display assigned. Centred, and scaled down as a whole when its slot is small.
class Za4MonitorMessage : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4MonitorMessage(QWidget* parent = nullptr);
  void setError(bool error);
  void setIcon(std::optional<TivroGlyph> icon);
  void setWord(std::optional<QString> word);
  void setTally(std::optional<Za4Tally> tally);
  void setDetail(std::optional<QString> detail);
  void setAction(std::optional<QString> label, std::optional<TivroGlyph> icon,
                 std::function<void()> onAction);
  // Always the dark palette (a message over a black picture).
  void setOnDark(bool onDark);

  // The zoom of the message relative to its surroundings (1 when it fits).
  double contentScale() const { return fit_; }
  Za4Button* actionButton() const { return action_; }
  QWidget* content() const { return content_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;

 private:
  void rebuild();
  void fit();
  void scaleGaps(double scale);
  bool error_ = false, onDark_ = false;
  std::optional<TivroGlyph> icon_, actionIcon_;
  std::optional<QString> word_, detail_, actionLabel_;
  std::optional<Za4Tally> tally_;
  std::function<void()> onAction_;
  QWidget* content_ = nullptr;
  Za4Button* action_ = nullptr;
  std::vector<std::pair<QSpacerItem*, int>> gaps_;  // with their unscaled heights
  double fit_ = 1;
  bool fitting_ = false;
};

// An image drawn whole in its box on the slide backdrop: a picture of another shape gets bars.
class Za4PictureView : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4PictureView(QImage image = {}, QWidget* parent = nullptr);
  void setImage(QImage image);
  // Where the image lands (the rest is bars).
  QRectF imageRect() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QImage image_;
};

}  // namespace tivro
