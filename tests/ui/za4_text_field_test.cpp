#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "support/test_support.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_number_field.h"
#include "ui/za4/za4_search_field.h"
#include "ui/za4/za4_text_block.h"
#include "ui/za4/za4_views.h"
#include "ui/za4/za4_well.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;

// Records the keys that travel past the field to its parent.
class KeySink : public QWidget {
 public:
  QList<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
};

struct FieldWindow {
  KitWindow w;
  KeySink* sink = new KeySink;
  QWidget* other = new QWidget(sink);  // somewhere for the focus to go
  FieldWindow() {
    other->setFocusPolicy(Qt::StrongFocus);
    w.place(sink, 0, 0);
    sink->resize(500, 300);
    QApplication::setActiveWindow(w.window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  }
  template <typename F>
  F* add(F* field) {
    field->setParent(sink);
    field->setGeometry(20, 20, 240, field->sizeHint().height());
    field->show();
    return field;
  }
};

TEST(Za4TextView, ALineCutShortCarriesItsWholeTextAsTooltip) {
  KitWindow win(Za4Appearance::dark);
  auto* line = new Za4TextView(QStringLiteral("Clear All Live Layers"), Za4Type::body);
  win.place(line);
  EXPECT_EQ(line->toolTip(), QString()) << "whole at its size hint";
  line->resize(40, line->height());
  EXPECT_NE(line->shownText(), line->text());
  EXPECT_EQ(line->toolTip(), line->text());
  line->setText(QStringLiteral("Clear All Layers"));
  EXPECT_EQ(line->toolTip(), line->text());
  line->resize(line->sizeHint().width(), line->height());
  EXPECT_EQ(line->toolTip(), QString());

  // A tooltip the owner set is never replaced.
  line->setToolTip(QStringLiteral("Clears every layer"));
  line->resize(40, line->height());
  EXPECT_EQ(line->toolTip(), QStringLiteral("Clears every layer"));
}

TEST(Za4SearchField, TypingClearingAndEscape) {
  FieldWindow f;
  QStringList reports;
  auto* s = f.add(new Za4SearchField("Filter library"));
  s->setOnChanged([&](const QString& t) { reports << t; });
  EXPECT_FALSE(s->isClearButtonShown());
  s->editor()->setFocus(Qt::MouseFocusReason);
  EXPECT_TRUE(s->focusRing().isVisible());  // whatever input gave it focus
  QTest::keyClicks(s->editor(), "abc");
  EXPECT_EQ(reports, (QStringList{"a", "ab", "abc"}));
  EXPECT_TRUE(s->isClearButtonShown());
  EXPECT_EQ(s->clearButton()->accessibleName(), "Clear search");

  QTest::keyClick(s->editor(), Qt::Key_Escape);
  EXPECT_EQ(s->text(), "");
  EXPECT_EQ(reports.last(), "");
  EXPECT_FALSE(s->isClearButtonShown());
  EXPECT_TRUE(f.sink->keys.isEmpty());  // consumed
  QTest::keyClick(s->editor(), Qt::Key_Escape);
  EXPECT_EQ(f.sink->keys, QList<int>{Qt::Key_Escape});  // an empty field lets it travel on
  EXPECT_EQ(reports.size(), 4);

  QTest::keyClicks(s->editor(), "x");
  QTest::mouseClick(s->clearButton(), Qt::LeftButton);
  EXPECT_EQ(s->text(), "");
  EXPECT_EQ(reports.last(), "");
  EXPECT_FALSE(s->isClearButtonShown());
}

TEST(Za4SearchField, CaretIsDrawnInAccent) {
  FieldWindow f;
  auto* s = f.add(new Za4SearchField("Filter", "abc"));
  s->editor()->setFocus();
  const QRectF caret = s->editor()->caretRect();
  ASSERT_FALSE(caret.isEmpty());
  EXPECT_EQ(caret.height(), 14);
  const QImage img = s->editor()->grab().toImage();
  const QPoint at = caret.center().toPoint();
  EXPECT_TRUE(test::near(img.pixel(at), za4LightColors.accent, 30));
  f.other->setFocus();
  EXPECT_TRUE(s->editor()->caretRect().isEmpty());
}

TEST(Za4CommitField, ReportsOnlyCommittedChangesOnce) {
  FieldWindow f;
  QStringList commits;
  auto* c = f.add(new Za4CommitField("Verse"));
  c->setOnCommit([&](const QString& t) { commits << t; });
  c->editor()->setFocus();
  c->editor()->selectAll();
  QTest::keyClicks(c->editor(), "Chorus");
  QTest::keyClick(c->editor(), Qt::Key_Return);
  EXPECT_EQ(commits, QStringList{"Chorus"});
  f.other->setFocus();  // leaving reports nothing more
  EXPECT_EQ(commits, QStringList{"Chorus"});

  // Back to the value: nothing to report.
  c->editor()->setFocus();
  c->editor()->setText("Verse");
  f.other->setFocus();
  EXPECT_EQ(commits, QStringList{"Chorus"});

  // A text already reported is not reported again, even after the value moved on.
  c->editor()->setFocus();
  c->editor()->setText("Chorus");
  c->setValue("Verse 2");
  EXPECT_EQ(c->text(), "Chorus");  // the user's text is left alone while focused
  f.other->setFocus();
  EXPECT_EQ(commits, QStringList{"Chorus"});
  c->setValue("Bridge");
  EXPECT_EQ(c->text(), "Bridge");  // unfocused, the field shows the new value

  // Untrimmed, and Esc reverts nothing.
  c->editor()->setFocus();
  c->editor()->setText(" Tag ");
  QTest::keyClick(c->editor(), Qt::Key_Escape);
  EXPECT_EQ(c->text(), " Tag ");
  QTest::keyClick(c->editor(), Qt::Key_Enter);
  EXPECT_EQ(commits.last(), " Tag ");
}

TEST(Za4CommitField, AClosingPanelCommitsTheEditOnce) {
  for (bool closeWindow : {false, true}) {
    FieldWindow f;
    QStringList commits;
    auto* c = f.add(new Za4CommitField("Verse"));
    c->setOnCommit([&](const QString& t) { commits << t; });
    c->editor()->setFocus();
    c->editor()->setText("Verse 1");
    if (closeWindow) {
      f.w.window->close();
    } else {
      f.sink->hide();
    }
    test::drainEvents();
    EXPECT_EQ(commits, QStringList{"Verse 1"}) << closeWindow;
  }
}

// A panel that owns the model its field reports to: the model goes with the panel's own
// destructor, before Qt takes the panel's children down.
class NamePanel : public QWidget {
 public:
  NamePanel() : names(std::make_unique<QStringList>()) {
    field = new Za4CommitField("Verse", this);
    field->setOnCommit([this](const QString& t) { names->append(t); });
    field->setGeometry(10, 10, 200, 28);
    za4ApplyTheme(this, Za4Theme::forAppearance(Za4Appearance::dark));
  }
  ~NamePanel() override { names.reset(); }
  std::unique_ptr<QStringList> names;
  Za4CommitField* field;
};

TEST(Za4CommitField, NeverReportsFromAWindowBeingDestroyed) {
  // Deleting a visible window sends its children hide and focus-out events after the
  // window's destructor has run; the field must not report into the model that went with it.
  auto* panel = new NamePanel;
  panel->resize(300, 100);
  panel->show();
  QApplication::setActiveWindow(panel);
  ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
  panel->field->editor()->setFocus();
  panel->field->editor()->setText("Verse 1");
  delete panel;  // AddressSanitizer reports a use after free if the field commits here
  test::drainEvents();

  // Closed first, the same panel commits its edit into the living model.
  NamePanel shown;
  shown.resize(300, 100);
  shown.show();
  shown.field->editor()->setText("Verse 2");
  shown.close();
  EXPECT_EQ(*shown.names, QStringList{"Verse 2"});
}

TEST(Za4NumberField, FormatClampAndParse) {
  EXPECT_EQ(za4FormatNumber(3.14159, 2), "3.14");
  EXPECT_EQ(za4FormatNumber(7, 0), "7");
  EXPECT_EQ(za4FormatNumber(0.5, 1), "0.5");
  EXPECT_EQ(za4FormatNumber(1.26, 1), "1.3");
  EXPECT_EQ(za4ClampNumber(150, 0, 100), 100);
  EXPECT_EQ(za4ClampNumber(-5, 0, std::nullopt), 0);
  EXPECT_EQ(za4ClampNumber(5, std::nullopt, std::nullopt), 5);
  EXPECT_EQ(za4ClampNumber(5, 10, 0), 0);  // max is applied last
  struct Row { const char* text; std::optional<double> value; };
  const Row rows[] = {{" 42 ", 42}, {"-1.5", -1.5}, {"1e3", 1000}, {"", std::nullopt}, {"abc", std::nullopt},
                      {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e999", std::nullopt}, {"12px", std::nullopt}};
  for (const auto& r : rows) EXPECT_EQ(za4ParseNumber(r.text), r.value) << r.text;
}

struct NumberFixture {
  // Before the window: closing it commits the focused field, which still reports.
  QList<double> reports;
  bool adopt = true;
  FieldWindow f;
  Za4NumberField* n;
  explicit NumberFixture(double value = 50, int digits = 0) {
    n = f.add(new Za4NumberField({.label = "Opacity", .unit = "%", .fractionDigits = digits, .min = 0, .max = 100},
                                 value));
    n->setOnChanged([this](double v) {
      reports << v;
      if (adopt) n->setValue(v);
    });
    n->editor()->setFocus();
  }
  void type(const QString& text) {
    n->editor()->selectAll();
    QTest::keyClicks(n->editor(), text);
  }
};

TEST(Za4NumberField, CommitClampsRestoresAndReverts) {
  NumberFixture x;
  x.type("150");
  QTest::keyClick(x.n->editor(), Qt::Key_Return);
  EXPECT_EQ(x.n->text(), "100");
  EXPECT_EQ(x.reports, QList<double>{100});

  x.type("abc");
  QTest::keyClick(x.n->editor(), Qt::Key_Return);
  EXPECT_EQ(x.n->text(), "100");
  x.type("42");
  QTest::keyClick(x.n->editor(), Qt::Key_Escape);
  EXPECT_EQ(x.n->text(), "100");
  EXPECT_TRUE(x.n->editor()->hasFocus());
  EXPECT_FALSE(x.f.sink->keys.contains(Qt::Key_Escape));  // Esc is consumed
  EXPECT_EQ(x.reports.size(), 1);

  x.type("7");
  x.f.other->setFocus();  // leaving commits
  EXPECT_EQ(x.reports.last(), 7);
}

TEST(Za4NumberField, ArrowsStepAndShiftStepsTen) {
  NumberFixture x(95);
  QTest::keyClick(x.n->editor(), Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(x.reports, QList<double>{100});  // clamped, not 105
  EXPECT_EQ(x.n->text(), "100");
  QTest::keyClick(x.n->editor(), Qt::Key_Down);
  EXPECT_EQ(x.reports.last(), 99);
  x.type("20");  // the typed text is the base
  QTest::keyClick(x.n->editor(), Qt::Key_Up);
  EXPECT_EQ(x.reports.last(), 21);
  x.type("x");  // unparsable: the shown value is the base
  QTest::keyClick(x.n->editor(), Qt::Key_Down);
  EXPECT_EQ(x.reports.last(), 20);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(x.n->editor(), &repeat);
  EXPECT_EQ(x.reports.last(), 19);  // holding the key repeats the step
}

TEST(Za4NumberField, AValueTheOwnerIgnoresSpringsBack) {
  NumberFixture x(50, 1);
  x.adopt = false;
  x.type("1.26");
  QTest::keyClick(x.n->editor(), Qt::Key_Return);
  EXPECT_EQ(x.n->text(), "1.3");
  EXPECT_EQ(x.reports, QList<double>{1.26});  // clamped but not rounded
  test::drainEvents();
  EXPECT_EQ(x.n->text(), "50.0");
  EXPECT_EQ(x.n->shown(), 50);
}

TEST(Za4NumberField, TheOwnersAnswerToACommitShowsWhileFocused) {
  // An owner that narrows a committed value (a position kept on the slide), at once or a turn later.
  for (bool later : {false, true}) {
    NumberFixture x;
    x.adopt = false;
    x.n->setOnChanged([&x, later](double v) {
      x.reports << v;
      if (later) QTimer::singleShot(0, x.n, [&x] { x.n->setValue(60); });
      else x.n->setValue(std::min(v, 60.0));
    });
    x.type("90");
    QTest::keyClick(x.n->editor(), Qt::Key_Return);
    test::drainEvents();
    EXPECT_TRUE(x.n->editor()->hasFocus());
    EXPECT_EQ(x.n->text(), "60") << later;
    EXPECT_EQ(x.n->shown(), 60) << later;
    x.type("7");  // typing again: a late value leaves the text alone
    x.n->setValue(61);
    EXPECT_EQ(x.n->text(), "7") << later;
  }
}

TEST(Za4NumberField, OwnerValueShowsUnlessFocused) {
  NumberFixture x;
  x.n->setValue(30);
  EXPECT_EQ(x.n->shown(), 30);
  EXPECT_EQ(x.n->text(), "50");  // focused: left alone
  x.f.other->setFocus();
  x.n->setValue(31);
  EXPECT_EQ(x.n->text(), "31");
  EXPECT_EQ(x.n->editor()->accessibleName(), "Opacity");
}

TEST(Za4Well, DividersBetweenRowsAndTheOverhang) {
  KitWindow w;
  auto* host = new QWidget;
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(20, 20, 20, 20);
  auto* well = new Za4Well({new Za4WellField({.label = "Name"}), new Za4WellField({.label = "E-mail"}),
                            new Za4WellField({.label = "Password", .obscure = true})});
  well->addTo(column);
  w.place(host, 0, 0);
  host->resize(400, 300);
  test::drainEvents();
  EXPECT_NE(well->findChild<QWidget*>("za4-well-divider"), nullptr);
  EXPECT_NE(well->findChild<QWidget*>("za4-well-divider-2"), nullptr);
  int dividers = 0;
  for (QWidget* c : well->findChildren<QWidget*>()) dividers += c->objectName().startsWith("za4-well-divider");
  EXPECT_EQ(dividers, 2);
  EXPECT_EQ(well->geometry().left(), 12);  // 8 px past the 20 px margin
  EXPECT_EQ(well->width(), 400 - 40 + 16);
}

TEST(Za4Well, RowsWithWrappingTextGetTheHeightTheirWidthNeeds) {
  KitWindow w;
  auto* host = new QWidget;
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  auto* well = new Za4Well;
  QList<Za4TextView*> texts;
  for (const char* words : {"A short one.", "A description long enough to wrap onto a second and a third line here."}) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    auto* text = new Za4TextView(QString::fromLatin1(words), Za4Type::label);
    text->setWrap(true);
    text->setSizePolicy(QSizePolicy::Expanding, text->sizePolicy().verticalPolicy());
    line->addWidget(text, 1);
    auto* knob = new QWidget;
    knob->setFixedSize(40, 24);
    line->addWidget(knob);
    well->addRow(row);
    texts << text;
  }
  well->addTo(column);
  w.place(host, 0, 0);
  // As a dialog sizes its body: the height for a narrow width, where the long text wraps.
  host->resize(240, host->heightForWidth(240));
  test::drainEvents();
  ASSERT_GE(texts.last()->heightForWidth(texts.last()->width()), 2 * texts.first()->heightForWidth(texts.first()->width()));
  EXPECT_TRUE(host->rect().contains(well->geometry()));  // no room in the margins: no overhang
  EXPECT_EQ(well->height(), well->heightForWidth(well->width()));
  for (Za4TextView* text : texts) {
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
    EXPECT_LE(text->mapTo(well, QPoint(0, text->height())).y(), well->height()) << text->text().toStdString();
  }
}

TEST(Za4WellField, PasswordRevealAndTapTarget) {
  FieldWindow f;
  auto* field = f.add(new Za4WellField({.label = "Password", .obscure = true}));
  field->resize(300, 52);
  EXPECT_EQ(field->editor()->echoMode(), QLineEdit::Password);
  ASSERT_NE(field->revealButton(), nullptr);
  EXPECT_EQ(field->revealButton()->accessibleName(), "Show password");
  QTest::mouseClick(field->revealButton(), Qt::LeftButton);
  EXPECT_TRUE(field->isRevealed());
  EXPECT_EQ(field->editor()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(field->revealButton()->accessibleName(), "Hide password");

  QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, 4));  // empty space focuses the editor
  EXPECT_TRUE(field->editor()->hasFocus());
  EXPECT_TRUE(field->isActive());
  field->setFieldEnabled(false);
  EXPECT_FALSE(field->isActive());
  EXPECT_FALSE(field->revealButton()->isEnabled());
  f.other->setFocus();
  QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_FALSE(field->editor()->hasFocus());
}

TEST(Za4ErrorLine, WrapsWithinItsLineLimitAndCounts) {
  KitWindow w;
  auto* line = new Za4ErrorLine("The library could not be opened because the file is locked by another program.");
  w.place(line);
  const int wide = line->heightForWidth(2000), narrow = line->heightForWidth(160);
  EXPECT_EQ(wide, 16);  // one callout line
  EXPECT_GT(narrow, 2 * wide);
  line->setMaxLines(2);
  EXPECT_EQ(line->heightForWidth(160), 32);

  // Text from users is never read as markup, tooltips included.
  EXPECT_EQ(za4PlainToolTip("Verse 1"), "Verse 1");
  const QString tip = za4PlainToolTip("<b>Loud</b> & <i>proud</i>");
  EXPECT_TRUE(tip.contains("&lt;b&gt;Loud&lt;/b&gt; &amp; &lt;i&gt;"));
  Za4IconButton button(TivroIcons::info, "<img src=x>");
  EXPECT_TRUE(button.toolTip().contains("&lt;img"));

  struct Row { qint64 n; const char* text; };
  const Row rows[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"}, {1234567, "1,234,567"}, {-3, "0"}};
  for (const auto& r : rows) EXPECT_EQ(za4CountLabel(r.n), r.text) << r.n;
}

}  // namespace
}  // namespace tivro
