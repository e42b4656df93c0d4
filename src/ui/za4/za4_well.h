#pragma once
// A rounded well that stacks labelled fields with hairlines between them (the account forms:
// name, e-mail, password with a show/hide button).
#include <QPointer>
#include <QWidgetItem>
#include <functional>
#include <optional>

#include "ui/za4/za4_teardown_guard.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_widget.h"

class QBoxLayout;
class QVBoxLayout;

namespace tivro {

class Za4IconButton;
class Za4Overlay;

// Adds `widget` to `layout` so that it asks for the offered width but is laid out `overhang()`
// px wider on each side, into the margins of the layout's widget (a child is cut off at its
// parent's edges, so the parent must have that room).
void za4AddOverhanging(QBoxLayout* layout, QWidget* widget, std::function<int()> overhang);

class Za4Well : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4Well(QList<QWidget*> rows = {}, QWidget* parent = nullptr);
  void addRow(QWidget* row);
  int rowCount() const { return rows_.size(); }
  // The well reaches this far past the width it is offered on each side, so the texts inside
  // line up with the content around it.
  double overhang() const;
  // Adds the well to `layout` so that it takes the offered width and draws `overhang()` px wider
  // on each side, as far as the layout's margins have room.
  void addTo(QBoxLayout* layout);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void ambientChanged() override;

 private:
  QVBoxLayout* column_;
  QList<QWidget*> rows_;
};

enum class Za4KeyboardType { text, email, number, phone, url, name };

struct Za4WellFieldSpec {
  QString label = {};
  bool obscure = false;  // a password
  Za4KeyboardType keyboardType = Za4KeyboardType::text;
  QStringList autofillHints = {};  // "name", "email", "username", "newPassword"
  bool autofocus = false;
  bool enabled = true;
};

class Za4WellField : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4WellField(Za4WellFieldSpec params, QWidget* parent = nullptr);
  ~Za4WellField() override;

  Za4TextEditor* editor() const { return editor_; }
  QString text() const { return editor_->text(); }
  void setText(const QString& text) { editor_->setText(text); }
  void setOnSubmitted(std::function<void(const QString&)> onSubmitted) { onSubmitted_ = std::move(onSubmitted); }
  void setFieldEnabled(bool enabled);
  bool isRevealed() const { return revealed_; }
  // The show/hide button of a password field (null otherwise).
  Za4IconButton* revealButton() const { return reveal_; }
  const Za4WellFieldSpec& params() const { return spec_; }
  bool isActive() const;  // focused and enabled: filled and ringed
  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void ambientChanged() override;

 private:
  void sync();
  void place();
  Za4WellFieldSpec spec_;
  Za4TextEditor* editor_;
  Za4IconButton* reveal_ = nullptr;
  QPointer<Za4Overlay> ring_;
  bool revealed_ = false;
  bool autofocusDone_ = false;
  std::function<void(const QString&)> onSubmitted_;
};

}  // namespace tivro
