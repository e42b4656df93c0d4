// Lyrics pasted from the clipboard into the open presentation, over a real database.
#include "features/show_workspace/ui/show_workspace_view.h"
#include "platform/async/errors.h"
#include "shell_actions_fixture.h"
#include "state/messages/shell_messages.h"

namespace tivro {
namespace {

// Held in a base listed before the fixture, so the clipboard exists when the fixture's constructor
// takes the override for it.
struct PasteFakes {
  std::shared_ptr<test::FakeClipboard> clipboard = std::make_shared<test::FakeClipboard>();
};

class LyricsPaste : protected PasteFakes, public test::ShellActionsFixture {
 protected:
  LyricsPaste()
      : ShellActionsFixture(
            {clipboardTextReaderProvider.overrideWithValue(std::shared_ptr<ClipboardTextReader>(clipboard))}) {}
  // Gives the number of slides added, 0 for a clipboard without words, and none if no presentation
  // is open.
  std::optional<int> paste(const QString& text) {
    clipboard->text = text;
    return test::await(actions().pasteLyricsIntoActivePresentation());
  }
  // Reads the database and not the workflow, so it sees what was saved. A presentation must be
  // open, since the result is dereferenced unchecked.
  ContentPresentation stored() { return *test::await(content()->getPresentation(workflow().activePresentation.id)); }
  // Uses only the id of the deck passed in; its slide list dates from before the paste.
  qsizetype deckSize(const SlideDeck& deck) {
    return test::await(container_.read(slidesRepositoryProvider)->getDeck(deck.id))->slides.size();
  }
};

TEST_F(LyricsPaste, NothingOpenGivesNone) { EXPECT_EQ(paste("Amazing grace"), std::nullopt); }

TEST_F(LyricsPaste, PlainLyricsAppendSlidesAndKeepTheType) {
  const SlideDeck deck = openDeck(1);
  // The blank line splits the text into two slides, which with the one already there makes three.
  EXPECT_EQ(paste("Amazing grace\n\nHow sweet the sound"), 2);
  EXPECT_EQ(deckSize(deck), 3);
  EXPECT_EQ(stored().type, PresentationType::presentation);
  EXPECT_FALSE(stored().song);

  EXPECT_EQ(paste(""), 0);  // an empty clipboard adds nothing
  EXPECT_EQ(deckSize(deck), 3);
}

TEST_F(LyricsPaste, HeadersTurnThePresentationIntoLyricsWithSections) {
  const SlideDeck deck = openDeck(1);
  // Headers are known with brackets or without, and name sections instead of becoming slides: four
  // lines of words and headers give two slides.
  EXPECT_EQ(paste("[Verse 1]\nAmazing grace\n\nChorus\nMy chains are gone"), 2);
  const ContentPresentation p = stored();
  EXPECT_EQ(p.type, PresentationType::lyrics);
  ASSERT_TRUE(p.song);
  ASSERT_EQ(p.song->sections.size(), 2);
  EXPECT_EQ(p.song->sections[0].name, "Verse 1");
  EXPECT_EQ(p.song->sections[0].color, 0xFF0078CC);
  EXPECT_TRUE(p.song->sections[0].id.startsWith("sec_"));
  const auto loaded = test::await(container_.read(slidesRepositoryProvider)->getDeck(deck.id));
  // The section holds exactly one id, that of the last slide in the stored deck, so song and deck
  // were written to match.
  EXPECT_EQ(p.song->sections[1].slideIds, QList<QString>{loaded->slides.last().id});
}

// Onto a presentation whose stored song cannot be read nothing is pasted: neither the slides nor
// the song are written.
TEST_F(LyricsPaste, NothingIsPastedOntoASongThatCannotBeRead) {
  const SlideDeck deck = openDeck(1);
  // Cut off in the middle of a string, so it cannot be parsed as JSON.
  const QString damaged = QStringLiteral(R"({"sections": [{"id": "v")");
  storeSongText(workflow().activePresentation.id, damaged);
  clipboard->text = QStringLiteral("[Verse 1]\nAmazing grace");
  QString error;
  try {
    test::await(actions().pasteLyricsIntoActivePresentation());
  } catch (const StateError& e) {
    error = QString::fromUtf8(e.what());
  }
  EXPECT_TRUE(error.contains(QStringLiteral("couldn’t be read"))) << error.toStdString();
  // The deck still has its one slide, so the song must be read before any slide is written.
  EXPECT_EQ(deckSize(deck), 1);
  // The damaged text has to stay as it was, character for character, and not be replaced by an
  // empty song.
  EXPECT_EQ(storedSongText(workflow().activePresentation.id), damaged);
}

// A clipboard that cannot be read.
class BrokenClipboard final : public ClipboardTextReader {
 public:
  // The co_return after the throw is not reached, but it makes the function a coroutine. The
  // exception is therefore kept in the task and comes out when it is awaited, not at the call.
  QCoro::Task<std::optional<QString>> readPlainText() override {
    throw std::runtime_error("clipboard busy");
    co_return std::nullopt;
  }
};

TEST(LyricsPasteMessage, TellsTheOutcomeInTheMessageBar) {
  struct Case {
    const char* name;
    bool open;
    std::optional<QString> clipboard;  // none: the clipboard cannot be read
    std::optional<QString> message;
  };
  // A successful paste tells nothing, so its message is none. An empty clipboard and one that
  // cannot be read get different words.
  const Case cases[] = {
      {"nothing open", false, QString("Amazing grace"), QString("Open a presentation first.")},
      {"empty clipboard", true, QString(""), QString("The clipboard has no words to paste.")},
      {"pasted", true, QString("Amazing grace"), std::nullopt},
      {"unreadable clipboard", true, std::nullopt, QString("Couldn’t paste the lyrics. Try again.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<ClipboardTextReader> reader;
    // No text picks the reader that throws, as a fake without text would not raise an error.
    if (c.clipboard) {
      auto fake = std::make_shared<test::FakeClipboard>();
      fake->text = c.clipboard;
      reader = fake;
    } else {
      reader = std::make_shared<BrokenClipboard>();
    }
    // Lets the fixture be built inside a loop, once for each case, so no message or open deck
    // carries over. The using lines make its protected members reachable from the test.
    struct Rig : test::ShellActionsFixture {
      explicit Rig(std::vector<Override> extra) : ShellActionsFixture(std::move(extra)) {}
      using ShellActionsFixture::container_;
      using ShellActionsFixture::openDeck;
      // The test base class leaves TestBody() pure virtual, so an empty one is needed to create
      // the object by hand.
      void TestBody() override {}
    } rig({clipboardTextReaderProvider.overrideWithValue(reader)});
    if (c.open) rig.openDeck(1);
    // The window's container is not owned here.
    test::await(pasteLyricsAndTell(std::shared_ptr<ProviderContainer>(std::shared_ptr<void>(), &rig.container_)));
    const std::optional<ShellMessage> shown = rig.container_.read(shellMessageProvider);
    // Turning the message into an optional text lets one comparison cover both the wording and the
    // case where nothing is shown.
    EXPECT_EQ(shown ? std::optional<QString>(shown->text) : std::nullopt, c.message);
  }
}

}  // namespace
}  // namespace tivro
