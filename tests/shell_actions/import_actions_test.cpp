/*
 * Checks imports from the clipboard, from text files and from documents into the collection that
 * is focused. The clipboard and the document importer are fakes put in by provider overrides,
 * while the actions, the workflow and the content repository are real. A target is worked out from
 * the focus, an action passes it on to a fake, and the test compares the request, the opened
 * presentation and the stored one.
 */
#include "features/media_library/state/media_activity_state.h"
#include "shell_actions_fixture.h"

namespace tivro {
namespace {

// Creates the presentation through the real repository, as an importer would.
class FakeDocumentImport final : public DocumentSlideImportService {
 public:
  // Set by the Imports constructor, and needed before importDocument() runs.
  std::shared_ptr<SqlContentRepository> repo;
  // The latest request, or none as long as the importer has not been called.
  std::optional<DocumentImportRequest> asked;
  QCoro::Task<DocumentImportResult> importDocument(DocumentImportProgressCallback, DocumentImportRequest request) override {
    asked = request;
    DocumentImportResult result{.pictureCount = 2};
    QCoro::Task<ContentPresentation> create = repo->createPresentation({.title = "Deck", .libraryId = request.libraryId});
    result.presentation = co_await std::move(create);
    // An entry is made only when a playlist was asked for, so playlistEntry stays empty for a
    // library or category target.
    if (request.playlistId) {
      QCoro::Task<ContentPlaylistEntry> add = repo->addPresentationToPlaylist(*request.playlistId, result.presentation.id);
      result.playlistEntry = co_await std::move(add);
    }
    co_return result;
  }
};

// A base class and not plain members: bases are built in order, and the fixture's constructor
// already needs these fakes for its overrides. Members of Imports would be built too late.
struct ImportFakes {
  std::shared_ptr<test::FakeClipboard> clipboard = std::make_shared<test::FakeClipboard>();
  std::shared_ptr<FakeDocumentImport> documents = std::make_shared<FakeDocumentImport>();
};

class Imports : protected ImportFakes, public test::ShellActionsFixture {
 protected:
  Imports()
      : ShellActionsFixture({clipboardTextReaderProvider.overrideWithValue(std::shared_ptr<ClipboardTextReader>(clipboard)),
                             documentSlideImportServiceProvider.overrideWithValue(
                                 std::shared_ptr<DocumentSlideImportService>(documents))}) {
    // Done in the body because content() belongs to the fixture, which is ready only by then.
    documents->repo = content();
  }
  // Gives the importer's message, or an empty string on success. Exceptions of another type pass
  // through and fail the test.
  template <class T>
  QString failureOf(QCoro::Task<T> task) {
    try {
      test::await(std::move(task));
    } catch (const DocumentImportException& e) {
      return e.message();
    }
    return {};
  }
  // Worked out anew on each call, so it follows the last focus; with nothing focused there is no
  // target.
  std::optional<WorkflowCollectionRef> target() { return actions().targetCollection(true, false, {}, {}); }
};

TEST_F(Imports, ClipboardIsReadOnlyForATargetAndMustHoldText) {
  // No collection is focused yet. The read count of 0 shows that the target is checked before the
  // clipboard is touched.
  EXPECT_FALSE(test::await(actions().prepareUpcomingTextImportFromClipboard(target())));
  EXPECT_EQ(clipboard->reads, 0);

  actions().focusCategory(LibraryCategory::songs);
  // Spaces and line breaks alone count as no content.
  clipboard->text = QStringLiteral("  \n ");
  EXPECT_EQ(failureOf(actions().prepareUpcomingTextImportFromClipboard(target())),
            QStringLiteral("The clipboard does not contain any slide content."));
  clipboard->text = QStringLiteral("Amazing grace\n\nHow sweet");
  const auto preview = test::await(actions().prepareUpcomingTextImportFromClipboard(target()));
  ASSERT_TRUE(preview);
  // A blank line parts the slides, so the text gives two.
  EXPECT_EQ(preview->slideTexts, (QStringList{"Amazing grace", "How sweet"}));
  EXPECT_EQ(preview->title, QStringLiteral("Clipboard Import"));
  EXPECT_EQ(preview->sourceLabel, QStringLiteral("Clipboard"));
  // The file was not created in the test's folder, so this is the case of a file that vanished
  // after being chosen.
  EXPECT_EQ(failureOf(actions().prepareUpcomingTextImportFromFile(target(), dir_.filePath(QStringLiteral("x.txt")))),
            QStringLiteral("The selected text file is no longer available."));
}

TEST_F(Imports, DocumentsOpenWithinTheTarget) {
  const ContentPlaylist playlist = test::await(content()->createPlaylist(QStringLiteral("Sunday")));
  actions().focusPlaylist(playlist);
  // The path is only passed along; the fake does not open it, so no such file has to exist.
  const auto result = test::await(actions().importUpcomingDocumentFromFile(target(), {}, QStringLiteral("/tmp/a.pdf")));
  ASSERT_TRUE(result);
  EXPECT_EQ(documents->asked->playlistId, playlist.id);
  // A playlist target sends no library id with the request.
  EXPECT_FALSE(documents->asked->libraryId);
  EXPECT_EQ(workflow().activePlaylistEntryId, result->playlistEntry->id);
  EXPECT_EQ(workflow().activePresentation.id, result->presentation.id);

  // A songs import becomes a song before it opens within the category.
  actions().focusCategory(LibraryCategory::songs);
  const auto song = test::await(actions().importUpcomingDocumentFromFile(target(), {}, QStringLiteral("/tmp/b.pdf")));
  ASSERT_TRUE(song);
  EXPECT_EQ(workflow().activePresentation.kind, PresentationKind::song);
  EXPECT_EQ(workflow().activeCollection->id, QStringLiteral("songs"));
  // The workflow shows the song at once, but the stored type is polled, so the test does not
  // depend on that write having ended with the import.
  EXPECT_TRUE(test::waitUntil(
      [&] { return test::await(content()->getPresentation(song->presentation.id))->type == PresentationType::song; }));
}

}  // namespace
}  // namespace tivro
