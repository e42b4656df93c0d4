// The left sidebar frame over a real database, with fakes of the pickers, the clipboard and the
// import services: which actions it offers and what its import flows show.
#include <QLineEdit>
#include <QTest>
#include <deque>

#include "../shell_actions/shell_actions_fixture.h"
#include "features/left_sidebar/ui/document_import_file_picker.h"
#include "features/left_sidebar/ui/tivro_left_sidebar.h"
#include "features/library_sidebar/ui/library_sidebar.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

using Dest = TivroSidebarPrimaryDestination;
using Kind = WorkflowCollectionKind;

// Stands in for the system's file dialogs: it notes which kind of file was asked for and answers
// from a prepared queue.
class FakePicker final : public DocumentImportFilePicker {
 public:
  // Taken from the front, one for each question. An entry without a value is a cancelled picker,
  // and so is an empty queue.
  std::deque<std::optional<QString>> answers;
  QStringList asked;
  QCoro::Task<std::optional<QString>> pickTextPath() override { return answer("text"); }
  QCoro::Task<std::optional<QString>> pickPdfPath() override { return answer("pdf"); }
  QCoro::Task<std::optional<QString>> pickDocumentPath() override { return answer("document"); }

 private:
  // The kind is taken by value, so the coroutine holds its own copy of it.
  QCoro::Task<std::optional<QString>> answer(QString kind) {
    asked << kind;
    std::optional<QString> path;
    if (!answers.empty()) {
      path = answers.front();
      answers.pop_front();
    }
    co_return path;
  }
};

// Blocks of text become slides; the import creates the presentation in the real library.
class FakeTextImport final : public TextDocumentImportService {
 public:
  // Empty until the fixture's constructor sets it; importParsedSlides needs it.
  std::shared_ptr<SqlContentRepository> repo;
  // Splits at each empty line and keeps the pieces untrimmed. The request must carry a title,
  // since it is dereferenced here.
  QCoro::Task<TextImportPreview> buildPreview(QString, QString text, DocumentImportRequest request, QString label,
                                              TextImportSourceType type) override {
    co_return TextImportPreview{.sourceType = type, .sourceLabel = label, .title = *request.title, .request = request,
                                .slideTexts = text.split("\n\n")};
  }
  // Fails for whatever path it is given. The co_return after the throw is not reached, but it
  // makes this function a coroutine, so the exception is kept in the task and comes out where the
  // task is awaited instead of at the call.
  QCoro::Task<TextImportPreview> buildFilePreview(DocumentImportRequest) override {
    throw DocumentImportException("The selected text file is no longer available.", DocumentImportStage::preparing);
    co_return TextImportPreview{};
  }
  QCoro::Task<DocumentImportResult> importParsedSlides(DocumentImportProgressCallback onProgress,
                                                       DocumentImportRequest request, QStringList slides,
                                                       QString title) override {
    // Called without a check, so the caller has to pass a working callback.
    onProgress({.stage = DocumentImportStage::creatingPresentation, .message = "Creating presentation…"});
    QCoro::Task<ContentPresentation> create = repo->createPresentation({.title = title, .libraryId = request.libraryId});
    DocumentImportResult result{.slideCount = int(slides.size())};
    result.presentation = co_await std::move(create);
    co_return result;
  }
};

// Reads no file: it notes the path and returns a fixed result of 12 slides and 1 picture. Only the
// report lines can be set by a test, and the presentation is created in the real library.
class FakeDocumentImport final : public DocumentSlideImportService {
 public:
  std::shared_ptr<SqlContentRepository> repo;
  // Stays empty as long as no document import has started, which a test can check after a
  // cancelled flow.
  QStringList paths;
  QStringList reportLines;
  QCoro::Task<DocumentImportResult> importDocument(DocumentImportProgressCallback, DocumentImportRequest request) override {
    paths << request.filePath;
    QCoro::Task<ContentPresentation> create = repo->createPresentation({.title = "Deck", .libraryId = request.libraryId});
    DocumentImportResult result{.slideCount = 12, .pictureCount = 1, .reportLines = reportLines, .reportTitle = "Imported from PowerPoint"};
    result.presentation = co_await std::move(create);
    co_return result;
  }
};

// Held in a struct of their own so that they can be a base class of the fixture below.
struct Fakes {
  std::shared_ptr<FakePicker> picker = std::make_shared<FakePicker>();
  std::shared_ptr<test::FakeClipboard> clipboard = std::make_shared<test::FakeClipboard>();
  std::shared_ptr<FakeTextImport> text = std::make_shared<FakeTextImport>();
  std::shared_ptr<FakeDocumentImport> documents = std::make_shared<FakeDocumentImport>();
};

// Bases are constructed in the order they are listed, so Fakes has to come first: the constructor
// of ShellActionsFixture is given the fakes as provider overrides. As members of this class they
// would not exist yet at that point.
class LeftSidebarTest : protected Fakes, public test::ShellActionsFixture {
 protected:
  LeftSidebarTest()
      : ShellActionsFixture(
            {documentImportFilePickerProvider.overrideWithValue(std::shared_ptr<DocumentImportFilePicker>(picker)),
             clipboardTextReaderProvider.overrideWithValue(std::shared_ptr<ClipboardTextReader>(clipboard)),
             textDocumentImportServiceProvider.overrideWithValue(std::shared_ptr<TextDocumentImportService>(text)),
             documentSlideImportServiceProvider.overrideWithValue(
                 std::shared_ptr<DocumentSlideImportService>(documents))}) {
    // The repository comes from the fixture base, so the fakes can get it only here, once that
    // base is built and before a test starts an import.
    text->repo = content();
    documents->repo = content();
    window_.resize(1200, 800);
    za4ApplyTheme(&window_, buildZa4ThemeData(Za4Appearance::light, false, 1.0));
    frame_ = new TivroLeftSidebar(container_, &window_);
    frame_->resize(300, 800);
    window_.show();
    settle();
  }
  // Work done in one round of events can queue more for the next, so several rounds are run. Where
  // a flow takes an unknown time, the tests use waitUntil instead.
  void settle() {
    for (int i = 0; i < 4; ++i) test::drainEvents();
  }
  // The card of the topmost open dialog, or null.
  Za4AlertDialog* topCard() {
    // The last open route is taken as the topmost. Its page may be the card itself or a widget
    // that contains it, so both are tried.
    const QList<Za4Route*> routes = Za4Route::openRoutes(&window_);
    if (routes.isEmpty()) return nullptr;
    QWidget* page = routes.last()->page();
    if (auto* card = qobject_cast<Za4AlertDialog*>(page)) return card;
    return page ? page->findChild<Za4AlertDialog*>() : nullptr;
  }
  // Empty when no dialog is open or the topmost one has no alert card.
  QString topTitle() {
    Za4AlertDialog* card = topCard();
    return card ? card->params().title : QString();
  }
  // Gives false if the title does not appear in time, so callers assert on it before they touch
  // topCard().
  bool waitForDialog(const QString& title) {
    return test::waitUntil([&] { return topTitle() == title; });
  }
  // Closes only the topmost dialog; with none open it just lets the events run.
  void closeTop() {
    if (Za4AlertDialog* card = topCard()) Za4Route::of(card)->pop();
    settle();
  }
  // Read again from the sidebar at each call, so a test sees the actions that hold after its last
  // change.
  const Za4LibrarySidebarActions& offered() { return frame_->sidebar()->actions(); }

  // A member of this class, so it is destroyed before the inherited container_ that the sidebar
  // was given.
  QWidget window_;
  TivroLeftSidebar* frame_;
};

// In these cases the focused "recent" category allows an import under either destination tried,
// even with nothing listed. Without a focused collection, the library needs a listed library and
// the playlists destination a listed playlist; media gets none even with both. A focused service
// does not help when nothing is listed.
TEST(LeftSidebarRules, ImportIsOfferedForACollectionOrAListedDestination) {
  const WorkflowCollectionRef recent{.id = "recent", .kind = Kind::category};
  const WorkflowCollectionRef service{.id = "svc", .kind = Kind::service};
  struct Case {
    Dest destination;
    bool libraries, playlists;
    std::optional<WorkflowCollectionRef> active;
    bool offered;
  };
  for (const Case& c : {Case{Dest::library, false, false, std::nullopt, false},
                        Case{Dest::library, false, false, recent, true},
                        Case{Dest::media, false, false, recent, true},
                        Case{Dest::library, true, false, std::nullopt, true},
                        Case{Dest::playlists, true, false, std::nullopt, false},
                        Case{Dest::playlists, false, true, std::nullopt, true},
                        Case{Dest::media, true, true, std::nullopt, false},
                        Case{Dest::library, false, false, service, false}})
    EXPECT_EQ(canImportInto(c.destination, c.libraries, c.playlists, c.active), c.offered)
        << int(c.destination) << c.libraries << c.playlists << bool(c.active);
  // The ending is matched in any letter case, and only the last one counts, so "deck.pptx.pdf" is
  // a PDF.
  EXPECT_TRUE(isPowerPointPath("/tmp/deck.PPTX"));
  EXPECT_FALSE(isPowerPointPath("/tmp/deck.pptx.pdf"));
}

TEST_F(LeftSidebarTest, WithTheRecentCategoryAllFourImportsAreOffered) {
  // A fresh library with nothing open offers no import at all.
  ASSERT_TRUE(frame_->build().libraries.isEmpty() && frame_->build().playlists.isEmpty() && !frame_->build().active);
  // An action that is not offered is left empty, so it tests as false.
  EXPECT_FALSE(offered().onImportSlides || offered().onImportSlidesAsPictures || offered().onImportText ||
               offered().onImportClipboard);
  actions().focusCategory(LibraryCategory::recent);
  settle();
  EXPECT_TRUE(offered().onImportSlides && offered().onImportSlidesAsPictures && offered().onImportText &&
              offered().onImportClipboard);
  EXPECT_FALSE(offered().onNewItem);  // "recent" makes no new items
}

TEST_F(LeftSidebarTest, APowerPointFileForPicturesAsksForAPdfFirst) {
  actions().focusCategory(LibraryCategory::recent);
  settle();
  // The first answer is a PowerPoint file, with its ending in capitals; the second stands for a
  // cancelled PDF picker.
  picker->answers = {QString("/tmp/deck.PPTX"), std::nullopt};
  offered().onImportSlidesAsPictures();
  ASSERT_TRUE(waitForDialog("Save it as a PDF first"));
  QWidget* choose = topCard()->findChild<QWidget*>("za4-save-pdf-choose");
  ASSERT_NE(choose, nullptr);
  QTest::mouseClick(choose, Qt::LeftButton);
  // The click only starts the next step, so the test waits until the picker has been asked a
  // second time.
  ASSERT_TRUE(test::waitUntil([&] { return picker->asked.size() == 2; }));
  settle();
  EXPECT_EQ(picker->asked, (QStringList{"document", "pdf"}));
  EXPECT_EQ(topCard(), nullptr);  // the cancelled PDF picker ends the flow quietly
  // The PowerPoint path was not passed on to the import service either.
  EXPECT_TRUE(documents->paths.isEmpty());
}

TEST_F(LeftSidebarTest, FailuresShowTheirMessage) {
  actions().focusCategory(LibraryCategory::recent);
  settle();
  // Three spaces count as no content. The fake import would turn them into a slide and has no such
  // message, so the refusal comes from the sidebar's own flow.
  clipboard->text = "   ";
  offered().onImportClipboard();
  ASSERT_TRUE(waitForDialog("Import failed"));
  EXPECT_EQ(topCard()->params().message, "The clipboard does not contain any slide content.");
  EXPECT_EQ(topCard()->params().icon, TivroIcons::error);
  // The next failure has the same title, so this dialog must be gone first, or waitForDialog would
  // be satisfied by the old one.
  closeTop();

  // The path needs no file behind it, because the fake's file preview throws for any path.
  picker->answers = {QString("/tmp/gone.txt")};
  offered().onImportText();
  ASSERT_TRUE(waitForDialog("Import failed"));
  EXPECT_EQ(topCard()->params().message, "The selected text file is no longer available.");
  closeTop();
}

TEST_F(LeftSidebarTest, ATextImportWithoutReportLinesEndsWithoutAReport) {
  const ContentLibrary library = test::await(content()->createLibrary("Songs"));
  actions().focusLibrary(library);
  settle();
  // The empty line splits this into two slides in the fake's preview.
  clipboard->text = "Amazing grace\n\nHow sweet the sound";
  offered().onImportClipboard();
  ASSERT_TRUE(waitForDialog("Import text slides?"));
  auto* field = topCard()->findChild<QLineEdit*>("za4-import-title-field");
  ASSERT_NE(field, nullptr);
  // The typed title replaces the proposed one and is what the fake names the new presentation.
  field->setText("Amazing Grace");
  QTest::keyClick(field, Qt::Key_Return);
  // The active presentation changes only once the import has created it and the flow has opened
  // it, so this waits for the whole chain.
  ASSERT_TRUE(test::waitUntil([&] { return workflow().activePresentation.title == "Amazing Grace"; }));
  settle();
  EXPECT_TRUE(test::waitUntil([&] { return topCard() == nullptr; }));  // progress closed, no report
  // The new presentation opened inside the library that was in focus, which stays the active
  // collection.
  EXPECT_EQ(workflow().activeCollection->id, library.id);
}

TEST_F(LeftSidebarTest, APowerPointImportReportsItsLines) {
  const ContentLibrary library = test::await(content()->createLibrary("Decks"));
  actions().focusLibrary(library);
  settle();
  // These go into the import's result, and having lines to show is what brings up the report.
  documents->reportLines = {"Slide 3: a chart became a picture.", "Slide 7: a font was replaced."};
  picker->answers = {QString("/tmp/talk.pptx")};
  offered().onImportSlides();
  ASSERT_TRUE(waitForDialog("Imported from PowerPoint"));
  // Built from the fake's fixed counts, 12 and 1; the dialog's title is the reportTitle of the
  // same result.
  EXPECT_EQ(topCard()->params().message, "12 slides, 1 picture");
  QStringList lines;
  for (auto* view : topCard()->findChildren<Za4TextView*>("za4-import-report-line")) lines << view->text();
  EXPECT_EQ(lines, documents->reportLines);
  EXPECT_EQ(Za4Route::openRoutes(&window_).size(), 1);  // the progress dialog is gone
  // The report can be dismissed with Escape, unlike the progress dialog.
  QTest::keyClick(topCard(), Qt::Key_Escape);
  EXPECT_TRUE(test::waitUntil([&] { return topCard() == nullptr; }));
}

TEST_F(LeftSidebarTest, TheProgressDialogClosesByItsOwnHandle) {
  // A notice opened over the progress dialog while the work runs stays open; the progress goes.
  bool noticeOpened = false;
  // Runs in place of a real import and uses neither the progress callback nor the stop handle.
  const auto work = [&](DocumentImportProgressCallback, WorkerStop) -> QCoro::Task<std::optional<DocumentImportResult>> {
    // Opened while the progress dialog is up, so the notice lies on top. Closing whatever is
    // topmost at the end would take away the notice and leave the progress dialog standing.
    za4OpenNotice(&window_, "Remote", "Opened from the remote.");
    noticeOpened = true;
    // The inner lambda captures nothing, so its coroutine does not depend on the temporary lambda
    // object, which is gone after this statement. The empty result means there is nothing to open
    // or report.
    return []() -> QCoro::Task<std::optional<DocumentImportResult>> { co_return std::nullopt; }();
  };
  // A QPointer turns null by itself if the sidebar is destroyed, so a task still running can tell
  // that it is gone.
  QPointer<TivroLeftSidebar> self = frame_;
  test::await(TivroLeftSidebar::runImportTask(self, work));
  settle();
  ASSERT_TRUE(noticeOpened);
  const QList<Za4Route*> open = Za4Route::openRoutes(&window_);
  // One route is left and its title is the notice's, so it was the progress dialog that closed.
  ASSERT_EQ(open.size(), 1);
  EXPECT_EQ(topTitle(), "Remote");
  closeTop();
}

TEST_F(LeftSidebarTest, OpeningAnItemRoutesByItsCollection) {
  const ContentLibrary library = test::await(content()->createLibrary("Sunday"));
  const ContentPresentation p = createPresentation("Welcome", library.id);
  actions().focusLibrary(library);
  settle();
  const SidebarItem item = sidebarPresentationItem(p, std::nullopt);
  // An item from the sidebar's list opens within the focused library, which stays the active
  // collection.
  offered().onOpenItem(item);
  EXPECT_EQ(workflow().activePresentation.id, p.id);
  EXPECT_EQ(workflow().activeCollection->id, library.id);

  offered().onOpenMatch(p);  // a search match opens within "all"
  EXPECT_EQ(workflow().activeCollection->id, "all");
  // The presentation is the same as before; only the collection around it has changed.
  EXPECT_EQ(workflow().activePresentation.id, p.id);
}

}  // namespace
}  // namespace tivro
