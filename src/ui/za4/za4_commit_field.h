#pragma once
// An inline text box that reports its text only when an edit is committed (Enter, leaving the
// field, or the field being hidden or its window closed) and only when it changed. A text
// already reported is not reported again. There is no revert key.
#include <functional>
#include <optional>

#include "ui/za4/za4_field_box.h"

namespace tivro {

class Za4CommitField : public Za4FieldBox {
  Q_OBJECT
 public:
  explicit Za4CommitField(const QString& value = {}, QWidget* parent = nullptr);

  // The committed value the field shows. While the field has focus the user's text is kept.
  void setValue(const QString& value);
  QString value() const { return value_; }
  void setPlaceholder(const QString& placeholder);
  // Identity of the inner editor (its object name).
  void setFieldKey(const QString& key) { editor_->setObjectName(key); }
  void setOnCommit(std::function<void(const QString&)> onCommit) { onCommit_ = std::move(onCommit); }
  // Reports the editor's text (untrimmed) if it differs from the value and from the last
  // report. Owners may call it before tearing a panel down without hiding it.
  void commit();
  std::optional<QString> lastCommitted() const { return lastCommitted_; }
  QSize sizeHint() const override;

 protected:
  QRect textRect() const override;
  QColor boxFill(const Za4Theme& t) const override { return t.color(&Za4Colors::fill); }
  double boxRadius(const Za4Theme& t) const override { return t.px(7); }
  void editorFocusChanged(bool focused) override;
  void hideEvent(QHideEvent* e) override;

 private:
  QString value_;
  std::optional<QString> lastCommitted_;
  std::function<void(const QString&)> onCommit_;
};

}  // namespace tivro
