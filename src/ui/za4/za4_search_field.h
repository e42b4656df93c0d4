#pragma once
// A 24 px search or filter box that reports every keystroke, with a clear button and Esc to
// clear. Esc on an empty field travels on, so it can close the popover or panel around it.
#include <functional>

#include "ui/za4/za4_field_box.h"

namespace tivro {

class Za4SearchClearButton;

class Za4SearchField : public Za4FieldBox {
  Q_OBJECT
 public:
  explicit Za4SearchField(const QString& hint = {}, const QString& initialText = {}, QWidget* parent = nullptr);

  void setHint(const QString& hint);
  void setOnChanged(std::function<void(const QString&)> onChanged) { onChanged_ = std::move(onChanged); }
  // Sets the text without reporting it.
  void setText(const QString& text);
  // What the clear button does: empties the field and reports "".
  void clear();
  bool isClearButtonShown() const;
  Za4SearchClearButton* clearButton() const { return clear_; }
  QSize sizeHint() const override;

 protected:
  QRect textRect() const override;
  QColor boxFill(const Za4Theme& t) const override { return t.color(&Za4Colors::fill); }
  double boxRadius(const Za4Theme& t) const override { return t.px(6); }
  void paintContent(QPainter& p, const Za4Theme& t) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void sync();
  std::function<void(const QString&)> onChanged_;
  Za4SearchClearButton* clear_;
};

// The clear glyph with 2 px around it; announced as "Clear search".
class Za4SearchClearButton : public Za4Pressable {
  Q_OBJECT
 public:
  explicit Za4SearchClearButton(QWidget* parent);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace tivro
