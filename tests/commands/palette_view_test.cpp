// The palette sheet on a real container: what it lists, moving through the rows, arming a
// command that clears the audience screen, and closing before any row runs.
#include "features/command_palette/ui/palette_overlay.h"
#include "features/command_palette/ui/za4_palette_view.h"
#include "features/commands/commands_providers.h"
#include "features/shell/builtin_commands.h"
#include "features/media_library/state/media_activity_state.h"
#include "features/production_tools/data/production_content_providers.h"
#include "platform/async/fake_time.h"
#include "shared/services/focus/modal_actions.h"
#include "shell_actions/shell_actions_fixture.h"
#include "ui/za4/za4_theme.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivro;
using namespace std::chrono_literals;

namespace palette_view_test {
namespace {

// The three lists grow together, so one index describes one run. The handlers and the test share
// the object through a shared_ptr.
struct PaletteRuns {
  QStringList ids;
  QList<bool> overlayOpen;  // at the moment each one ran
  QList<CommandSource> sources;
};

// The built-in commands, each only noting that it ran.
Override recording(const std::shared_ptr<PaletteRuns>& runs) {
  std::vector<CommandDefinition> commands = makeDefaultModuleRegistry()->commands();
  for (CommandDefinition& command : commands) {
    // The id is copied into the closure because the vector is moved into the service afterwards.
    // The body has no co_await, so each run is recorded in one piece.
    command.handler = [runs, id = command.id](ProviderContainer& c, CommandInvocation invocation)
        -> QCoro::Task<CommandExecutionResult> {
      runs->ids << id;
      // Read while the command runs, so it shows whether the palette had already closed by then.
      runs->overlayOpen << (c.read(appLayoutProvider).overlay != OverlayType::none);
      runs->sources << invocation.source;
      co_return CommandExecutionResult::executed();
    };
  }
  return commandsServiceProvider.overrideWithValue(std::make_shared<const CommandsService>(std::move(commands)));
}

// A media search answering only the queries it is given, noting each request.
class PaletteSearchedMedia final : public ProductionContentRepository {
 public:
  // Keyed by the exact query text; a query without an entry gets an empty list, so a test that
  // sets nothing sees no media rows.
  QHash<QString, QList<MediaItemRecord>> answers;
  QList<std::pair<int, MediaItemsQuery>> requests;
  QCoro::Task<QList<MediaItemRecord>> getMediaItems(int limit, MediaItemsQuery query) override {
    requests.push_back({limit, query});
    co_return answers.value(query.query.value_or(QString()));
  }
  QCoro::Task<QStringList> getBibleVersions() override { co_return QStringList(); }
  QCoro::Task<QStringList> getBibleBooks(QString) override { co_return QStringList(); }
  QCoro::Task<QList<int>> getBibleChapters(QString, QString) override { co_return QList<int>(); }
  QCoro::Task<std::vector<ScriptureVerse>> getBibleVerses(QString, QString, qint64, qint64, qint64) override {
    co_return std::vector<ScriptureVerse>();
  }
};

// Made before the fixture's container, which takes them.
struct PaletteViewClock {
  std::shared_ptr<FakeClock> time_ = std::make_shared<FakeClock>();
  std::shared_ptr<PaletteRuns> runs_ = std::make_shared<PaletteRuns>();
  std::shared_ptr<PaletteSearchedMedia> media_ = std::make_shared<PaletteSearchedMedia>();

  std::vector<Override> viewOverrides() const {
    std::vector<Override> out = fakeTimeOverrides(time_);
    out.push_back(recording(runs_));
    out.push_back(productionContentRepositoryProvider.overrideWithValue(media_));
    return out;
  }
};

// PaletteViewClock must stay the first base. Bases are built in the order listed, so its pointers
// exist when viewOverrides() runs for the fixture's constructor; with the order swapped it would
// read members not yet built.
class PaletteView : private PaletteViewClock, public test::ShellActionsFixture {
 protected:
  PaletteView() : test::ShellActionsFixture(viewOverrides()) {
    za4ApplyTheme(&host_, Za4Theme::forAppearance(Za4Appearance::dark));
    host_.resize(1000, 700);
  }
  AppLayoutController& layout() { return container_.read(appLayoutProvider.controller()); }
  // Opens the overlay as the shell does: a new sheet while one is asked for.
  Za4PaletteView* open(bool quickOpen) {
    // The layout state must be set first, since the overlay gets only the container and the host
    // and has to learn its mode from them. A second call builds the new overlay before the old one
    // is destroyed, so the view has to be taken again from the return value.
    quickOpen ? layout().showQuickOpen() : layout().showCommandPalette();
    overlay_ = std::make_unique<PaletteOverlay>(container_, &host_);
    overlay_->setGeometry(host_.rect());
    host_.show();
    test::drainEvents();
    return overlay_->view();
  }
  // Sent straight to the field so the repeat flag can be set, and handled before the call returns,
  // so tests can check the result on the next line.
  void key(Za4PaletteView* view, Qt::Key k, bool repeat = false) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(), repeat);
    QApplication::sendEvent(view->field(), &press);
  }
  // Adds to the text already in the field: " general" after "setup" makes "setup general".
  void type(Za4PaletteView* view, const QString& text) {
    QTest::keyClicks(view->field(), text);
    test::drainEvents();
  }
  int indexOf(Za4PaletteView* view, const QString& title) {
    for (int i = 0; i < view->rowCount(); ++i)
      if (view->rowAt(i).result.title == title) return i;
    return -1;
  }
  // Moves down only, so the selection must start at or above the wanted row, as it does after
  // typing. A missing title ends just this helper; the test itself goes on.
  void select(Za4PaletteView* view, const QString& title) {
    const int target = indexOf(view, title);
    ASSERT_GE(target, 0) << title.toStdString();
    while (view->selectedIndex() < target) key(view, Qt::Key_Down);
  }
  bool isOpen() { return container_.read(appLayoutProvider).overlay != OverlayType::none; }

  using PaletteViewClock::media_;
  using PaletteViewClock::runs_;
  using PaletteViewClock::time_;
  // Declared before overlay_ so that it is destroyed after it: members go in reverse order, and
  // the overlay, which was given &host_, must be gone first.
  QWidget host_;
  std::unique_ptr<PaletteOverlay> overlay_;
};

TEST_F(PaletteView, EmptyPaletteListsEveryCommandThenAtMostFivePresentations) {
  // Seven exceed the cap of five, so the cap shows. The presentations may arrive after the
  // commands, hence the wait for both headings.
  for (int i = 0; i < 7; ++i) createPresentation(QStringLiteral("Item %1").arg(i));
  Za4PaletteView* view = open(false);
  ASSERT_TRUE(test::waitUntil([&] { return view->headings() == QStringList{"Actions", "Presentations"}; }))
      << view->headings().join(", ").toStdString();
  // Counts by the palette's own rule. With an empty query the actions are not cut to six, so the
  // total is all listed commands plus five presentations.
  int commands = 0;
  for (const CommandDefinition& c : container_.read(commandsServiceProvider)->commands())
    commands += c.category != "Modal" && c.id != "commandPalette.show";
  EXPECT_EQ(view->rowCount(), commands + 5);
  EXPECT_EQ(view->countText(), QString::number(commands + 5) + " results");
  EXPECT_EQ(view->field()->placeholderText(), "Search commands, items, scripture and Setup");
  EXPECT_EQ(view->field(), QApplication::focusWidget());

  type(view, "zzqx");
  EXPECT_EQ(container_.read(appLayoutProvider).commandQuery, "zzqx");
  EXPECT_EQ(view->rowCount(), 0);
  EXPECT_EQ(view->countText(), "0 results");
  EXPECT_EQ(view->bodyMessage(), "No matches for “zzqx”");
  key(view, Qt::Key_Return);  // nothing to run
  EXPECT_TRUE(isOpen());
}

TEST_F(PaletteView, QuickOpenPromptsUntilANameIsTyped) {
  createPresentation(QStringLiteral("Amazing Grace"));
  Za4PaletteView* view = open(true);
  EXPECT_EQ(view->field()->placeholderText(), "Song, reference or media name");
  EXPECT_EQ(view->bodyMessage(), "Search songs, scripture references and media");
  EXPECT_EQ(view->countText(), "");
  EXPECT_EQ(view->rowCount(), 0);

  type(view, "grace");
  ASSERT_TRUE(test::waitUntil([&] { return view->rowCount() == 1; }));
  EXPECT_EQ(container_.read(appLayoutProvider).quickOpenQuery, "grace");
  EXPECT_EQ(view->headings(), QStringList{"Presentations"});  // no commands, no setup in quick open
  EXPECT_EQ(view->countText(), "1 result");
  // Without clearing, the field would hold "gracejohn 3:16", which is no reference.
  view->field()->clear();
  type(view, "john 3:16");
  EXPECT_EQ(view->headings(), QStringList{"Scripture"});
}

TEST_F(PaletteView, ArrowsClampAndRepeatEnterRunsAfterClosing) {
  Za4PaletteView* view = open(false);
  // The word starts setup titles such as "Setup › General", so the group fills its cap and the
  // last index is 3.
  type(view, "setup");
  ASSERT_EQ(view->rowCount(), 4);  // the setup group's cap
  key(view, Qt::Key_Up);
  EXPECT_EQ(view->selectedIndex(), 0);
  // The first Down is a fresh press and the other five are repeats: the index goes 1, 2, 3 and
  // then stays at 3, so holding an arrow moves the selection but does not wrap it.
  for (int i = 0; i < 6; ++i) key(view, Qt::Key_Down, i > 0);
  EXPECT_EQ(view->selectedIndex(), 3);
  key(view, Qt::Key_Tab);  // focus stays in the field
  EXPECT_EQ(view->field(), QApplication::focusWidget());
  // Typing again starts at the first row.
  type(view, " general");
  EXPECT_EQ(view->selectedIndex(), 0);
  key(view, Qt::Key_Return, true);  // a held Enter does not run
  EXPECT_TRUE(isOpen());
  key(view, Qt::Key_Return);
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(container_.read(settingsSectionProvider), SettingsSection::general);
  EXPECT_EQ(container_.read(appLayoutProvider).selectedActivity, ActivityId::settings);
}

TEST_F(PaletteView, CommandRunsFromThePaletteWithThePaletteClosed) {
  Za4PaletteView* view = open(false);
  type(view, "next slide");
  ASSERT_GT(view->rowCount(), 0);
  const QString id = *view->rowAt(0).commandId;
  key(view, Qt::Key_Return);
  test::drainEvents();
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(runs_->ids, QStringList{id});
  // False means the layout already had no overlay when the handler ran; closing after the run
  // would record true.
  EXPECT_EQ(runs_->overlayOpen, QList<bool>{false});
  EXPECT_EQ(runs_->sources, QList<CommandSource>{CommandSource::commandPalette});
}

TEST_F(PaletteView, ClearingAllIsArmedFirstAndRunsOnASecondEnter) {
  Za4PaletteView* view = open(false);
  type(view, "clear all live");
  // Other rows may rank above it, so the test walks down to it, and keeps the index and the
  // description to compare after disarming.
  select(view, "Clear All Live Layers");
  const int row = view->selectedIndex();
  const QString description = view->rowDetail(row);

  key(view, Qt::Key_Return);
  EXPECT_EQ(view->armedCommandId(), "presentation.clearAll");
  EXPECT_EQ(view->rowDetail(row), "Press ↩ again to clear all");
  EXPECT_TRUE(runs_->ids.isEmpty());
  // After 3 seconds it goes back to its description.
  time_->advance(3s);
  EXPECT_FALSE(view->armedCommandId());
  EXPECT_EQ(view->rowDetail(row), description);

  // Escape first disarms; typing disarms too and goes back to the first row.
  key(view, Qt::Key_Return);
  // Escape is used up by disarming, so the palette stays open; when nothing is armed the same key
  // closes it.
  key(view, Qt::Key_Escape);
  EXPECT_FALSE(view->armedCommandId());
  EXPECT_TRUE(isOpen());
  key(view, Qt::Key_Return);
  // One space is enough: the text changes, which drops the arming and resets the selection, though
  // it adds no search word.
  type(view, " ");
  EXPECT_FALSE(view->armedCommandId());
  EXPECT_EQ(view->selectedIndex(), 0);

  // A second Enter within 3 seconds runs it once.
  select(view, "Clear All Live Layers");
  key(view, Qt::Key_Return);
  // 2.9 seconds after the latest Enter is still inside the 3 second window. The single recorded id
  // also shows that the earlier armings ran nothing.
  time_->advance(2900ms);
  key(view, Qt::Key_Return);
  test::drainEvents();
  EXPECT_EQ(runs_->ids, QStringList{"presentation.clearAll"});
  EXPECT_FALSE(isOpen());
}

TEST_F(PaletteView, EscapeClosesAndTheModalBindingLivesWithTheSheet) {
  Za4PaletteView* view = open(false);
  auto& modals = container_.read(modalActionControllerProvider.controller());
  EXPECT_TRUE(modals.isRegistered("modal.commandPalette"));
  EXPECT_TRUE(modals.isRegistered("modal.quickOpen"));
  type(view, "setup general");
  EXPECT_TRUE(modals.confirm("modal.commandPalette"));  // the modal Enter runs the selected row
  EXPECT_FALSE(isOpen());

  view = open(false);
  key(view, Qt::Key_Escape, true);  // a repeat does nothing
  EXPECT_TRUE(isOpen());
  key(view, Qt::Key_Escape);
  EXPECT_FALSE(isOpen());
  // Closing changes the layout state; destroying the overlay is what must take both bindings away,
  // or the controller would keep callbacks into a dead view.
  overlay_.reset();
  EXPECT_FALSE(modals.isRegistered("modal.commandPalette"));
  EXPECT_FALSE(modals.isRegistered("modal.quickOpen"));
}

TEST_F(PaletteView, APresentationRowOpensItInTheShow) {
  const ContentPresentation grace = createPresentation(QStringLiteral("Amazing Grace"), std::nullopt, PresentationType::song);
  layout().selectActivity(ActivityId::media);
  Za4PaletteView* view = open(true);
  type(view, "amazing");
  ASSERT_TRUE(test::waitUntil([&] { return view->rowCount() == 1; }));
  // No library was named, so its name is taken from the subtitle itself: section() returns what
  // follows the first separator, and the check is in effect that the text starts with "Song · ".
  EXPECT_EQ(view->rowAt(0).result.subtitle, "Song · " + view->rowAt(0).result.subtitle->section(" · ", 1));
  QTest::mouseClick(view, Qt::LeftButton, {}, view->rowRect(0).center());
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(container_.read(appLayoutProvider).selectedActivity, ActivityId::tivro);
  ASSERT_TRUE(test::waitUntil([&] { return workflow().selectedPresentationId() == grace.id; }));
}

TEST_F(PaletteView, AScreenReaderFindsTheHeadingAndEachRowAsAButtonItCanPress) {
  Za4PaletteView* view = open(false);
  type(view, "setup");
  ASSERT_EQ(view->rowCount(), 4);
  // Selects the second row, so the "*" must land on the button at index 1 and no other.
  key(view, Qt::Key_Down);
  QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(view);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->text(QAccessible::Name), "Command palette");
  QStringList spoken;
  QList<QAccessibleInterface*> buttons;
  for (QWidget* line : view->accessibleLines()) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(line);
    ASSERT_GE(sheet->indexOfChild(a), 0);
    spoken << QString::number(a->role()) + ":" + a->text(QAccessible::Name) + (a->state().selected ? "*" : "");
    if (a->role() == QAccessible::Button) buttons << a;
  }
  const QString button = QString::number(QAccessible::Button) + ":";
  EXPECT_EQ(spoken, (QStringList{QString::number(QAccessible::Heading) + ":Setup", button + view->rowAt(0).result.title,
                                 button + view->rowAt(1).result.title + "*", button + view->rowAt(2).result.title,
                                 button + view->rowAt(3).result.title}));

  ASSERT_EQ(buttons.size(), 4);
  // The pressed button is index 2 while the selection is at 1, so a press must act on its own row,
  // not on the selected one.
  QAccessibleActionInterface* press = buttons[2]->actionInterface();
  ASSERT_NE(press, nullptr);
  EXPECT_EQ(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  const QString chosen = view->rowAt(2).result.id;
  press->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(isOpen());
  EXPECT_EQ("setup-" + settingsSectionName(container_.read(settingsSectionProvider)), chosen);
}

TEST_F(PaletteView, QuickOpenListsPicturesAndVideosOfTheMediaSearchAndShowsThemInMedia) {
  MediaItemRecord sunrise{.mediaKey = "k-sun", .type = MediaItemType::image, .displayName = "Sunrise.jpg"};
  sunrise.widthPx = 1920;
  sunrise.heightPx = 1080;
  // Found through its search words only: still listed, since the query is part of its text.
  const MediaItemRecord clip{.mediaKey = "k-clip", .type = MediaItemType::video, .displayName = "Opening clip"};
  const MediaItemRecord hymn{.mediaKey = "k-hymn", .type = MediaItemType::audio, .displayName = "Sun hymn.mp3"};
  // Audio is in the answer but must not be listed: three records give two rows.
  media_->answers.insert("sun", {sunrise, hymn, clip});
  // Both are set away from the values expected at the end, so the reset that keeps them from
  // hiding the chosen item can be seen.
  container_.read(mediaActivitySectionProvider.controller()).setState(MediaActivitySection::videos);
  container_.read(mediaSearchQueryProvider.controller()).setState("old search");

  Za4PaletteView* view = open(true);
  EXPECT_TRUE(media_->requests.isEmpty());  // the prompt searches nothing
  type(view, " sun");
  ASSERT_TRUE(test::waitUntil([&] { return view->rowCount() == 2; }));
  EXPECT_EQ(view->headings(), QStringList{"Media"});
  // Earlier letters may have asked too, so the last request counts. Its text is "sun" without the
  // typed space. The references point into the list, so they are good only until another request
  // is added.
  const auto& [limit, request] = media_->requests.last();
  EXPECT_EQ(limit, 5);
  EXPECT_EQ(request.query, "sun");
  EXPECT_TRUE(request.picturesAndVideosOnly);
  EXPECT_EQ(view->rowAt(0).result.title, "Sunrise.jpg");
  EXPECT_EQ(view->rowAt(0).result.subtitle, QString("Image · 1920") + QChar(0x00D7) + "1080");
  EXPECT_EQ(view->rowAt(1).result.id, "media-k-clip");
  EXPECT_EQ(view->rowAt(1).result.subtitle, "Video");
  EXPECT_EQ(view->rowAt(1).result.actionLabel, "Show in Media");

  key(view, Qt::Key_Down);
  key(view, Qt::Key_Return);
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(container_.read(appLayoutProvider).selectedActivity, ActivityId::media);
  EXPECT_EQ(container_.read(mediaActivitySectionProvider), MediaActivitySection::all);
  EXPECT_EQ(container_.read(mediaSearchQueryProvider), "");
  EXPECT_EQ(container_.read(selectedMediaKeysProvider), QStringList{"k-clip"});

  // The command palette never searches media.
  const qsizetype asked = media_->requests.size();
  view = open(false);
  // "sun" has an answer ready, so Media rows would appear if the command palette asked.
  type(view, "sun");
  EXPECT_EQ(media_->requests.size(), asked);
  EXPECT_FALSE(view->headings().contains("Media"));
}

}  // namespace
}  // namespace palette_view_test
