/*
 * Checks a six digit code field at two levels. The first test calls the static rule that decides
 * what a change to one box's text means; the others type, paste and delete in a real window and
 * follow the focus from box to box. A shared fixture records the partial codes and the completed
 * ones in two lists, so the tests can also tell how often each was reported.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "ui/za4/za4_code_field.h"
#include "ui/za4/za4_text_editor.h"
#include "za4_overlay_test_support.h"

namespace tivro {
namespace {

// The cursor tells the new digit from the old one. With "3" in the box, "37" and cursor 2 mean
// that 7 was just typed, so 7 stays; "37" with cursor 1 over an old "7" means that 3 was typed.
// Six digits give a full code once spaces and dashes are dropped, and box 0 then keeps the first
// of them.
TEST(Za4CodeField, FormatTable) {
  struct Row { QString oldText, newText; int cursor; bool accepted; QString text; std::optional<QString> full; };
  const Row rows[] = {
      {"", "123 456", 7, true, "1", QString("123456")},
      {"", "12-34-56", 8, true, "1", QString("123456")},
      {"7", "7123456", 7, true, "1", QString("123456")},  // pasted beside a digit
      {"", "7", 1, true, "7", std::nullopt},
      {"", "a", 1, false, "", std::nullopt},
      {"", " ", 1, false, "", std::nullopt},
      {"", "-", 1, false, "", std::nullopt},
      {"", "12", 2, false, "", std::nullopt},   // two digits into an empty box
      {"3", "37", 2, true, "7", std::nullopt},  // typed after the old digit
      {"7", "37", 1, true, "3", std::nullopt},  // typed before it
      {"3", "3a", 2, false, "3", std::nullopt},
      {"3", "", 0, true, "", std::nullopt},     // deleted
  };
  for (const Row& r : rows) {
    const Za4CodeEdit e = Za4CodeField::format(0, r.oldText, r.newText, r.cursor);
    EXPECT_EQ(e.accepted, r.accepted) << r.newText.toStdString();
    // For a refused edit only the flag and the missing full code are checked, not the text.
    if (r.accepted) {
      EXPECT_EQ(e.text, r.text) << r.newText.toStdString();
    }
    EXPECT_EQ(e.fullCode, r.full) << r.newText.toStdString();
  }
  // "1234567" pasted over "7": the new text is not six digits and what was inserted is the
  // part before the old digit, "123456".
  EXPECT_EQ(Za4CodeField::format(0, "7", "1234567", 6).fullCode, QString("123456"));
  EXPECT_EQ(Za4CodeField::format(4, "", "123456", 6).text, "5");  // each box its own digit
}

// The handlers capture this, so a fixture has to stay where it was built. The window is declared
// first and is therefore destroyed after the lists.
struct CodeFixture {
  test::OverlayWindow w;
  Za4CodeField* field = new Za4CodeField;
  QStringList changes, completed;
  CodeFixture() {
    field->setOnChanged([this](const QString& c) { changes << c; });
    field->setOnCompleted([this](const QString& c) { completed << c; });
    w.place(field, 40, 40);
    field->setGeometry(40, 40, 320, field->sizeHint().height());
    test::drainEvents();
  }
  // Sets the focus itself, so a test can fill the boxes in any order, and then drains events so
  // that the move to the next box has happened on return.
  void type(int box, const QString& text) {
    field->box(box)->setFocus();
    QTest::keyClicks(field->box(box), text);
    test::drainEvents();
  }
};

TEST(Za4CodeField, StartsInTheFirstBoxAndTypingMovesOn) {
  CodeFixture f;
  EXPECT_TRUE(f.field->box(0)->hasFocus());
  // The field was given a width of 320, and 320 + 2 * 8 = 336.
  EXPECT_EQ(f.field->width(), 336);  // 8 px beyond each side
  EXPECT_EQ(f.field->box(0)->objectName(), "za4-code-box-0");
  EXPECT_EQ(f.field->box(0)->accessibleName(), "Digit 1 of 6");
  f.type(2, "7");
  EXPECT_EQ(f.field->box(2)->text(), "7");
  EXPECT_TRUE(f.field->box(3)->hasFocus());
  for (const QString bad : {"x", " ", "-"}) {
    f.type(3, bad);
    EXPECT_EQ(f.field->box(3)->text(), "");
  }
  // The code is reported without gaps: a 7 alone in the third box gives "7". The three refused
  // characters add no report.
  EXPECT_EQ(f.changes, QStringList{"7"});
}

TEST(Za4CodeField, PasteFillsEveryBox) {
  for (const QString pasted : {"123 456", "12-34-56"}) {
    CodeFixture f;
    QGuiApplication::clipboard()->setText(pasted);
    // The paste starts in the fourth box to show that a full code is spread from the first box on,
    // wherever the focus was.
    f.field->box(3)->setFocus();
    QTest::keyClick(f.field->box(3), Qt::Key_V, Qt::ControlModifier);
    test::drainEvents();
    EXPECT_EQ(f.field->code(), "123456") << pasted.toStdString();
    EXPECT_TRUE(f.field->box(5)->hasFocus());
    // All six boxes change, yet the completion is reported once.
    EXPECT_EQ(f.completed, QStringList{"123456"});
    EXPECT_EQ(f.changes.last(), "123456");
  }
}

TEST(Za4CodeField, BackspaceGoesBackAndCompletionRepeats) {
  CodeFixture f;
  for (int i = 0; i < 4; ++i) f.type(i, QString::number(i + 1));
  ASSERT_TRUE(f.field->box(4)->hasFocus());
  // Box 4 is empty, so Backspace steps back to box 3 and selects its digit, ready to be
  // overwritten.
  QTest::keyClick(f.field->box(4), Qt::Key_Backspace);
  test::drainEvents();
  EXPECT_TRUE(f.field->box(3)->hasFocus());
  EXPECT_EQ(f.field->box(3)->text(), "4");  // not deleted, but selected
  EXPECT_EQ(f.field->box(3)->selectedText(), "4");
  f.field->box(0)->setFocus();
  QTest::keyClick(f.field->box(0), Qt::Key_Backspace);  // the first box does nothing special
  EXPECT_EQ(f.field->box(0)->text(), "");
  // Boxes 1 to 3 still hold 2, 3 and 4, so putting back the 1 and adding 5 and 6 completes 123456.
  f.type(0, "1");
  f.type(4, "5");
  f.type(5, "6");
  EXPECT_EQ(f.completed, QStringList{"123456"});
  // With the old 3 selected, the 9 replaces it. The code is full again, so completion is reported
  // a second time with the new digits.
  f.field->box(2)->selectAll();
  f.type(2, "9");
  EXPECT_EQ(f.completed, (QStringList{"123456", "129456"}));
}

TEST(Za4CodeField, ErrorAndDisabledLooks) {
  test::OverlayWindow w;
  auto* field = new Za4CodeField;
  // Disabled before it is placed, so the focus that otherwise goes to the first box must not be
  // taken by any of them.
  field->setFieldEnabled(false);
  w.place(field, 40, 40);
  test::drainEvents();
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(field->box(i)->hasFocus());
  field->setError(true);
  EXPECT_TRUE(field->boxBody(2)->property("_za4_error").toBool());
  EXPECT_EQ(field->boxBody(2)->objectName(), "za4-code-box-body-2");
  EXPECT_EQ(field->accessibleName(), "6-digit code");
}

}  // namespace
}  // namespace tivro
