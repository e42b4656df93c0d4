// The text field on the slide holding a text far longer than it shows: it keeps the whole text,
// lays out only the start it shows, and shows, selects and moves by line there as a field laid out
// whole does.
#include "features/slides/ui/editor/slide_editor_stage.h"
#include "features/slides/ui/editor/slide_inline_shown_layout.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace tivro;

namespace {

// A field 400 x 200 in a 40 px font, its text shown from the top.
struct Field {
  explicit Field(const QString& text) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    field.setFont(font);
    field.document()->setDefaultFont(font);
    field.resize(400, 200);
    field.show();
    field.open(text);
    if (SlideInlineShownLayout* shown = field.shownLayout()) shown->setShownHeight(200);
    field.moveCursor(QTextCursor::Start);
  }
  QImage picture() {
    QApplication::processEvents();
    return field.viewport()->grab().toImage();
  }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(&field, &press);
  }
  SlideInlineTextField field;
};

QString unbrokenLine() {
  QString line;
  for (int i = 0; line.size() < 256 * 1024; ++i) line += QChar(u'a' + i % 26);
  return line;
}

QString words() {
  QString prose;
  while (prose.size() < 64 * 1024) prose += QStringLiteral("Amazing grace how sweet the sound\nthat saved a wretch like me ");
  return prose;
}

TEST(InlineLongText, ShowsSelectsAndMovesInItsStartAsTheWholeLayoutDoes) {
  const struct {
    const char* name;
    QString text;
  } cases[] = {{"a 256 KiB line", unbrokenLine()}, {"64 KiB of words and lines", words()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Field whole(c.text);
    SlideInlineShownLayout* shown = whole.field.shownLayout();
    ASSERT_TRUE(shown);
    EXPECT_EQ(whole.field.toPlainText(), c.text);
    // Neither the whole text nor its lines below the field are laid out.
    EXPECT_LT(shown->shownLength(), 20'000);
    EXPECT_EQ(whole.field.document()->lastBlock().layout()->lineCount(), 0);
    EXPECT_LE(whole.field.document()->size().height(), 200);

    // The same start in a field that lays its text out whole.
    Field start(c.text.left(shown->shownLength()));
    ASSERT_FALSE(start.field.shownLayout());
    EXPECT_EQ(whole.picture(), start.picture()) << "shown otherwise";
    for (Field* f : {&whole, &start}) f->field.selectAll();
    EXPECT_EQ(whole.picture(), start.picture()) << "selected otherwise";
    const struct {
      Qt::Key key;
      Qt::KeyboardModifiers mods;
    } moves[] = {{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_End, Qt::NoModifier},
                 {Qt::Key_Up, Qt::ShiftModifier}, {Qt::Key_Home, Qt::ShiftModifier}};
    for (Field* f : {&whole, &start}) f->field.moveCursor(QTextCursor::Start);
    for (const auto& m : moves) {
      for (Field* f : {&whole, &start}) f->key(m.key, m.mods);
      EXPECT_EQ(whole.field.textCursor().position(), start.field.textCursor().position());
      EXPECT_EQ(whole.field.textCursor().anchor(), start.field.textCursor().anchor());
    }
    EXPECT_GT(whole.field.textCursor().anchor(), 0) << "moved by no line";

    // Typed at the start it shows; typed at the end, kept and nothing it shows changes.
    for (Field* f : {&whole, &start}) {
      f->field.moveCursor(QTextCursor::Start);
      f->key(Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
    }
    EXPECT_EQ(whole.picture(), start.picture()) << "typed otherwise";
    whole.field.moveCursor(QTextCursor::End);
    const QImage before = whole.picture();
    for (Qt::Key k : {Qt::Key_Up, Qt::Key_Home, Qt::Key_Down})
      whole.key(k);  // past what is laid out: the toolkit's own moves, which find no line
    whole.field.moveCursor(QTextCursor::End);
    whole.key(Qt::Key_Y, Qt::NoModifier, QStringLiteral("Y"));
    EXPECT_EQ(whole.field.toPlainText(), QStringLiteral("X") + c.text + QStringLiteral("Y"));
    EXPECT_EQ(whole.picture(), before);
  }
}

TEST(InlineLongText, APasteLaysOutOnlyTheStartAndAShorterTextIsLaidOutWholeAgain) {
  Field f(QStringLiteral("Amazing grace"));
  ASSERT_FALSE(f.field.shownLayout());
  const QString line = unbrokenLine();
  QGuiApplication::clipboard()->setText(line);
  f.field.selectAll();
  f.field.paste();
  ASSERT_TRUE(f.field.shownLayout());
  EXPECT_EQ(f.field.toPlainText(), line);
  // Undo and redo of the paste stay with the start's layout: the long text comes back.
  f.field.undo();
  EXPECT_EQ(f.field.toPlainText(), QStringLiteral("Amazing grace"));
  f.field.redo();
  EXPECT_EQ(f.field.toPlainText(), line);
  EXPECT_EQ(f.field.document()->lastBlock().layout()->lineCount(), 0);

  f.field.open(QStringLiteral("Amazing grace\nhow sweet"));
  EXPECT_FALSE(f.field.shownLayout());
  f.field.moveCursor(QTextCursor::Start);
  f.key(Qt::Key_Down);
  EXPECT_EQ(f.field.textCursor().position(), 14) << "the field's own lines";
  EXPECT_EQ(f.field.cursorWidth(), 2);
}

}  // namespace
