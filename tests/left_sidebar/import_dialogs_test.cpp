// The import dialogs' texts and the progress dialog's list of stages.
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include "features/left_sidebar/ui/import_dialogs.h"
#include "support/test_support.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

using Stage = DocumentImportStage;

TEST(ImportDialogTexts, CountsPercentagesAndTitles) {
  struct Case {
    int current, total;
    QString percent;
  };
  // A total of 0 gives no percentage, whatever the current count. 1 of 3 is shown as 33%, and 9 of
  // 4, which would be 225%, stops at 100%.
  for (const Case& c : {Case{0, 0, ""}, Case{3, 0, ""}, Case{3, 4, "75%"}, Case{1, 3, "33%"}, Case{9, 4, "100%"}})
    EXPECT_EQ(importPercentText({.current = c.current, .total = c.total}), c.percent) << c.current << "/" << c.total;

  EXPECT_EQ(slideCountText(1), "1 slide");
  EXPECT_EQ(slideCountText(4), "4 slides");
  // The preview shows three slides, so the text counts only those beyond them: 4 - 3 = 1 and 10 -
  // 3 = 7. Three or fewer leave it empty.
  EXPECT_EQ(moreSlidesText(3), "");
  EXPECT_EQ(moreSlidesText(4), "+1 more slide");
  EXPECT_EQ(moreSlidesText(10), "+7 more slides");
  EXPECT_EQ(importPreviewExcerpt("A\nB", 5), "A\nB");
  // With 5 passed in, six of the eight lines are kept.
  EXPECT_EQ(importPreviewExcerpt("1\n2\n3\n4\n5\n6\n7\n8", 5), "1\n2\n3\n4\n5\n6");
  const QString oneLongLine(256 * 1024, u'x');
  // A text without line breaks is cut by length instead: 6 * 160 = 960 of its 262,144 characters.
  // Without this limit one huge line would go into the preview whole.
  EXPECT_EQ(importPreviewExcerpt(oneLongLine, 5), oneLongLine.left(6 * 160));
  EXPECT_EQ(chosenImportTitle("  ", "Clipboard Import"), "Clipboard Import");
  EXPECT_EQ(chosenImportTitle(" Easter ", "Clipboard Import"), "Easter");

  // Each count picks its own singular or plural, and a count of zero is still named.
  EXPECT_EQ(importReportMessage({.slideCount = 12, .pictureCount = 1}), "12 slides, 1 picture");
  EXPECT_EQ(importReportMessage({.slideCount = 1, .pictureCount = 0}), "1 slide, 0 pictures");
}

// A stage is added to the list at its first report only, and completed is not added at all, so the
// six reports here leave three entries in the order they first came.
TEST(ImportDialogTexts, RepeatedStagesAreListedOnceAndDoneNever) {
  QList<Stage> seen;
  for (Stage s : {Stage::preparing, Stage::preparing, Stage::readingPowerPoint, Stage::drawingShapes,
                  Stage::drawingShapes, Stage::completed})
    noteImportStage(seen, s);
  EXPECT_EQ(seen, (QList<Stage>{Stage::preparing, Stage::readingPowerPoint, Stage::drawingShapes}));
}

class ImportDialogView : public ::testing::Test {
 protected:
  ImportDialogView() {
    window_.resize(900, 700);
    za4ApplyTheme(&window_, buildZa4ThemeData(Za4Appearance::light, false, 1.0));
    window_.show();
  }
  // Gathers the texts of the views with this object name, leaving out those hidden explicitly. A
  // view whose parent is not on screen yet still counts, because isHidden() looks at the view's
  // own state.
  QStringList texts(QWidget* root, const QString& name) {
    QStringList out;
    for (auto* view : root->findChildren<Za4TextView*>(name))
      if (!view->isHidden()) out << view->text();
    return out;
  }
  QWidget window_;
};

TEST_F(ImportDialogView, ProgressMarksEveryStageButTheRunningOne) {
  // The dialog is given a pointer to this local value, so the value has to outlive it; the route
  // is popped at the end of the test for that reason.
  ImportProgressValue progress({.stage = Stage::preparing, .message = "Preparing import…"});
  Za4Route* route = showZa4ImportProgress(&window_, &progress);
  ASSERT_NE(route, nullptr);
  QWidget* card = route->page()->findChild<QWidget*>("za4-import-progress");
  // findChild() looks only at descendants, so when the page is the card itself it finds nothing
  // and the page is used.
  if (!card) card = route->page();
  // The starting stage and drawingShapes are both reported twice, yet the dialog must show three
  // rows: two finished ones with a check and the running one with a dot. The percentage comes from
  // 3 of 4.
  for (Stage s : {Stage::preparing, Stage::readingPowerPoint, Stage::drawingShapes, Stage::drawingShapes})
    progress.setValue({.stage = s, .message = "Working", .current = 3, .total = 4});
  test::drainEvents();
  EXPECT_EQ(texts(card, "za4-import-stage"), (QStringList{"Preparing", "Reading PowerPoint", "Drawing shapes"}));
  EXPECT_EQ(card->findChildren<QWidget*>("za4-import-stage-check").size(), 2);
  EXPECT_EQ(card->findChildren<QWidget*>("za4-import-stage-dot").size(), 1);
  EXPECT_EQ(texts(card, "za4-import-progress-percent"), QStringList{"75%"});

  // Completion adds no row of its own: the three stages stay listed and the last one loses its
  // dot.
  progress.setValue({.stage = Stage::completed, .message = "Imported 4 slides."});
  test::drainEvents();
  EXPECT_EQ(texts(card, "za4-import-stage").size(), 3);
  EXPECT_EQ(card->findChildren<QWidget*>("za4-import-stage-dot").size(), 0);
  EXPECT_TRUE(texts(card, "za4-import-progress-percent").isEmpty());  // no total: no percentage

  // Neither Escape nor a click outside closes it.
  QTest::keyClick(route->page(), Qt::Key_Escape);
  QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
  test::drainEvents();
  EXPECT_FALSE(route->isCompleted());
  route->pop();
}

TEST_F(ImportDialogView, TextPreviewShowsThreeSlidesAndFallsBackToTheProposedTitle) {
  // Four slides are one more than the preview shows, so there are three cards and a "+1" line,
  // while the count still names all four.
  const TextImportPreview preview{.sourceType = TextImportSourceType::clipboard,
                                  .sourceLabel = "Clipboard",
                                  .title = "Clipboard Import",
                                  .slideTexts = {"A", "B", "C", "D"}};
  // The outer optional tells whether the dialog answered at all, the inner one is the answer,
  // which may hold no title.
  std::optional<std::optional<QString>> answer;
  QWidget* card = makeTextImportPreviewDialog(preview, [&](std::optional<QString> title) { answer = title; });
  // The window takes ownership of the card here. setParent() also hides a widget, so show() has to
  // follow it.
  card->setParent(&window_);
  card->show();
  EXPECT_EQ(static_cast<Za4AlertDialog*>(card)->params().message, "Clipboard");
  EXPECT_EQ(card->findChildren<QWidget*>("za4-import-slide-card").size(), 3);
  EXPECT_EQ(texts(card, "za4-import-more-slides"), QStringList{"+1 more slide"});
  EXPECT_EQ(texts(card, "za4-import-slide-count"), QStringList{"4 slides"});
  auto* field = card->findChild<QLineEdit*>("za4-import-title-field");
  ASSERT_NE(field, nullptr);
  // Return is pressed with the field empty, so the answer must be the title the preview proposed.
  field->clear();
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, QString("Clipboard Import"));
}

TEST_F(ImportDialogView, TextPreviewShowsItsSlideCardsWhole) {
  const TextImportPreview preview{.sourceType = TextImportSourceType::clipboard,
                                  .sourceLabel = "Clipboard",
                                  .title = "Clipboard Import",
                                  .slideTexts = {"Amazing grace\nhow sweet the sound\nthat saved a wretch",
                                                 "I once was lost\nbut now am found\nwas blind but now I see"}};
  // Opened as a real dialog this time, because the test is about the room the cards get inside it.
  Za4Route* route = za4OpenDialog(&window_, makeTextImportPreviewDialog(preview, [](std::optional<QString>) {}));
  ASSERT_NE(route, nullptr);
  // Qt lays widgets out through posted events, so the sizes and positions below are read only
  // after these have run.
  test::drainEvents();
  test::drainEvents();
  QWidget* page = route->page();
  const QList<QWidget*> cards = page->findChildren<QWidget*>("za4-import-slide-card");
  ASSERT_EQ(cards.size(), 2);
  auto* scroll = page->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  for (QWidget* c : cards) {
    // The card's rectangle in the viewport's coordinates. It must lie fully inside the viewport,
    // so both cards can be seen without scrolling.
    const QRect shown(c->mapTo(scroll->viewport(), QPoint()), c->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << shown.y() << "+" << shown.height();
    for (QWidget* text : c->findChildren<QWidget*>())
      EXPECT_TRUE(c->rect().contains(QRect(text->pos(), text->size())));
  }
  route->pop();
}

}  // namespace
}  // namespace tivro
