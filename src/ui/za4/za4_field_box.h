#pragma once
// The box kit fields draw around their editor: a filled rounded body, a focus ring while the
// editor has focus, and presses on the box's padding sent to the editor.
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_teardown_guard.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class Za4FieldBox : public Za4Widget {
  Q_OBJECT
 public:
  ~Za4FieldBox() override;
  Za4TextEditor* editor() const { return editor_; }
  QString text() const;
  bool editorHasFocus() const;
  const Za4FocusRing& focusRing() const { return ring_; }

 protected:
  Za4FieldBox(double ringRadius, QWidget* parent);
  // Where the text goes, in widget coordinates; the editor is centred on it vertically.
  virtual QRect textRect() const = 0;
  virtual QColor boxFill(const Za4Theme& t) const = 0;
  virtual double boxRadius(const Za4Theme& t) const = 0;
  virtual void paintContent(QPainter& p, const Za4Theme& t) {}
  virtual void editorFocusChanged(bool focused) {}
  // Placed again after a change of anything textRect() depends on.
  void placeEditor();
  void setRingRadius(double r) { ring_.setRadius(r); }
  // Whether what is above the field is still whole (reports on hide or focus loss ask first).
  bool ownerIntact() const { return guard_.ancestorsIntact(); }

  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void ambientChanged() override;

  Za4TextEditor* editor_;

 private:
  Za4FocusRing ring_;
  Za4TeardownGuard guard_;
};

}  // namespace tivro
