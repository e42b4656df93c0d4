// Text files and clipboard text previewed as slide texts and imported as text slides.
#include "document_import_fixture.h"

namespace tivro {
namespace {

using Stage = DocumentImportStage;

class TextImport : public test::DocumentImportFixture {
 protected:
  // Waits for the coroutine to finish, so the tests can check the preview as a plain value.
  TextImportPreview preview(const QString& path) { return test::await(texts()->buildFilePreview({.filePath = path})); }
};

TEST_F(TextImport, AFilePreviewHoldsItsBlocksWhateverTheLineEnds) {
  // The empty line and the line holding only a tab and a space together make one break, so this
  // text has two blocks. The two spaces before "how sweet" belong to the first block and have to
  // survive.
  const QByteArray lf = "Amazing grace\n  how sweet\n\n\t \nThe sound\n";
  QByteArray cr = lf;
  cr.replace('\n', '\r');
  QByteArray crlf = lf;
  crlf.replace("\n", "\r\n");
  // The fourth variant puts a UTF-8 byte order mark in front of the LF bytes.
  for (const QByteArray& bytes : {lf, cr, crlf, QByteArray("\xEF\xBB\xBF") + lf}) {
    const TextImportPreview p = preview(writeFile("Amazing Grace.txt", bytes));
    EXPECT_EQ(p.slideTexts.size(), 2);
    EXPECT_TRUE(p.slideTexts[0].endsWith(QStringLiteral("Amazing grace\n  how sweet")));
    EXPECT_EQ(p.slideTexts[1], QStringLiteral("The sound"));
    EXPECT_EQ(p.sourceType, TextImportSourceType::file);
    EXPECT_EQ(p.sourceLabel, QStringLiteral("Amazing Grace.txt"));
    EXPECT_EQ(p.title, QStringLiteral("Amazing Grace"));
    EXPECT_EQ(p.request.filePath, files_.filePath("Amazing Grace.txt"));
  }
  // The label passed in is a single space, so the preview falls back to "Text import". The title
  // comes from the request and not from the name "clipboard.txt".
  const TextImportPreview clip = test::await(texts()->buildPreview(
      "empty", "A\n\nB", {.filePath = "clipboard.txt", .title = "Clipboard Import"}, " ", TextImportSourceType::clipboard));
  EXPECT_EQ(clip.sourceLabel, QStringLiteral("Text import"));
  EXPECT_EQ(clip.title, QStringLiteral("Clipboard Import"));
}

TEST_F(TextImport, UnreadableFilesFailBeforeAnythingIsWritten) {
  // Written and then removed, so the path is well formed but no file is there when the preview is
  // built.
  const QString gone = writeFile("gone.txt", "A");
  QFile::remove(gone);
  const QString lead = QStringLiteral("The text file could not be imported. ");
  const QString empty = QStringLiteral("The selected text file did not contain any slide content.");
  // Failures to get the text at all belong to the preparing stage; a file that reads well but
  // holds only white space fails in parsingText. The offsets count bytes: "ok\n" takes 0 to 2, so
  // the broken sequence starts at 3. The surrogate row encodes a UTF-16 surrogate, which UTF-8
  // does not allow, and the huge row is one byte over the limit. The blank row ends in a no-break
  // space, which counts as white space too.
  const struct {
    QString path;
    test::ImportFailure failure;
  } cases[] = {
      {"  ", {"Select a text file to import.", Stage::preparing}},
      {gone, {"The selected text file is no longer available.", Stage::preparing}},
      {writeFile("bad.txt", "ok\n\xC3\x28 then"), {lead + "The file is not UTF-8 text (invalid byte at offset 3).", Stage::preparing}},
      {writeFile("surrogate.txt", "\xED\xA0\x80"), {lead + "The file is not UTF-8 text (invalid byte at offset 0).", Stage::preparing}},
      {writeFile("huge.txt", QByteArray(kMaxImportTextBytes + 1, 'a')), {lead + "The file is larger than 16 MiB.", Stage::preparing}},
      {writeFile("empty.txt", ""), {empty, Stage::parsingText}},
      {writeFile("blank.txt", " \n\t\r\n\xC2\xA0"), {empty, Stage::parsingText}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(test::importFailureOf(texts()->buildFilePreview({.filePath = c.path})), c.failure) << c.path.toStdString();
  // The import itself also refuses an empty slide list, with the same message and stage as an
  // empty file, even though a title was typed.
  EXPECT_EQ(test::importFailureOf(texts()->importParsedSlides({}, {.filePath = "a.txt"}, {}, "T")),
            (test::ImportFailure{empty, Stage::parsingText}));
}

TEST_F(TextImport, ImportedSlidesTakeTheTypedTitleElseTheFallbacks) {
  // The typed title wins once trimmed; if nothing is left of it the request's title is used, and
  // without that the file name less its extension.
  const struct {
    std::optional<QString> requestTitle;
    QString typed;
    QString title;
  } cases[] = {
      {"Preview title", "  Typed  ", "Typed"},
      {"Preview title", " \t", "Preview title"},
      {std::nullopt, " ", "Psalm 23"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextDocumentImportService::resolveImportTitle({.filePath = "/x/Psalm 23.txt", .title = c.requestTitle}, c.typed),
              c.title);

  // The request below names this playlist, which is why its result must carry a playlist entry.
  const ContentPlaylist playlist = test::await(content()->createPlaylist(QStringLiteral("Sunday")));
  QList<DocumentImportProgress> progress;
  const DocumentImportResult two = test::await(texts()->importParsedSlides(
      [&](const DocumentImportProgress& p) { progress << p; },
      {.filePath = "/x/Psalm 23.txt", .playlistId = playlist.id, .title = "Psalm 23"}, {"  The Lord  ", "my shepherd"}, ""));
  // The whole list is compared, so an extra or missing report fails the test. The first step has
  // no counts yet; the last one has both at the number of slides.
  EXPECT_EQ(progress, (QList<DocumentImportProgress>{{Stage::creatingPresentation, "Creating presentation…", 0, 0},
                                                     {Stage::completed, "Imported 2 slides.", 2, 2}}));
  EXPECT_EQ(two.presentation.title, QStringLiteral("Psalm 23"));
  ASSERT_TRUE(two.playlistEntry);
  const std::optional<SlideDeck> deck = test::await(slides()->getDeck(two.presentation.deckId));
  ASSERT_TRUE(deck);
  // The slide is read back from its stored deck, and the spaces around the text are gone.
  EXPECT_EQ(deck->slides[0].elements[0].as<TextSlideElement>()->text, QStringLiteral("The Lord"));

  // The second import's callback appends to the same list, so the first import's steps are dropped
  // here.
  progress.clear();
  const DocumentImportResult one = test::await(texts()->importParsedSlides(
      [&](const DocumentImportProgress& p) { progress << p; }, {.filePath = "/x/Psalm 23.txt"}, {"Amen"}, "  "));
  // With no request title and a blank typed one, the file name gives "Psalm 23". The first import
  // already holds that title, so this one gets a number added.
  EXPECT_EQ(one.presentation.title, QStringLiteral("Psalm 23 2"));
  EXPECT_EQ(progress.last().message, QStringLiteral("Imported 1 slide."));
  EXPECT_TRUE(leftovers().isEmpty());
}

}  // namespace
}  // namespace tivro
