#pragma once
// The slide editor host over a real database on fake time, with a repository that counts its
// writes and fails or delays them on request.
#include "features/account/state/current_workspace_scope.h"
#include "features/library_scope/state/editor_drafts.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "features/slides/state/slides_providers.h"
#include "features/slides/ui/editor/slide_editor_window_screen.h"
#include "features/slides/ui/editor/slide_editor_writes.h"
#include "platform/async/fake_time.h"
#include "shared/database/app_database_provider.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "ui/za4/za4_theme.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tivro::test {

class ProbeRepository final : public SlidesRepository {
 public:
  std::shared_ptr<SlidesRepository> inner;
  std::shared_ptr<TimerSource> timers;
  int updates = 0;         // writes that reached the database
  int failedUpdates = 0;
  int failNextUpdates = 0;
  QSet<QString> failingSlides;
  std::chrono::milliseconds updateDelay{0};
  int inFlight = 0;  // writes running on the database worker
  bool failCreate = false;
  bool failDuplicate = false;

  QCoro::Task<std::optional<SlideDeck>> getDeck(QString deckId) const override { return inner->getDeck(deckId); }
  SqlWatch watchDeck(QString deckId, ContentListener<SlideDeck> onValue, ContentErrorListener onError) const override {
    return inner->watchDeck(deckId, std::move(onValue), std::move(onError));
  }
  QCoro::Task<> upsertDeck(SlideDeck deck) const override { return inner->upsertDeck(std::move(deck)); }
  QCoro::Task<Slide> createSlide(QString deckId, std::optional<QString> title) const override {
    if (failCreate) throw std::runtime_error("Deck deck belongs to another library.");
    return inner->createSlide(deckId, title);
  }
  QCoro::Task<Slide> duplicateSlide(QString deckId, QString slideId) const override {
    if (failDuplicate) throw std::runtime_error("Slide not found for duplicate operation.");
    return inner->duplicateSlide(deckId, slideId);
  }
  QCoro::Task<std::optional<Slide>> getSlide(QString slideId) const override { return inner->getSlide(slideId); }
  QCoro::Task<> updateSlide(QString deckId, Slide slide) const override {
    return const_cast<ProbeRepository*>(this)->update(std::move(deckId), std::move(slide));
  }
  QCoro::Task<> updateSlides(QString deckId, QList<Slide> slides) const override {
    return inner->updateSlides(deckId, slides);
  }
  QCoro::Task<> deleteSlide(QString deckId, QString slideId) const override { return inner->deleteSlide(deckId, slideId); }
  QCoro::Task<QList<DeckSlide>> slidesUsingTemplate(QString templateDeckId) const override {
    return inner->slidesUsingTemplate(templateDeckId);
  }

 private:
  QCoro::Task<> update(QString deckId, Slide slide) {
    if (updateDelay.count() > 0) co_await timers->sleep(updateDelay);
    if (failNextUpdates > 0 || failingSlides.contains(slide.id)) {
      if (failNextUpdates > 0) --failNextUpdates;
      ++failedUpdates;
      throw std::runtime_error("disk full");
    }
    ++inFlight;  // only the database's part: fake time does not move while it runs
    struct Done {
      int& n;
      ~Done() { --n; }
    } done{inFlight};
    QCoro::Task<> write = inner->updateSlide(deckId, slide);
    co_await std::move(write);
    ++updates;
  }
};

// Answers the editor's file dialog and media picker as the test says; a gate keeps the media
// picker open until the test releases it.
class FakePickers final : public SlideEditorPickers {
 public:
  SlideEditorFileChoice file{};
  std::optional<Za4MediaPick> library = Za4MediaPick{};
  int fileCalls = 0;
  int libraryCalls = 0;
  bool holdLibrary = false;
  bool released = false;

  QCoro::Task<SlideEditorFileChoice> pickFile(SlideEditorFileKind kind) override {
    ++fileCalls;
    lastKind = kind;
    co_return file;
  }
  QCoro::Task<std::optional<Za4MediaPick>> pickLibraryMedia(QWidget*, ProviderContainer&, MediaItemType type) override {
    ++libraryCalls;
    lastType = type;
    while (holdLibrary && !released) co_await timers->sleep(std::chrono::milliseconds(10));
    co_return library;
  }
  void choose(const QString& path) { file = {.outcome = SlideEditorFileChoice::Outcome::chosen, .path = path}; }

  std::shared_ptr<TimerSource> timers;
  SlideEditorFileKind lastKind = SlideEditorFileKind::images;
  MediaItemType lastType = MediaItemType::audio;
};

inline Slide textSlide(const QString& id, int order, const QString& text) {
  Slide s = Slide::create(QStringLiteral("Item %1").arg(order + 1), order);
  s.id = id;
  TextSlideElement t;
  t.id = id + QStringLiteral("_text");
  t.text = text;
  t.rect = {0.1, 0.3, 0.8, 0.4};
  s.elements = {t};
  return s;
}

// How long the rig waits for the database worker and the editor's load. Only a bound against
// hanging: on a loaded machine a read can take seconds, and nothing here is timed.
inline constexpr std::chrono::milliseconds kRigPatience = std::chrono::seconds(60);

struct HostRig {
  explicit HostRig(QString slideId = QStringLiteral("s1"), QString deckId = QStringLiteral("deck")) {
    db = TivroDatabase::openAtPath(dir.filePath(QStringLiteral("tivro.db")), [] {});
    probe->timers = time;
    pickers->timers = time;
    std::vector<Override> overrides = fakeTimeOverrides(time);
    overrides.push_back(slideEditorPickersProvider.overrideWithValue(std::static_pointer_cast<SlideEditorPickers>(pickers)));
    overrides.push_back(appDatabaseProvider.overrideWithValue(db));
    overrides.push_back(appSettingsStoreProvider.overrideWithValue(settings));
    auto p = probe;
    overrides.push_back(slidesRepositoryProvider.overrideWith([p](Ref& ref) -> std::shared_ptr<SlidesRepository> {
      p->inner = makeSlidesRepository(ref);
      return p;
    }));
    container = std::make_shared<ProviderContainer>(overrides);
    if (!waitUntil([&] { return container->read(currentWorkspaceScopeProvider).isReady; }, kRigPatience))
      throw std::runtime_error("the library never opened");
    await(container->read(presentationSettingsProvider.controller()).loaded());
    drafts = container->listen(editorDraftsProvider, [](const QSet<QString>&) {});
    await(repo().upsertDeck({QStringLiteral("deck"), QStringLiteral("Sunday"),
                             {textSlide("s1", 0, "One"), textSlide("s2", 1, "Two"), textSlide("s3", 2, "Three")}, 1,
                             std::nullopt}));
    window.resize(1280, 800);
    za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::dark));
    open(slideId, deckId);
  }
  ~HostRig() {
    delete screen;
    // A write the view handed over may wait, on fake time, for one still running.
    pumpUntil([&] { return writes()->running() == 0; });
    EXPECT_EQ(writes()->running(), 0) << "an editor write outlived the test";
    drainEvents();
  }

  void open(const QString& slideId, const QString& deckId = QStringLiteral("deck")) {
    screen = new SlideEditorWindowScreen(
        *container, {QStringLiteral("shell"), deckId, slideId},
        [this]() -> QCoro::Task<> {
          ++doneCalls;
          updatesAtDone = probe->updates;
          if (failDone) throw std::runtime_error("The show could not be opened.");
          co_return;
        },
        nullptr, &window);
    screen->resize(window.size());
    EXPECT_TRUE(waitUntil([&] { return !screen->state().isLoading; }, kRigPatience)) << "the editor never loaded";
  }
  // The tests that edit start with ASSERT_TRUE(rig.hasSlide()): the slide is read on the
  // database worker and may not be there when the wait gave up.
  bool hasSlide() const { return screen && !screen->state().isLoading && screen->state().slide.has_value(); }
  QString shownText() const {
    if (!hasSlide()) {
      ADD_FAILURE() << "no slide is open in the editor";
      return {};
    }
    return textOf(*screen->state().slide);
  }

  SlidesRepository& repo() { return *container->read(slidesRepositoryProvider); }
  Slide stored(const QString& id) {
    std::optional<Slide> slide = await(repo().getSlide(id));
    if (!slide) throw std::runtime_error("slide " + id.toStdString() + " is not stored");
    return *slide;
  }
  static QString textOf(const Slide& s) {
    const TextSlideElement* text = s.elements.isEmpty() ? nullptr : s.elements.first().as<TextSlideElement>();
    return text ? text->text : QString();
  }
  QString storedText(const QString& id) { return textOf(stored(id)); }
  // An edit of the working slide's text.
  void type(const QString& text) {
    if (!hasSlide()) {
      ADD_FAILURE() << "no slide is open in the editor";
      return;
    }
    Slide s = *screen->state().slide;
    s.elements[0] = s.elements[0].as<TextSlideElement>()->copyWith({.text = text});
    screen->updateSlide(s);
  }
  void advance(std::chrono::milliseconds by) {
    time->advance(by);
    settle();
  }
  // Lets writes on the database worker finish.
  void settle() {
    waitUntil([&] { return probe->inFlight == 0; }, kRigPatience);
    drainEvents();
  }
  // Runs an operation to its end, moving fake time on while it polls.
  template <class T>
  void finish(QCoro::Task<T>&& task, const std::function<bool()>& done) {
    [](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(task));
    pumpUntil(done);
  }
  // Work on the database's thread takes real time, which a loaded machine stretches: each step
  // gives it a few real milliseconds before fake time moves on.
  void pumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) {
      settle();
      if (!done() && !waitUntil(done, std::chrono::milliseconds(2))) time->advance(std::chrono::milliseconds(10));
    }
    settle();
  }
  bool hasDraft() { return container->read(editorDraftsProvider).contains(kSlideEditorDraftId); }
  std::shared_ptr<SlideEditorWrites> writes() { return container->read(slideEditorWritesProvider); }

  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<ProbeRepository> probe = std::make_shared<ProbeRepository>();
  std::shared_ptr<FakePickers> pickers = std::make_shared<FakePickers>();
  std::shared_ptr<ProviderContainer> container;
  ProviderSubscription drafts;
  QWidget window;
  SlideEditorWindowScreen* screen = nullptr;
  int doneCalls = 0;
  int updatesAtDone = -1;
  bool failDone = false;
};

}  // namespace tivro::test
