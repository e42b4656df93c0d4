#pragma once
// The entry for a six-digit numeric code (an e-mail confirmation, a password reset): six
// one-digit boxes in a well. A digit moves on to the next box, Backspace in an empty box moves
// back, a pasted code fills all six; the owner hears of every change of the joined code and once
// more whenever all six boxes are full.
#include <array>
#include <optional>

#include "ui/za4/za4_widget.h"

namespace tivro {

class Za4TextEditor;

// What one box does with an edit: keep the old text, or take `text` with the cursor after it;
// a whole code pasted or typed into it fills every box.
struct Za4CodeEdit {
  bool accepted = false;
  QString text;
  int cursor = 0;
  std::optional<QString> fullCode;
  bool typed = false;  // a single digit: focus moves on after the frame
  bool operator==(const Za4CodeEdit&) const = default;
};

class Za4CodeField : public Za4Widget {
  Q_OBJECT
 public:
  static constexpr int length = 6;

  explicit Za4CodeField(QWidget* parent = nullptr);
  void setOnCompleted(std::function<void(const QString&)> f) { onCompleted_ = std::move(f); }
  void setOnChanged(std::function<void(const QString&)> f) { onChanged_ = std::move(f); }
  // The owner reports the last code as wrong.
  void setError(bool error);
  void setFieldEnabled(bool enabled);

  // The six box texts joined in order. The owner is told through the handlers only of what the
  // field accepted, never of an edit it turned down.
  QString code() const;
  Za4TextEditor* box(int i) const { return editors_.at(static_cast<size_t>(i)); }
  QWidget* boxBody(int i) const { return bodies_.at(static_cast<size_t>(i)); }

  // The rule for box `index`: `oldText` before the edit, `newText` and `cursor` after it.
  static Za4CodeEdit format(int index, const QString& oldText, const QString& newText, int cursor);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void ambientChanged() override;

 private:
  void edited(int i, const QString& text);
  void emitChanged();
  void fillAll(int i, const QString& code);
  void typed(int i);
  void place();
  void restyle();
  std::array<Za4TextEditor*, length> editors_{};
  std::array<QWidget*, length> bodies_{};
  std::array<QString, length> accepted_;
  QString reported_;
  std::function<void(const QString&)> onCompleted_, onChanged_;
  bool error_ = false, enabled_ = true, autofocusDone_ = false;
};

}  // namespace tivro
