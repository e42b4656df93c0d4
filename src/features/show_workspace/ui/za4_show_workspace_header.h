#pragma once
// The show workspace's header: the presentation's title and subtitle on the left, the controls
// for what a click does and which view shows on the right. From 600 px wide the two share a
// row, the controls taking at most the width less 244 px (the title keeps at least 200 px) and
// wrapping onto further lines; narrower, the controls go under the title. A hairline closes the
// header unless a row under it draws its own.
#include <QLabel>
#include <QWidget>

namespace tivro {

// One line, cut with an ellipsis; library text is never read as markup.
class Za4ElidedLabel : public QLabel {
 public:
  explicit Za4ElidedLabel(QWidget* parent);
  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void elide();
  QString full_;
};

class Za4ShowWorkspaceHeader : public QWidget {
  Q_OBJECT
 public:
  explicit Za4ShowWorkspaceHeader(QWidget* parent = nullptr);
  Za4ElidedLabel* title() const { return title_; }
  Za4ElidedLabel* subtitle() const { return subtitle_; }
  // Holds the controls; add them in order.
  QWidget* controls() const { return controls_; }
  void addControl(QWidget* control);
  void setSeparatorShown(bool shown);
  // Places titles and controls again, for when a control was shown or hidden.
  void relayout();
  // Whether the controls sit under the title.
  bool controlsWrapped() const { return wrapped_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  struct Placement {
    QRect titles, controls;
    int height = 0;
    bool wrapped = false;
  };
  Placement place(int width) const;

  QWidget* titles_;
  Za4ElidedLabel* title_;
  Za4ElidedLabel* subtitle_;
  QWidget* controls_;
  bool separator_ = true;
  bool wrapped_ = false;
};

}  // namespace tivro
