/*
 * Checks confirms, notices, plain dialogs and sheets as routes laid over a test window: how they
 * look, which keys and clicks close them, and what answer the caller gets. A show call is
 * captured, the window settles until the entrance is over, input is sent, and it settles again
 * before the result is read. `done` tells whether the route has answered, so a false `done` means
 * it is still open. The helpers look only at the topmost route.
 */
#include <gtest/gtest.h>

#include <QShortcut>

#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_sheet.h"
#include "za4_overlay_test_support.h"

namespace tivro {
namespace {

using test::OverlayWindow;

// Needs an open route. Gives null if the page on top is not an alert dialog.
Za4AlertDialog* cardOf(const OverlayWindow& w) { return qobject_cast<Za4AlertDialog*>(w.top()->page()); }

// Also needs an open route, and gives null when no button on its page has the label.
Za4Button* buttonOf(const OverlayWindow& w, const QString& label) {
  for (auto* b : w.top()->page()->findChildren<Za4Button*>()) {
    if (b->label() == label) return b;
  }
  return nullptr;
}

TEST(Za4Confirm, KeysAndScrim) {
  enum class Close { escape, scrim, enter, keypadEnter, cancel, confirm };
  struct Row { Close how; bool destructive; std::optional<bool> result; };  // nothing: stays open
  // Both Enter keys confirm an ordinary question but do nothing on a destructive one, which takes
  // a click on its button. Escape, the scrim and Cancel answer false; they don't leave the answer
  // empty.
  const Row rows[] = {
      {Close::escape, false, false},  {Close::scrim, false, false},      {Close::enter, false, true},
      {Close::keypadEnter, false, true}, {Close::cancel, false, false},  {Close::confirm, false, true},
      {Close::enter, true, std::nullopt}, {Close::keypadEnter, true, std::nullopt}, {Close::escape, true, false},
      {Close::confirm, true, true},
  };
  for (const auto& r : rows) {
    // A new window for each row, because the rows without a result leave their dialog open.
    OverlayWindow w;
    auto result = test::capture(showZa4Confirm(w.window.get(), "Delete playlist?", "Its entries go with it.",
                                               "Delete", r.destructive, TivroIcons::trash));
    w.settle();
    ASSERT_NE(w.top(), nullptr);
    // The card itself holds the focus; key presses reach it without a click first.
    EXPECT_TRUE(cardOf(w)->hasFocus());
    Za4Button* confirm = buttonOf(w, "Delete");
    EXPECT_EQ(confirm->kind(), r.destructive ? Za4ButtonKind::destructive : Za4ButtonKind::prominent);
    switch (r.how) {
      case Close::escape: test::key(Qt::Key_Escape); break;
      // The corner of the route lies outside the card, so this click lands on the scrim.
      case Close::scrim: QTest::mouseClick(w.top(), Qt::LeftButton, {}, QPoint(5, 5)); break;
      case Close::enter: test::key(Qt::Key_Return); break;
      case Close::keypadEnter: test::key(Qt::Key_Enter, Qt::KeypadModifier); break;
      case Close::cancel: QTest::mouseClick(buttonOf(w, "Cancel"), Qt::LeftButton); break;
      case Close::confirm: QTest::mouseClick(confirm, Qt::LeftButton); break;
    }
    w.settle();
    EXPECT_EQ(result->done, r.result.has_value()) << int(r.how) << " " << r.destructive;
    // Rows without a result stop here, as there is no answer to compare.
    if (r.result) {
      EXPECT_EQ(result->value, *r.result) << int(r.how) << " " << r.destructive;
    }
  }
}

TEST(Za4Confirm, ShortcutCapsAndWidth) {
  for (bool destructive : {false, true}) {
    OverlayWindow w;
    za4OpenConfirm(w.window.get(), "Go live?", "The audience output changes.", "Go live", destructive);
    w.settle();
    Za4AlertDialog* card = cardOf(w);
    EXPECT_EQ(card->cardRect().width(), 320);
    // Only the destructive confirm gives its icon a colour of its own.
    EXPECT_EQ(card->params().iconColor.has_value(), destructive);
    // The destructive confirm shows no key caps: it has no key.
    EXPECT_EQ(buttonOf(w, "Go live")->keycapsRect().isEmpty(), destructive);
    EXPECT_FALSE(buttonOf(w, "Cancel")->keycapsRect().isEmpty());
    EXPECT_EQ(buttonOf(w, "Cancel")->kind(), Za4ButtonKind::gray);
  }
}

TEST(Za4Notice, ClosesOnEnterButNotOnKeypadEnter) {
  OverlayWindow w;
  auto result = test::capture(showZa4Notice(w.window.get(), "Import finished", "12 songs were added."));
  w.settle();
  // Sent before Return, because the notice has to be still open for the keypad key to be tested at
  // all.
  test::key(Qt::Key_Enter, Qt::KeypadModifier);
  w.settle();
  EXPECT_FALSE(result->done);
  test::key(Qt::Key_Return);
  w.settle();
  EXPECT_TRUE(result->done);
  for (auto k : {Qt::Key_Escape}) {
    auto again = test::capture(showZa4Notice(w.window.get(), "Again", ""));
    w.settle();
    test::key(k);
    w.settle();
    EXPECT_TRUE(again->done);
  }
}

TEST(Za4Dialog, AWidgetKeptAboveTheRoutesIsDimmedLikeTheRestAndStaysReachable) {
  OverlayWindow w;
  // Two white patches side by side: one kept above the routes (as the window's caption buttons are).
  const auto patch = [&](int x, bool above) {
    auto* p = new QWidget(w.window.get());
    p->setAutoFillBackground(true);
    QPalette palette = p->palette();
    palette.setColor(QPalette::Window, Qt::white);
    p->setPalette(palette);
    p->setGeometry(x, 0, 100, 40);
    // This property alone sets the two patches apart; size, colour and height in the window are
    // the same.
    if (above) p->setProperty(kZa4AboveRoutes, true);
    p->show();
    return p;
  };
  patch(600, false);
  QWidget* above = patch(700, true);
  auto result = test::capture(showZa4Notice(w.window.get(), "Your library is damaged", ""));
  w.settle();
  const QImage shown = w.render();
  // Shows first that the ordinary patch is dimmed. Without this, two white patches would pass the
  // comparison below with no scrim at all.
  EXPECT_NE(test::pixel(shown, 650, 20), qRgb(255, 255, 255)) << "the scrim is not drawn";
  EXPECT_TRUE(test::near(test::pixel(shown, 750, 20), test::pixel(shown, 650, 20), 2)) << "the patch above the routes is not dimmed";
  // Asks Qt which widget lies under the point, so a scrim covering the patch would be found here.
  EXPECT_EQ(QApplication::widgetAt(w.global(QPoint(750, 20))), above) << "the patch above the routes can't be reached";
  // Laid out again while the route is open (a window maximised at start): the hole follows it.
  above->move(450, 0);
  w.settle();
  const QImage moved = w.render();
  EXPECT_TRUE(test::near(test::pixel(moved, 500, 20), test::pixel(moved, 650, 20), 2)) << "the moved patch is not dimmed";
  EXPECT_TRUE(test::near(test::pixel(moved, 750, 20), test::pixel(moved, 750, 100), 2)) << "where it was is not dimmed";
  EXPECT_EQ(QApplication::widgetAt(w.global(QPoint(500, 20))), above) << "the moved patch can't be reached";
  test::key(Qt::Key_Return);
  w.settle();
  ASSERT_TRUE(result->done);
  // The dimming must go with the route and leave the patch its own white.
  EXPECT_EQ(test::pixel(w.render(), 500, 20), qRgb(255, 255, 255)) << "the patch stays dimmed after the route closed";
}

TEST(Za4AlertDialog, LayoutOfIconTextsAndActions) {
  OverlayWindow w;
  for (bool icon : {false, true}) {
    Za4AlertDialogParams params{.title = "Rename library", .message = "Choose a new name."};
    if (icon) params.icon = TivroIcons::info;
    za4OpenDialog(w.window.get(), new Za4AlertDialog(params, nullptr, {new Za4Button("OK")}));
    w.settle();
    Za4AlertDialog* card = cardOf(w);
    // The content starts 19 px inside the card. An icon moves the title 52 px further right.
    const QPoint content = card->cardRect().topLeft() + QPoint(19, 19);
    EXPECT_EQ(card->titleRect().left(), content.x() + (icon ? 52 : 0)) << icon;
    EXPECT_EQ(card->cardRect().width(), 420);
    // Closes this card, so that w.top() gives the new one in the next round.
    w.top()->pop();
    w.settle();
  }
  // No actions: no row and no space for it.
  Za4AlertDialogParams params{.title = "Working", .message = "Please wait."};
  za4OpenDialog(w.window.get(), new Za4AlertDialog(params));
  w.settle();
  Za4AlertDialog* card = cardOf(w);
  EXPECT_TRUE(card->actionsRect().isNull() || card->actionsRect().height() == 0);
  // Inset, title, gap, message and inset add up to 84 px, with nothing left over for a row of
  // buttons.
  EXPECT_EQ(card->cardRect().height(), 19 + 22 + 6 + 18 + 19);
}

TEST(Za4Dialog, ScrimComesFromTheKitThemeOrLight) {
  {
    OverlayWindow w(Za4Appearance::dark);
    za4OpenDialog(w.window.get(), new QWidget);
    EXPECT_EQ(w.top()->options().barrierColor.rgba(), za4DarkColors.scrim);
  }
  // A window with no kit theme: the scrim falls back to the light colours, and the page still gets
  // a kit scope of its own, so kit widgets work inside it.
  QWidget plain;
  plain.resize(400, 300);
  plain.show();
  Za4Route* r = za4OpenDialog(&plain, new QWidget);
  EXPECT_EQ(r->options().barrierColor.rgba(), za4LightColors.scrim);
  EXPECT_TRUE(Za4Scope::contains(r->page()));
}

TEST(Za4Dialog, EntranceTimingAndReduceMotion) {
  for (bool reduce : {false, true}) {
    OverlayWindow w;
    Za4ReduceMotion::set(w.window.get(), reduce);
    Za4Route* r = za4OpenDialog(w.window.get(), new QWidget);
    EXPECT_EQ(r->transitionMs(), reduce ? 120 : 280);
    EXPECT_EQ(r->options().scaleOrigin, Za4ScaleOrigin::overlayCentre);
    // Read before the clock moves, so this is the first frame. With reduced motion the page starts
    // at full size and only fades.
    EXPECT_DOUBLE_EQ(r->pageScale(), reduce ? 1.0 : 0.96);
    w.clock->advance(reduce ? 120 : 280);
    EXPECT_DOUBLE_EQ(r->pageOpacity(), 1.0);
    r->pop();  // closing runs the same transition backwards
    // Half of the transition, 60 of 120 ms or 140 of 280 ms. The page must be partly faded by
    // then, neither still full nor already gone.
    w.clock->advance(reduce ? 60 : 140);
    EXPECT_GT(r->pageOpacity(), 0.0);
    EXPECT_LT(r->pageOpacity(), 1.0);
    w.settle();
    EXPECT_EQ(w.top(), nullptr);
  }
}

TEST(Za4Dialog, NonDismissibleIgnoresScrimAndEscape) {
  OverlayWindow w;
  auto* content = new Za4Button("Done", Za4ButtonKind::prominent);
  // The button finds the route it sits in and closes it with a QString, the type this dialog was
  // opened for.
  content->setOnTap([content] { Za4Route::of(content)->pop(QString("done")); });
  auto result = test::capture(showZa4Dialog<QString>(w.window.get(), [content] { return content; },
                                                     {.barrierDismissible = false}));
  w.settle();
  QTest::mouseClick(w.top(), Qt::LeftButton, {}, QPoint(5, 5));
  test::key(Qt::Key_Escape);
  w.settle();
  // Checked after both the scrim click and Escape, so neither of them closed the dialog.
  EXPECT_FALSE(result->done);
  QTest::mouseClick(content, Qt::LeftButton);
  w.settle();
  ASSERT_TRUE(result->done);
  EXPECT_EQ(result->value, QString("done"));
}

TEST(Za4Dialog, TabStaysInsideAndFocusComesBack) {
  OverlayWindow w;
  auto* opener = new Za4Button("Open");
  opener->setOnTap([] {});
  w.place(opener);
  // Gives the dialog a focus to return to when it closes.
  opener->setFocus(Qt::TabFocusReason);
  int behind = 0;
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F5), w.window.get());
  QObject::connect(shortcut, &QShortcut::activated, [&behind] { ++behind; });
  za4OpenConfirm(w.window.get(), "Replace?", "", "Replace");
  w.settle();
  // Five steps are more than the two buttons, so the focus has to wrap round inside the dialog and
  // not escape to the opener behind it.
  for (int i = 0; i < 5; ++i) {
    test::key(Qt::Key_Tab);
    EXPECT_TRUE(w.top()->isAncestorOf(QApplication::focusWidget())) << i;
  }
  test::key(Qt::Key_F5);  // the window's own shortcuts still work, as elsewhere
  EXPECT_EQ(behind, 1);
  test::key(Qt::Key_Escape);
  w.settle();
  EXPECT_TRUE(opener->hasFocus());
}

TEST(Za4Dialog, AWindowClosingUnderADialogStillAnswers) {
  auto w = std::make_unique<OverlayWindow>();
  auto result = test::capture(showZa4Confirm(w->window.get(), "Quit?", "", "Quit"));
  w->settle();
  // Destroys the window while the question is open. The caller must still get an answer, and that
  // answer must not count as a yes.
  w.reset();
  test::drainEvents();
  ASSERT_TRUE(result->done);
  EXPECT_FALSE(result->value);
}

TEST(Za4Sheet, EscapeAndScrimRespectAVetoAndTheCloseButtonCloses) {
  OverlayWindow w;
  bool allow = false;
  Za4Sheet* sheet = nullptr;
  auto result = test::capture(showZa4Sheet<int>(w.window.get(), [&] {
    // The lambda captures `sheet` by reference because the pointer is assigned only once the
    // constructor has returned. It is read later, when the button is clicked.
    sheet = new Za4Sheet("Account", "Sign in to back up your libraries.", {new QWidget},
                         [&sheet] { Za4Route::of(sheet)->pop(7); });
    // The veto reads `allow` anew at each attempt, so the test can lift it while the sheet is
    // open.
    sheet->setWillPop([&allow] { return allow; });
    return sheet;
  }));
  w.settle();
  EXPECT_TRUE(sheet->hasFocus());
  EXPECT_EQ(sheet->cardRect().width(), 440);
  const QRect close = sheet->closeButton()->geometry(), card = sheet->cardRect();
  EXPECT_EQ(close.size(), QSize(28, 28));
  EXPECT_EQ(close.top() - card.top(), 12);
  EXPECT_EQ(card.right() - close.right(), 12);
  EXPECT_EQ(sheet->closeButton()->toolTip(), "Close");
  test::key(Qt::Key_Escape);
  QTest::mouseClick(w.top(), Qt::LeftButton, {}, QPoint(3, 3));
  w.settle();
  EXPECT_FALSE(result->done);  // vetoed
  allow = true;
  test::key(Qt::Key_Escape);
  w.settle();
  ASSERT_TRUE(result->done);
  // Escape closes with no value, which the caller can tell from the 7 that the close button gives.
  EXPECT_FALSE(result->value.has_value());

  auto second = test::capture(showZa4Sheet<int>(w.window.get(), [&] {
    sheet = new Za4Sheet("Account", "", {}, [&sheet] { Za4Route::of(sheet)->pop(7); });
    return sheet;
  }));
  w.settle();
  // With no veto set, the click runs the sheet's close action, which pops the route with 7.
  QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
  w.settle();
  EXPECT_EQ(second->value, 7);
  EXPECT_FALSE(Za4SheetCloseButton().isEnabled());  // no action: disabled
}

}  // namespace
}  // namespace tivro
