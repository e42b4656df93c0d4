// The Presentation page against the stored presentation settings, and the song sections card's
// recolouring run against a scripted service.
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "features/settings/ui/za4_presentation_page.h"
#include "features/songs/models/section_presets.h"
#include "settings_fixture.h"
#include "setup_routes.h"
#include "state/settings/one_shot_signal.h"
#include "support/test_support.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_slider.h"
#include "ui/za4/za4_theme.h"

#include <QLineEdit>
#include <QTest>

#include <stdexcept>

using namespace tivro;
using namespace tivro::test;

namespace {

// The fixture reads the stored row back under this key, and a test can put raw text there before
// the page loads.
const QString kKey = QStringLiteral("presentation.settings");

// Answers with the counts the test gives; `count` can be held to test a second press.
class ScriptedRecolour final : public SectionRecolourService {
 public:
  using SectionRecolourService::SectionRecolourService;
  // The call is counted before it can suspend, so a held run already shows in `counts`. `dryRun`
  // is read after the gate opens, so the result is whatever the test has set by then.
  QCoro::Task<SectionRecolourCounts> count() override {
    ++counts;
    if (hold) co_await gate.wait();
    co_return dryRun;
  }
  // `applies` goes up before the throw, so a failing run still counts as one attempt. Being thrown
  // inside a coroutine, the error reaches the page when it awaits the task.
  QCoro::Task<SectionRecolourCounts> apply() override {
    ++applies;
    if (throwOnApply) throw std::runtime_error("disk full");
    co_return applied;
  }
  // Returned by `count()` and `apply()` respectively. They are separate so that a run can promise
  // one thing and achieve another.
  SectionRecolourCounts dryRun, applied;
  bool hold = false, throwOnApply = false;
  OneShotSignal gate;
  int counts = 0, applies = 0;
};

// Drives the real page and the real settings controller over the fixture's store, with the
// recolouring service replaced by the scripted one. Tests act through mouse and key events and
// then check two sides: what the page or controller shows, and the JSON in the database row.
class PresentationPageTest : public SettingsDatabaseTest {
 protected:
  PresentationPageTest()
      : container(std::vector<Override>{
            appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(store)),
            plainWorkspaceScope(),
            sectionRecolourServiceProvider.overrideWith([](Ref& ref) -> std::shared_ptr<SectionRecolourService> {
              // `showPage()` casts the provider's service back to this type with an unchecked
              // static cast, so the two must change together.
              return std::make_shared<ScriptedRecolour>(ref);
            }),
        }) {
    Za4Scope::install(&window);
    window.resize(900, 1400);
  }
  // The page is a child of `window`, but deleting it here takes it out of the window's children,
  // so it is destroyed once, while the container it reads from still exists. A test that never
  // called `showPage()` deletes a null pointer, which does nothing.
  ~PresentationPageTest() override { delete page; }

  // Waits for the settings to load before building the page, so its first layout already has the
  // stored values. A test that needs particular stored values must write them before this call.
  void showPage() {
    await(controller().loaded());
    recolourer = std::static_pointer_cast<ScriptedRecolour>(container.read(sectionRecolourServiceProvider));
    page = new Za4PresentationPage(container, &window);
    za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::dark));
    page->setGeometry(0, 0, 800, 1400);
    window.show();
    drainEvents();
  }
  PresentationSettingsController& controller() { return container.read(presentationSettingsProvider.controller()); }
  PresentationSettings shown() { return container.read(presentationSettingsProvider).settings; }
  // A missing row is parsed as JSON `null` instead of failing on empty text.
  nlohmann::ordered_json stored() {
    return nlohmann::ordered_json::parse(row(kKey).value_or(QStringLiteral("null")).toStdString());
  }
  // Saves finish asynchronously, so the row is read again on each poll until the predicate holds.
  // On a timeout the failure prints the last stored JSON.
  void waitStored(const std::function<bool(const nlohmann::ordered_json&)>& done) {
    EXPECT_TRUE(waitUntil([&] { return done(stored()); })) << stored().dump();
  }
  // Returns the first widget of that name that is visible relative to the page, skipping hidden
  // ones that share the name. Null means none is shown, which some tests use as their condition.
  template <class W>
  W* find(const QString& name) {
    for (W* w : page->findChildren<W*>(name))
      if (w->isVisibleTo(page)) return w;
    return nullptr;
  }
  // The assertion returns from this helper and not from the calling test, so a missing widget is
  // recorded as a failure and the test goes on. Events are drained so that the effects of the
  // press have run before the caller looks.
  void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    drainEvents();
  }
  Za4Route* top() { return topRoute(&window); }
  // Goes through the real pop-up: opens the button's menu, waits for it, then picks the entry by
  // its visible label. An unknown label fails the test with that label in the message.
  void chooseTransition(const QString& label) {
    click(find<Za4PopUpButton>(QStringLiteral("za4-default-transition")));
    Za4Menu* menu = waitForMenu(&window);
    ASSERT_NE(menu, nullptr);
    if (!chooseMenuEntry(&window, menu, label)) FAIL() << "no transition " << label.toStdString();
  }
  Za4AlertDialog* dialog() { return waitForDialog(&window); }
  // Waits for the dialog itself, so it can be called straight after the press that leads to it.
  void answer(bool yes) {
    Za4AlertDialog* card = dialog();
    ASSERT_NE(card, nullptr);
    answerDialog(&window, card, yes);
  }
  SongSectionsSection* songs() { return page->songSections(); }
  // The extra drain after the run ends lets the section lay out its new status before positions or
  // text are checked.
  void waitIdle() {
    waitUntil([&] { return !songs()->isBusy(); });
    drainEvents();
  }

  std::shared_ptr<ScriptedRecolour> recolourer;
  ProviderContainer container;
  QWidget window;
  Za4PresentationPage* page = nullptr;
};

}  // namespace

TEST_F(PresentationPageTest, TransitionPickerAndDurationSlider) {
  // 5000 ms is above the slider's 2000 ms maximum, so this one row exercises both the disabled
  // state of a cut and the clamping.
  putRow(kKey, QStringLiteral(R"({"defaultTransitionType": "cut", "defaultTransitionDurationMs": 5000})"));
  showPage();
  // A cut has no duration: the slider sits at the top of its range, disabled.
  EXPECT_FALSE(page->durationSlider()->isEnabledSlider());
  EXPECT_EQ(page->durationSlider()->value(), 2000);
  EXPECT_EQ(page->durationText(), QStringLiteral("Instant"));
  EXPECT_EQ(page->durationCaption(), QStringLiteral("Cut is instant, so duration does not apply."));
  EXPECT_EQ(find<Za4PopUpButton>(QStringLiteral("za4-default-transition"))->label(), QStringLiteral("Cut"));

  chooseTransition(QStringLiteral("Fade"));
  // Uses `value()` with a fallback, so a row that lacks the member gives false and the wait
  // continues.
  waitStored([](const auto& j) { return j.value("defaultTransitionType", "") == "fade"; });
  EXPECT_EQ(stored()["defaultTransitionDurationMs"], 2000);
  EXPECT_EQ(shown().defaultTransition.durationMs, 5000);  // published as chosen, stored clamped
  // The row can be written before the page has handled the change, so pending events run before
  // the slider is checked.
  drainEvents();
  EXPECT_TRUE(page->durationSlider()->isEnabledSlider());
  EXPECT_EQ(page->durationSlider()->value(), 2000);
  EXPECT_EQ(page->durationText(), QStringLiteral("2000 ms"));
  EXPECT_EQ(page->durationCaption(), QString());

  // The left end is 120 ms; one key step is one 40 ms division.
  Za4Slider* slider = page->durationSlider();
  // x = 0 is the far left of the track, so the press asks for the minimum whatever the slider's
  // width.
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(0, slider->height() / 2));
  waitStored([](const auto& j) { return j["defaultTransitionDurationMs"] == 120; });
  EXPECT_EQ(page->durationText(), QStringLiteral("120 ms"));
  // Key events act on the slider as the focused control. From 120 one step right gives 160.
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_Right);
  waitStored([](const auto& j) { return j["defaultTransitionDurationMs"] == 160; });
  // Moving the slider saves the duration without disturbing the type chosen earlier.
  EXPECT_EQ(stored()["defaultTransitionType"], "fade");
}

TEST_F(PresentationPageTest, SwitchesAndSectionPresetEdits) {
  std::vector<SongSectionPreset> twelve;
  // Names and colours are all different, from "Part 0" with 0xFF101010 to "Part 11" with
  // 0xFF10101B, so a preset mixed up with its neighbour would show.
  for (int i = 0; i < 12; ++i) twelve.push_back({QStringLiteral("Part %1").arg(i), 0xFF101010u + static_cast<quint32>(i)});
  await(controller().setSectionPresets(twelve));
  showPage();

  click(find<QWidget>(QStringLiteral("za4-include-system-fonts")));
  click(find<QWidget>(QStringLiteral("za4-song-copyright")));
  // One wait covers both presses: each save writes the whole settings object, so the second must
  // keep what the first one set.
  waitStored([](const auto& j) { return j.value("includeSystemFonts", false) && j.value("showSongCopyright", false); });
  click(find<QWidget>(QStringLiteral("za4-live-on-select")));
  // This switch is followed through its own provider, not through the presentation row.
  waitUntil([&] { return container.read(liveOnSelectProvider); });

  click(find<QWidget>(QStringLiteral("za4-section-preset-add")));
  waitStored([](const auto& j) { return j["sectionPresets"].size() == 13; });
  // With twelve presets the new one lands at index 12 and is named by its position counted from
  // one, "Section 13". An `ordered_json` comparison also takes member order into account, so
  // `name` has to be written before `color`.
  EXPECT_EQ(stored()["sectionPresets"][12], (nlohmann::ordered_json{{"name", "Section 13"}, {"color", 0xFF5B6475u}}));
  drainEvents();
  ASSERT_NE(find<QWidget>(QStringLiteral("za4-section-preset-12")), nullptr);

  // Names are trimmed; a blank one changes nothing.
  Za4CommitField* name = nullptr;
  // The field is found by the text it holds, so this search has to run before the name is changed.
  for (Za4CommitField* field : page->findChildren<Za4CommitField*>())
    if (field->isVisibleTo(page) && field->value() == QLatin1String("Part 0")) name = field;
  ASSERT_NE(name, nullptr);
  // Types into the inner line editor and commits with Return, as a user would. Setting the text
  // alone would not test the commit.
  auto commitName = [&](const QString& text) {
    name->setFocus();
    QLineEdit* editor = name->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    drainEvents();
  };
  // Three spaces trim to nothing, so the commit is dropped and the preset keeps "Part 0".
  commitName(QStringLiteral("   "));
  EXPECT_EQ(songs()->presets()[0].name, QStringLiteral("Part 0"));
  commitName(QStringLiteral("  Intro  "));
  waitStored([](const auto& j) { return j["sectionPresets"][0]["name"] == "Intro"; });

  // Removing every preset stores an empty list; Reset brings the built-in ones back.
  while (QWidget* row = find<QWidget>(QStringLiteral("za4-section-preset-0"))) {
    const size_t before = songs()->presets().size();
    Za4IconButton* remove = row->findChild<Za4IconButton*>();
    ASSERT_NE(remove, nullptr);
    click(remove);
    // The next lookup must not find the row just removed, so the list has to shrink and the page
    // has to handle it first.
    waitUntil([&] { return songs()->presets().size() < before; });
    drainEvents();
  }
  // `contains` is tested first because reading a missing member of a const JSON object with `[]`
  // is not allowed. An empty list is a choice the user made and must stay distinct from a missing
  // member.
  waitStored([](const auto& j) { return j.contains("sectionPresets") && j["sectionPresets"].empty(); });
  EXPECT_TRUE(songs()->presets().empty());

  click(find<QWidget>(QStringLiteral("za4-section-preset-reset")));
  waitStored([](const auto& j) { return !j.contains("sectionPresets"); });
  drainEvents();
  EXPECT_EQ(songs()->presets(), defaultSongSectionPresets());
  EXPECT_NE(find<QWidget>(QStringLiteral("za4-section-preset-0")), nullptr);
}

TEST(SectionRecolourTexts, QuestionAndDoneStatusByCounts) {
  // Counts left out here are zero, so each value switches on just the parts of the texts that
  // belong to it.
  SectionRecolourCounts both{.sectionsUpdated = 3, .songsUpdated = 2, .presetsUpdated = 1};
  SectionRecolourCounts presets{.presetsUpdated = 1};
  SectionRecolourCounts songs{.sectionsUpdated = 4, .songsUpdated = 1};
  EXPECT_EQ(sectionRecolourQuestion(both),
            QStringLiteral("3 sections in 2 songs still use the old red Chorus or green Tag colour. Change them to the "
                           "new colours? Your saved section presets will be updated too."));
  EXPECT_EQ(sectionRecolourQuestion(presets),
            QStringLiteral("Your saved section presets still use the old red Chorus or green Tag colour. Change them "
                           "to the new colours?"));
  // No question at all is how a dry run with nothing to change is told apart from one that needs
  // an answer.
  EXPECT_EQ(sectionRecolourQuestion(SectionRecolourCounts{}), std::nullopt);
  struct Case {
    SectionRecolourCounts counts;
    const char* status;
  };
  // The presets part appears when its count is not zero, and the sections part is dropped when
  // presets are all that changed. With failures and nothing updated the sections part stays,
  // giving "Updated 0 sections in 0 songs, 1 could not be updated". A failed read replaces the
  // whole text.
  const Case cases[] = {
      {both, "Updated 3 sections in 2 songs and 1 saved section presets"},
      {presets, "Updated 1 saved section presets"},
      {songs, "Updated 4 sections in 1 songs"},
      {{.failures = 1}, "Updated 0 sections in 0 songs, 1 could not be updated"},
      {{.sectionsUpdated = 2, .songsUpdated = 1, .failures = 2}, "Updated 2 sections in 1 songs, 2 could not be updated"},
      {{.readFailed = true}, "Couldn't read the library. Nothing was changed."},
  };
  for (const Case& c : cases) EXPECT_EQ(sectionRecolourDoneStatus(c.counts), QString::fromUtf8(c.status));
}

TEST_F(PresentationPageTest, RecolourRunAsksThenAppliesOnce) {
  showPage();
  // The button starts its row below "Add section", with or without a status after it.
  const auto leftOf = [&](QWidget* w) { return w->mapTo(songs(), QPoint()).x(); };
  QWidget* add = find<QWidget>(QStringLiteral("za4-section-preset-add"));
  EXPECT_EQ(leftOf(songs()->recolourButton()), leftOf(add));
  recolourer->dryRun = {.sectionsUpdated = 3, .songsUpdated = 2, .presetsUpdated = 1};
  recolourer->applied = recolourer->dryRun;
  // Must be set before the first press, otherwise the count would finish at once and the second
  // press would meet an idle section.
  recolourer->hold = true;
  // A second press while the first run counts starts nothing.
  click(songs()->recolourButton());
  click(songs()->recolourButton());
  // `click` drains events, so the first run has reached the gate by now. A count of 2 would mean
  // the second press started its own run.
  EXPECT_EQ(recolourer->counts, 1);
  EXPECT_TRUE(songs()->isBusy());
  // Lets the held count return its result, which brings up the dialog awaited next.
  recolourer->gate.complete();
  Za4AlertDialog* card = dialog();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->params().title, QStringLiteral("Update old default colours"));
  // The optional can be dereferenced because the dry run has counts above zero, so a question
  // exists.
  EXPECT_EQ(card->params().message, *sectionRecolourQuestion(recolourer->dryRun));
  EXPECT_EQ(card->params().maxWidth, 420);
  QStringList labels;
  // `findChildren` lists siblings in child order, so this checks the order of the buttons as well
  // as their labels.
  for (Za4Button* b : card->findChildren<Za4Button*>()) labels << b->label();
  EXPECT_EQ(labels, (QStringList{"Cancel", "Update colours"}));
  answer(true);
  waitIdle();
  EXPECT_EQ(recolourer->applies, 1);
  EXPECT_EQ(songs()->status(), QStringLiteral("Updated 3 sections in 2 songs and 1 saved section presets"));
  drainEvents();
  // The first check ran with no status; this one runs with the status text beside the button.
  EXPECT_EQ(leftOf(songs()->recolourButton()), leftOf(add));

  // Declining changes nothing and leaves no status.
  recolourer->hold = false;
  click(songs()->recolourButton());
  answer(false);
  waitIdle();
  // Still 1 from the accepted run. The earlier status must be gone too, not left over from that
  // run.
  EXPECT_EQ(recolourer->applies, 1);
  EXPECT_EQ(songs()->status(), std::nullopt);
}

TEST_F(PresentationPageTest, RecolourOutcomesWithoutAQuestionOrWithAFailure) {
  showPage();
  struct Case {
    SectionRecolourCounts dryRun, applied;
    bool throws;
    const char* status;
  };
  // In the second case the dry run finds one section but `apply()` reports one failure, which
  // shows that the final status comes from the applied counts. The third case throws and gets a
  // general message. The last two end after the count, without a dialog.
  const Case cases[] = {
      {{.presetsUpdated = 1}, {.presetsUpdated = 1}, false, "Updated 1 saved section presets"},
      {{.sectionsUpdated = 1, .songsUpdated = 1}, {.failures = 1}, false,
       "Updated 0 sections in 0 songs, 1 could not be updated"},
      {{.sectionsUpdated = 1, .songsUpdated = 1}, {}, true, "Couldn't update the colours"},
      {{}, {}, false, "Nothing to update"},
      {{.readFailed = true}, {}, false, "Couldn't read the library. Nothing was changed."},
  };
  // The cases share one page, so a status from the previous case is still there when the next
  // begins. Each expected text differs from the others, so a stale one cannot pass.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    recolourer->dryRun = c.dryRun;
    recolourer->applied = c.applied;
    recolourer->throwOnApply = c.throws;
    const int applies = recolourer->applies;
    click(songs()->recolourButton());
    // A failed read ends the run before any question, whatever the counts say. Waiting for a
    // dialog in such a case would fail the test.
    const bool asks = sectionRecolourQuestion(c.dryRun) && !c.dryRun.readFailed;
    if (asks) answer(true);
    waitIdle();
    // The throwing case expects one more call as well, because the attempt is counted before the
    // error.
    EXPECT_EQ(recolourer->applies, applies + (asks ? 1 : 0));
    EXPECT_EQ(songs()->status(), QString::fromUtf8(c.status));
  }
}
