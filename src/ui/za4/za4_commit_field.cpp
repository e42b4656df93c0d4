#include "ui/za4/za4_commit_field.h"

#include <cmath>

namespace tivro {

Za4CommitField::Za4CommitField(const QString& value, QWidget* parent) : Za4FieldBox(7, parent), value_(value) {
  editor_->setTextStyle(Za4Type::body);
  editor_->setText(value);
  connect(editor_, &QLineEdit::returnPressed, this, [this] { commit(); });
}

void Za4CommitField::setValue(const QString& value) {
  value_ = value;
  if (!editor_->hasFocus() && editor_->text() != value) editor_->setText(value);
}

void Za4CommitField::setPlaceholder(const QString& placeholder) {
  editor_->setPlaceholderText(placeholder);
  if (editor_->accessibleName().isEmpty()) editor_->setAccessibleName(placeholder);
}

void Za4CommitField::commit() {
  const QString text = editor_->text();
  if (text == value_) return;
  if (lastCommitted_ && *lastCommitted_ == text) return;
  lastCommitted_ = text;
  if (onCommit_) {
    const auto report = onCommit_;  // the owner may replace the handler or delete the field
    report(text);
  }
}

void Za4CommitField::editorFocusChanged(bool focused) {
  if (!focused && ownerIntact()) commit();
}

void Za4CommitField::hideEvent(QHideEvent* e) {
  // A panel closing during an edit still commits, unless it is being destroyed, when what
  // the field reports to may already be gone.
  if (ownerIntact()) commit();
  Za4FieldBox::hideEvent(e);
}

QSize Za4CommitField::sizeHint() const {
  const Za4Theme t = themeForLayout();
  return {static_cast<int>(std::lround(t.px(180))), static_cast<int>(std::lround(t.px(28)))};
}

QRect Za4CommitField::textRect() const {
  const int pad = static_cast<int>(std::lround(themeForLayout().px(10)));
  return QRect(pad, 0, std::max(0, width() - 2 * pad), height());
}

}  // namespace tivro

#include "moc_za4_commit_field.cpp"
