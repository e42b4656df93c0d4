/*
 * Checks how settings rows, sections, pages, pickers and toggles are laid out and how they report
 * input. Widgets are put into a test window, given a width by hand, and then measured, clicked or
 * sent keys. The picker and pop-up tests use an overlay window instead, since their menus open as
 * routes on top of it. Layout and menu changes arrive through the event loop, so a test drains or
 * settles events before it reads the outcome. Callbacks append to local lists, which therefore
 * have to outlive the widgets' use of them.
 */
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTest>

#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"
#include "ui/za4/za4_menu.h"
#include "za4_overlay_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;

// The control has no parent, so whoever receives it has to take it over. Its size is fixed so that
// a change of layout moves it but can't stretch it.
QWidget* fixedControl(int w = 120, int h = 24) {
  auto* c = new QWidget;
  c->setFixedSize(w, h);
  return c;
}

// The switch depends on the width inside the 8 px padding: 416 - 2 × 8 = 400 puts the label beside
// the control, 415 leaves 399 and stacks them. Beside it, the 18 px label is centred in the 40 px
// row, (40 - 18) / 2 = 11. Stacked, the control starts at 6 + 18 + 4 = 28. The height is asked for
// again at each width because it depends on the arrangement.
TEST(Za4FormRow, LabelBesideFromFourHundredInside) {
  KitWindow w;
  auto* control = fixedControl();
  auto* row = new Za4FormRow("Resolution", control);
  w.place(row);
  row->resize(416, row->heightForWidth(416));
  EXPECT_EQ(row->frame()->labelView()->geometry(), QRect(8, 11, 148, 18));
  EXPECT_EQ(control->parentWidget()->x(), 8 + 148 + 12);
  EXPECT_EQ(row->height(), 40);
  row->resize(415, row->heightForWidth(415));
  EXPECT_EQ(row->frame()->labelView()->geometry().topLeft(), QPoint(8, 6));
  EXPECT_EQ(control->parentWidget()->geometry().topLeft(), QPoint(8, 6 + 18 + 4));
  auto* bare = new Za4FormRow("", fixedControl());
  w.place(bare, 20, 200);
  bare->resize(300, bare->heightForWidth(300));
  EXPECT_EQ(bare->frame()->child()->geometry().topLeft(), QPoint(8, 6));  // no label, no gap
}

TEST(Za4FormRow, AControlThatGrowsIsPlacedAtItsNewWidth) {
  // A status line whose count gains digits while the row stands (an NDI sender's frames).
  KitWindow w;
  auto* status = new Za4TextView("Sending · 9 frames", Za4Type::body, &Za4Colors::text);
  auto* row = new Za4FormRow("Sender", status);
  w.place(row);
  row->resize(600, row->heightForWidth(600));
  // This lets the row settle around the short text first. Otherwise a single late layout could see
  // only the long text, and the growth would go untested.
  test::drainEvents();
  status->setText("Sending · 48123 frames");
  test::drainEvents();
  // The row itself is not resized after the text changes, so the new width has to come from the
  // label's changed size hint.
  EXPECT_GE(status->width(), status->sizeHint().width());
}

// Dividers stand between controls only: one control has none, three have two. Without a title the
// card's object name simply ends after the dash, and no label widget is made.
TEST(Za4SettingsSection, CardKeyLabelAndDividers) {
  KitWindow w;
  auto* untitled = new Za4SettingsSection(std::nullopt, {fixedControl()});
  EXPECT_EQ(untitled->card()->objectName(), "za4-settings-card-");
  EXPECT_EQ(untitled->findChild<Za4SectionLabel*>(), nullptr);
  EXPECT_EQ(untitled->dividerCount(), 0);
  auto* three = new Za4SettingsSection(QString("Outputs"), {fixedControl(), fixedControl(), fixedControl()});
  EXPECT_EQ(three->dividerCount(), 2);
  EXPECT_EQ(three->card()->objectName(), "za4-settings-card-Outputs");
  EXPECT_NE(three->findChild<Za4SectionLabel*>(), nullptr);
  // Neither section was placed in the window, so no parent will delete them.
  delete untitled;
  delete three;
}

// The cap of 720 holds only while the page is wider: at 1000 the card stays 720 wide at the left
// edge, and at 500 it fills the page.
TEST(Za4SettingsPage, CardsCappedAtTheLeftEdge) {
  KitWindow w;
  w.window->resize(1100, 500);
  auto* a = new Za4SettingsSection(QString("A"), {fixedControl()});
  auto* b = new Za4SettingsSection(QString("B"), {fixedControl()});
  auto* page = new Za4SettingsPage({a, b}, 720);
  w.place(page, 0, 0);
  page->resize(1000, 400);
  QApplication::processEvents();
  EXPECT_EQ(a->geometry().left(), 0);
  EXPECT_EQ(a->width(), 720);
  // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the edge before
  // the 20 px gap between cards.
  EXPECT_EQ(b->y(), a->geometry().bottom() + 1 + 20);
  page->resize(500, 400);
  QApplication::processEvents();
  EXPECT_EQ(a->width(), 500);
}

TEST(Za4SettingsBody, KeepsTheNamedCards) {
  // Each body needs fresh sections, because a kept one becomes a child of the body and is deleted
  // with it.
  auto make = [] {
    return QList<QWidget*>{new Za4SettingsSection(QString("Arrangement"), {fixedControl()}),
                           new Za4SettingsSection(QString("Remote control"), {fixedControl()}),
                           new Za4SettingsSection(QString("Network"), {fixedControl()})};
  };
  std::unique_ptr<QWidget> none(za4SettingsBody(make(), {}));
  // An empty list of names keeps no card, rather than standing for no filtering. The dropped cards
  // are not merely hidden: they are absent from the body's children.
  EXPECT_TRUE(none->findChildren<Za4SettingsSection*>().isEmpty());
  EXPECT_EQ(none->layout()->heightForWidth(400), 0);
  std::unique_ptr<QWidget> one(za4SettingsBody(make(), {"Remote control"}));
  const auto kept = one->findChildren<Za4SettingsSection*>();
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept.first()->title(), "Remote control");
  EXPECT_EQ(one->layout()->heightForWidth(400), kept.first()->sizeHint().height());  // no gap
}

TEST(Za4FormPicker, MenuChoicesAndThePlaceholder) {
  test::OverlayWindow w;
  QVariantList changes;
  auto labelOf = [](const QVariant& v) { return QStringLiteral("%1p").arg(v.toInt()); };
  auto* picker = new Za4FormPicker("Resolution", 720, {1080, 720}, labelOf, [&](const QVariant& v) { changes << v; });
  picker->setButtonKey("resolution");
  w.place(picker);
  picker->resize(420, picker->heightForWidth(420));
  EXPECT_EQ(picker->button()->label(), "720p");
  EXPECT_EQ(picker->button()->objectName(), "resolution");
  // Returns null when no route opened, so that the caller's ASSERT stops the test instead of a
  // null route being followed. The menu is looked up anew on each opening, as the earlier one
  // belonged to a route that has been popped.
  auto openMenu = [&]() -> Za4Menu* {
    QTest::mouseClick(picker->button(), Qt::LeftButton);
    w.settle();
    Za4Route* route = w.top();
    return route ? route->page()->findChild<Za4Menu*>() : nullptr;
  };
  Za4Menu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->lines().size(), 2u);
  EXPECT_EQ(menu->lines()[0].label, "1080p");
  EXPECT_TRUE(menu->lines()[1].checked);
  EXPECT_FALSE(menu->hasFilter());
  EXPECT_TRUE(picker->button()->isOpen());
  // Popping the route without a choice must close the button's open state and report nothing.
  w.top()->pop();  // dismissed
  w.settle();
  EXPECT_TRUE(changes.isEmpty());
  EXPECT_FALSE(picker->button()->isOpen());
  menu = openMenu();
  ASSERT_NE(menu, nullptr);
  menu->choose(1);
  w.settle();
  // Braces build a list holding the one value 720, not a list of 720 empty entries.
  EXPECT_EQ(changes, QVariantList{720});  // the checked entry reports again
  // With no value and no choices the picker has nothing to open, so it shows the placeholder and
  // its button is disabled.
  auto* empty = new Za4FormPicker("Channel", std::nullopt, {}, labelOf, [&](const QVariant& v) { changes << v; });
  w.place(empty, 20, 100);
  EXPECT_EQ(empty->button()->label(), "Choose…");
  EXPECT_FALSE(empty->button()->isEnabled());
}

// The two-entry menu of the picker test has no filter, while nine entries bring one.
TEST(Za4PopUpButton, NineValuesGetAFilter) {
  test::OverlayWindow w;
  auto* anchor = new Za4PopUpButton("Pick");
  w.place(anchor);
  QVariantList nine;
  for (int i = 0; i < 9; ++i) nine << i;
  // The call returns before a choice is made. The captured result is filled in later, so it is
  // read only after the menu has closed and events have settled. Entry i holds the value i, and 0
  // is the current one, so a result of 4 can only be the choice.
  auto result = test::capture(showZa4PopUpMenu(anchor, nine, 0, [](const QVariant& v) { return v.toString(); }));
  w.settle();
  Za4Menu* menu = w.top()->page()->findChild<Za4Menu*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->hasFilter());
  menu->choose(4);
  w.settle();
  ASSERT_TRUE(result->done);
  EXPECT_EQ(result->value, QVariant(4));
}

TEST(Za4FormToggle, TheWholeRowToggles) {
  KitWindow w;
  std::vector<bool> changes;
  auto* toggle = new Za4FormToggle("Live on select", "Send at once", false, [&](bool v) { changes.push_back(v); });
  w.place(toggle);
  toggle->resize(460, toggle->heightForWidth(460));
  QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(40, 15));  // on the label column
  EXPECT_EQ(changes, std::vector<bool>{true});
  // Keyboard focus takes effect only in the active window, so the window is activated before the
  // toggle is focused.
  QApplication::setActiveWindow(w.window.get());
  toggle->setFocus(Qt::TabFocusReason);
  QTest::keyClick(toggle, Qt::Key_Space);
  QTest::keyClick(toggle, Qt::Key_Return);
  EXPECT_EQ(changes, (std::vector<bool>{true, true, true}));  // the owner sets the value
  // The enter event is delivered directly and the fill is read with no event loop run between, so
  // an animated fill would still show its starting colour.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(toggle, &enter);
  EXPECT_EQ(toggle->hoverFill().rgba(), za4LightColors.fillH);  // at once, no easing
  // This row starts switched on, so its click must report false, which differs from the last value
  // in the list.
  auto* row = new Za4ToggleRow("Grid", "Snap to 10 px", true, [&](bool v) { changes.push_back(v); });
  w.place(row, 20, 200);
  row->resize(300, row->sizeHint().height());
  QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(280, 10));
  EXPECT_EQ(changes.back(), false);
  EXPECT_GE(row->height(), 28);
}

}  // namespace
}  // namespace tivro
