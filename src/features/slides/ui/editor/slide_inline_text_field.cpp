#include "features/slides/ui/editor/slide_editor_stage.h"
#include "features/slides/ui/editor/slide_inline_shown_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>
#include <algorithm>

namespace tivro {
namespace {

// Longer text is laid out only as far as the field shows: the toolkit lays a paragraph out whole,
// and this many characters take about a frame.
constexpr qsizetype kLongestLaidOutText = 8192;

}  // namespace

SlideInlineTextField::SlideInlineTextField(QWidget* parent) : QTextEdit(parent) {
  setObjectName(QStringLiteral("slide-inline-editor"));
  setAcceptRichText(false);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setCursorWidth(2);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  document()->setDocumentMargin(0);
  setViewportMargins(0, 0, 0, 0);
}

void SlideInlineTextField::wrapFor(const QString& text) {
  // The toolkit wraps a word longer than a line in time that grows with the square of its
  // length: a paste of a whole file without a space would hold the window for minutes. Such a
  // word is broken anywhere by word wrapping too, so breaking lines anywhere shows it alike.
  constexpr qsizetype kLongestWrappedWord = 512;
  qsizetype run = 0, longest = 0;
  for (const QChar c : text) {
    run = c.isSpace() ? 0 : run + 1;
    longest = std::max(longest, run);
    if (longest > kLongestWrappedWord) break;
  }
  const QTextOption::WrapMode mode =
      longest > kLongestWrappedWord ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
  if (wordWrapMode() != mode) setWordWrapMode(mode);
  if (text.size() > kLongestLaidOutText && !shownLayout()) {
    const int caret = cursorWidth();  // kept by the layout
    auto* shown = new SlideInlineShownLayout(document());
    shown->setPaintDevice(document()->documentLayout()->paintDevice());
    document()->setDocumentLayout(shown);
    setCursorWidth(caret);
  }
}

void SlideInlineTextField::open(const QString& text) {
  // Undo can bring a long text back while the field edits: it goes back to the whole layout only
  // on a new edit of a shorter text.
  if (shownLayout() && text.size() <= kLongestLaidOutText) {
    const int caret = cursorWidth();
    setPlainText(QString());                 // the long text is not laid out on the way
    document()->setDocumentLayout(nullptr);  // the toolkit's own again
    setCursorWidth(caret);
  }
  wrapFor(text);
  setPlainText(text);
  document()->clearUndoRedoStacks();
}

SlideInlineShownLayout* SlideInlineTextField::shownLayout() const {
  return qobject_cast<SlideInlineShownLayout*>(document()->documentLayout());
}

bool SlideInlineTextField::moveByShownLine(QKeyEvent* e) {
  // The edited document's own lines are not laid out: moves by line go by the shown ones.
  SlideInlineShownLayout* shown = shownLayout();
  if (!shown || textCursor().position() > shown->shownLength()) return false;
  struct Move {
    QKeySequence::StandardKey key;
    QTextCursor::MoveOperation op;
    QTextCursor::MoveMode mode;
  };
  static constexpr Move kMoves[] = {
      {QKeySequence::MoveToPreviousLine, QTextCursor::Up, QTextCursor::MoveAnchor},
      {QKeySequence::MoveToNextLine, QTextCursor::Down, QTextCursor::MoveAnchor},
      {QKeySequence::MoveToStartOfLine, QTextCursor::StartOfLine, QTextCursor::MoveAnchor},
      {QKeySequence::MoveToEndOfLine, QTextCursor::EndOfLine, QTextCursor::MoveAnchor},
      {QKeySequence::SelectPreviousLine, QTextCursor::Up, QTextCursor::KeepAnchor},
      {QKeySequence::SelectNextLine, QTextCursor::Down, QTextCursor::KeepAnchor},
      {QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine, QTextCursor::KeepAnchor},
      {QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine, QTextCursor::KeepAnchor},
  };
  for (const Move& m : kMoves) {
    if (!e->matches(m.key)) continue;
    QTextCursor at = textCursor();
    QTextCursor there(shown->shownDocument());
    there.setPosition(at.position());
    there.movePosition(m.op, QTextCursor::MoveAnchor);
    at.setPosition(there.position(), m.mode);
    setTextCursor(at);
    e->accept();
    return true;
  }
  return false;
}

void SlideInlineTextField::insertFromMimeData(const QMimeData* source) {
  // Wrapped as it will be before it is laid out, not after.
  if (source && source->hasText()) wrapFor(toPlainText() + source->text());
  QTextEdit::insertFromMimeData(source);
}

bool SlideInlineTextField::event(QEvent* e) {
  // Escape belongs to the field while it edits, ahead of any shortcut of the window.
  if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    e->accept();
    return true;
  }
  return QTextEdit::event(e);
}

void SlideInlineTextField::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    if (onEscape) onEscape();
    return;
  }
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (enter && (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    e->ignore();  // Done
    return;
  }
  if (moveByShownLine(e)) return;
  QTextEdit::keyPressEvent(e);
}

void SlideInlineTextField::focusOutEvent(QFocusEvent* e) {
  QTextEdit::focusOutEvent(e);
  // Its own context menu and another window coming forward leave the field editing.
  if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
  if (onFocusLost) onFocusLost();
}

}  // namespace tivro
