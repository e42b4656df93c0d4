#pragma once

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>

class QTextDocument;

namespace tivro {

// The layout of the text field on the slide while it holds a text far longer than it can show.
// The toolkit's own layout lays a paragraph out whole, however long (a pasted file is one
// paragraph of a quarter million characters: a tenth of a second and more for every layout);
// this one lays out the start of the text only, down to the height the field shows, as a copy in
// a document of its own, so what shows is drawn by the toolkit's layout and looks the same. The
// edited document keeps the whole text; positions in the start are the same in both.
class SlideInlineShownLayout : public QAbstractTextDocumentLayout {
  Q_OBJECT
 public:
  explicit SlideInlineShownLayout(QTextDocument* doc);

  // Text that starts below this height is not laid out.
  void setShownHeight(double height);
  // How many characters of the edited document are laid out.
  int shownLength() const { return shownLength_; }
  // The laid-out start, for moves by line.
  QTextDocument* shownDocument() const { return shown_; }

  void draw(QPainter* painter, const PaintContext& context) override;
  int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
  int pageCount() const override { return 1; }
  QSizeF documentSize() const override;
  QRectF frameBoundingRect(QTextFrame* frame) const override;
  QRectF blockBoundingRect(const QTextBlock& block) const override;

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  void layOut();
  void copyStart(const QString& text, qsizetype length);
  bool reachesShownHeight() const;

  QTextDocument* shown_;
  double shownHeight_ = 0;
  int shownLength_ = 0;
  bool cut_ = false;  // the text goes on below what is laid out
};

}  // namespace tivro
