/*
 * Lays out only a prefix of the edited document by copying it into shown_, whose own layout then
 * answers sizes, hit tests and drawing. Edits and, while the text is cut, height changes go
 * through documentChanged to layOut, which grows the prefix until reachesShownHeight is satisfied
 * or the text ends. shownLength_ and cut_ record the outcome, and the geometry and paint methods
 * clamp to them.
 */
#include "features/slides/ui/editor/slide_inline_shown_layout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace tivro {
namespace {

// The first try at how much text fills the field; doubled until it does.
constexpr qsizetype kFirstPart = 2048;

}  // namespace

SlideInlineShownLayout::SlideInlineShownLayout(QTextDocument* doc)
    : QAbstractTextDocumentLayout(doc), shown_(new QTextDocument(this)) {
  // The copy is refilled on every layout, so an undo history would only pile up old texts.
  shown_->setUndoRedoEnabled(false);
}

void SlideInlineShownLayout::setShownHeight(double height) {
  if (height == shownHeight_) return;
  shownHeight_ = height;
  // A taller field may show text not laid out yet, a lower one is a smaller document.
  if (cut_) documentChanged(0, 0, 0);
}

// Settings are compared before they are set, because setting one can lay the copy out again.
void SlideInlineShownLayout::copyStart(const QString& text, qsizetype length) {
  QTextDocument* doc = document();
  if (shown_->defaultFont() != doc->defaultFont()) shown_->setDefaultFont(doc->defaultFont());
  if (shown_->documentMargin() != doc->documentMargin()) shown_->setDocumentMargin(doc->documentMargin());
  if (shown_->textWidth() != doc->textWidth()) shown_->setTextWidth(doc->textWidth());
  const QTextOption option = doc->defaultTextOption();
  const QTextOption was = shown_->defaultTextOption();
  if (was.wrapMode() != option.wrapMode() || was.alignment() != option.alignment() || was.flags() != option.flags())
    shown_->setDefaultTextOption(option);
  if (shown_->documentLayout()->paintDevice() != paintDevice()) shown_->documentLayout()->setPaintDevice(paintDevice());
  // The field styles its whole text alike: the first block's formats are every block's.
  const QTextBlock first = doc->begin();
  const QTextBlock::iterator firstRun = first.begin();
  // An empty first block has no fragment to read, so its block character format stands in.
  const QTextCharFormat chars = firstRun.atEnd() ? first.charFormat() : firstRun.fragment().charFormat();
  QTextCursor all(shown_);
  all.beginEditBlock();  // one layout for the whole copy
  all.select(QTextCursor::Document);
  all.removeSelectedText();
  all.setBlockFormat(first.blockFormat());
  all.setBlockCharFormat(chars);
  all.insertText(text.left(length), chars);
  all.endEditBlock();
}

bool SlideInlineShownLayout::reachesShownHeight() const {
  const QTextBlock last = shown_->lastBlock();
  const QTextLayout* lines = last.layout();
  if (!lines || lines->lineCount() == 0) return false;
  // The last line may break otherwise in the whole text: it must start below what shows.
  const double top =
      shown_->documentLayout()->blockBoundingRect(last).top() + lines->lineAt(lines->lineCount() - 1).y();
  return top >= shownHeight_;
}

// A text of 10000 characters is tried at 2048, 4096, 8192 and then 10000, stopping at the first
// length that fills the height. The cap at text.size() ends the loop even when the text never
// fills it.
void SlideInlineShownLayout::layOut() {
  const QString text = document()->toRawText();
  qsizetype length = std::min(text.size(), kFirstPart);
  for (;;) {
    copyStart(text, length);
    if (length == text.size() || reachesShownHeight()) break;
    length = std::min(text.size(), length * 2);
  }
  shownLength_ = static_cast<int>(length);
  cut_ = length < text.size();
}

void SlideInlineShownLayout::documentChanged(int from, int, int) {
  // An edit after the laid-out start changes nothing that shows.
  if (cut_ && from > shownLength_) return;
  // Taken before layOut, which replaces both the copy and cut_ that documentSize reads.
  const QSizeF before = documentSize();
  layOut();
  emit update(QRectF(0, 0, 1e9, 1e9));
  const QSizeF after = documentSize();
  if (after != before) emit documentSizeChanged(after);
}

QSizeF SlideInlineShownLayout::documentSize() const {
  QSizeF size = shown_->size();
  // A prefix usually overshoots: 420 high in a field of 300 is reported as 300. A text that is not
  // cut keeps its full height.
  if (cut_) size.setHeight(std::min(size.height(), shownHeight_));
  return size;
}

QRectF SlideInlineShownLayout::frameBoundingRect(QTextFrame*) const { return {QPointF(), documentSize()}; }

QRectF SlideInlineShownLayout::blockBoundingRect(const QTextBlock& block) const {
  if (block.position() <= shownLength_) {
    const QTextBlock same = shown_->findBlockByNumber(block.blockNumber());
    if (same.isValid()) return shown_->documentLayout()->blockBoundingRect(same);
  }
  // Blocks beyond the copy get an empty strip at the bottom edge, so they take up no room.
  return {0, documentSize().height(), shown_->textWidth(), 0};
}

int SlideInlineShownLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
  return shown_->documentLayout()->hitTest(point, accuracy);
}

void SlideInlineShownLayout::draw(QPainter* painter, const PaintContext& context) {
  PaintContext start;
  start.palette = context.palette;
  start.clip = context.clip;
  // A caret beyond the copy has no place in it; -1 draws none.
  start.cursorPosition = context.cursorPosition <= shownLength_ ? context.cursorPosition : -1;
  for (const Selection& s : context.selections) {
    const int from = s.cursor.selectionStart();
    if (from > shownLength_) continue;
    // The inner layout needs cursors of its own document, so each selection is rebuilt there and
    // clipped: 1500 to 9000 with 4096 characters laid out becomes 1500 to 4096.
    QTextCursor same(shown_);
    same.setPosition(from);
    same.setPosition(std::min(s.cursor.selectionEnd(), shownLength_), QTextCursor::KeepAnchor);
    start.selections << Selection{same, s.format};
  }
  QAbstractTextDocumentLayout* lines = shown_->documentLayout();
  // The text field sets the caret width as a property of this layout, but the inner one draws the
  // caret, so it is passed on.
  const QVariant caret = property("cursorWidth");
  if (caret.isValid()) lines->setProperty("cursorWidth", caret);
  lines->draw(painter, start);
}

}  // namespace tivro
