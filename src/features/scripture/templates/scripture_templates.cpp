/*
 * Turns stored slide decks into the looks that verse slides use, and edits the list of decks that
 * count as looks. The ids come from a chain of providers: the workspace gives the classic id, that
 * and the settings give the listed ids, and those give the active id. The stream feeds take these
 * ids, find or make the deck once, then follow it through a repository watch that ends with the
 * provider's FeedLife. The actions wait for the settings to load before they read or change the
 * stored list, since they save it as a whole.
 */
#include "features/scripture/templates/scripture_templates.h"

#include "features/content/models/content_ids.h"

namespace tivro {
namespace {

const QString kClassicDeckId = QStringLiteral("scripture_template_classic");

Slide templateSlideOf(const SlideDeck& deck) {
  return deck.slides.isEmpty() ? classicScriptureTemplateSlide() : deck.slides.first();
}

// The slide id is built from the deck id, so the classic decks of two workspaces do not share a
// slide id: scripture_template_classic_w1 holds scripture_template_classic_w1_slide.
SlideDeck classicDeck(const QString& classicId) {
  Slide slide = classicScriptureTemplateSlide();
  slide.id = classicId + QStringLiteral("_slide");
  return SlideDeck{classicId, QStringLiteral("Classic"), {slide}, slideNowMs(), std::nullopt};
}

// The deck that gives the look: the active one while it exists, else the classic one (made
// when missing).
QCoro::Task<QString> deckIdInUse(std::shared_ptr<SlidesRepository> repo, QString classicId, QString activeId) {
  QString id = activeId;
  // The classic id skips this lookup because ensureClassicTemplateDeck does its own. A missing
  // active deck turns into the classic id here and then falls into the second check, which stores
  // the classic deck if needed.
  if (id != classicId) {
    const std::optional<SlideDeck> deck = co_await repo->getDeck(id);
    if (!deck) id = classicId;
  }
  if (id == classicId) co_await ensureClassicTemplateDeck(repo, classicId);
  co_return id;
}

// Lets a feeding coroutine stop once its holder was rebuilt or disposed.
struct FeedLife {
  // Set on disposal and tested after each wait of a feed. A watch started after that point would
  // be missed by the cancel, which has already run.
  bool ended = false;
  SqlWatch watch;
};

// Keeps the watch in life, so that disposal can cancel it, and passes each deck through toValue
// before it reaches the sink.
template <class T, class F>
void followDeck(std::shared_ptr<FeedLife> life, std::shared_ptr<SlidesRepository> repo, QString deckId,
                StreamSink<T> sink, F toValue) {
  // The callbacks hold the sink but not life, so the watch stored in life does not keep life alive
  // through them.
  life->watch = repo->watchDeck(
      deckId, [sink, toValue](SlideDeck deck) { sink.add(toValue(std::move(deck))); },
      [sink](const SqlError& e) { sink.addError(std::make_exception_ptr(e)); });
}

// The parameters are taken by value because the coroutine goes on after
// feedActiveScriptureTemplate has returned.
QCoro::Task<> feedTemplate(std::shared_ptr<FeedLife> life, std::shared_ptr<SlidesRepository> repo, QString classicId,
                           QString activeId, StreamSink<ScriptureTemplate> sink) {
  try {
    const QString id = co_await deckIdInUse(repo, classicId, activeId);
    if (life->ended) co_return;
    // The template carries the id that was resolved, not the one asked for: when the active deck
    // is gone, deckId is the classic id.
    followDeck(life, repo, id, sink, [id](SlideDeck deck) { return ScriptureTemplate{id, templateSlideOf(deck)}; });
  } catch (...) {
    // An error that arrives after disposal is dropped, as the sink's holder no longer wants
    // values.
    if (!life->ended) sink.addError(std::current_exception());
  }
}

// Unlike feedTemplate, this does not fall back to another deck: a missing deck is reported as
// such, and just the classic one is made.
QCoro::Task<> feedDeck(std::shared_ptr<FeedLife> life, std::shared_ptr<SlidesRepository> repo, QString classicId,
                       QString deckId, StreamSink<std::optional<SlideDeck>> sink) {
  try {
    const std::optional<SlideDeck> deck = co_await repo->getDeck(deckId);
    if (life->ended) co_return;
    if (!deck) {
      if (deckId != classicId) {
        // The feed ends here without a watch, so this provider sends nothing more until it is
        // rebuilt.
        sink.add(std::nullopt);
        co_return;
      }
      co_await ensureClassicTemplateDeck(repo, classicId);
      // Storing the classic deck was a second wait, so disposal has to be tested again before the
      // watch starts.
      if (life->ended) co_return;
    }
    followDeck(life, repo, deckId, sink, [](SlideDeck d) { return std::optional(std::move(d)); });
  } catch (...) {
    if (!life->ended) sink.addError(std::current_exception());
  }
}

// The returned object is shared by the dispose callback and the running coroutine. Disposal can
// come before followDeck has run; the watch is then still the default one, and ended stops the
// coroutine at its next test.
std::shared_ptr<FeedLife> feedLife(Ref& ref) {
  auto life = std::make_shared<FeedLife>();
  ref.onDispose([life] {
    life->ended = true;
    life->watch.cancel();
  });
  return life;
}

ScriptureSettings storedSettings(const Ref& ref) { return ref.read(scriptureSettingsProvider).settings; }

}  // namespace

QString classicTemplateDeckIdFor(const std::optional<QString>& workspaceId) {
  // An id of nothing but spaces counts as no workspace, and " w1 " gives
  // scripture_template_classic_w1.
  const QString id = workspaceId.value_or(QString()).trimmed();
  return id.isEmpty() ? kClassicDeckId : kClassicDeckId + u'_' + id;
}

// A deck that already exists is left as it is, so the user's changes to the classic deck survive
// repeated calls.
QCoro::Task<> ensureClassicTemplateDeck(std::shared_ptr<SlidesRepository> repo, QString classicId) {
  const std::optional<SlideDeck> deck = co_await repo->getDeck(classicId);
  if (deck) co_return;
  const SlideDeck classic = classicDeck(classicId);
  co_await repo->upsertDeck(classic);
}

QCoro::Task<ScriptureTemplate> readActiveScriptureTemplate(Ref ref) {
  // The repository and both ids are read before the first wait, so they belong to the same moment.
  std::shared_ptr<SlidesRepository> repo = ref.read(slidesRepositoryProvider);
  const QString classicId = ref.read(classicTemplateDeckIdProvider);
  const QString activeId = ref.read(activeScriptureTemplateIdProvider);
  const QString id = co_await deckIdInUse(repo, classicId, activeId);
  // deckIdInUse returns just the id, so the deck is read here. If it vanished between the two
  // reads, the classic slide set below stays.
  const std::optional<SlideDeck> deck = co_await repo->getDeck(id);
  ScriptureTemplate look{id, classicScriptureTemplateSlide()};
  if (deck) look.slide = templateSlideOf(*deck);
  co_return look;
}

// The inputs are watched, so a new repository, classic id or active id rebuilds the provider and
// starts a new feed. The task is not awaited; feedTemplate sends its errors to the sink itself.
void feedActiveScriptureTemplate(Ref& ref, StreamSink<ScriptureTemplate> sink) {
  std::shared_ptr<SlidesRepository> repo = ref.watch(slidesRepositoryProvider);
  const QString classicId = ref.watch(classicTemplateDeckIdProvider);
  const QString activeId = ref.watch(activeScriptureTemplateIdProvider);
  feedTemplate(feedLife(ref), repo, classicId, activeId, sink);
}

void feedScriptureTemplateDeck(Ref& ref, StreamSink<std::optional<SlideDeck>> sink, const QString& deckId) {
  std::shared_ptr<SlidesRepository> repo = ref.watch(slidesRepositoryProvider);
  const QString classicId = ref.watch(classicTemplateDeckIdProvider);
  feedDeck(feedLife(ref), repo, classicId, deckId, sink);
}

QCoro::Task<> ScriptureTemplateActions::ensureClassic() const {
  std::shared_ptr<SlidesRepository> repo = ref_.read(slidesRepositoryProvider);
  co_await ensureClassicTemplateDeck(repo, ref_.read(classicTemplateDeckIdProvider));
}

QCoro::Task<QString> ScriptureTemplateActions::duplicate(QString deckId) const {
  // A copy of the ref is used from here on, so the steps after a wait do not touch this object.
  Ref ref = ref_;
  std::shared_ptr<SlidesRepository> repo = ref.read(slidesRepositoryProvider);
  const QString classicId = ref.read(classicTemplateDeckIdProvider);
  // The classic deck may be listed without having been stored yet, so it is made before it is
  // copied.
  if (deckId == classicId) co_await ensureClassicTemplateDeck(repo, classicId);
  const std::optional<SlideDeck> deck = co_await repo->getDeck(deckId);
  const QString id = generateContentId(QStringLiteral("scripture_template"));
  // A source deck that does not exist still gives a result: the classic slide under the name
  // "Classic copy".
  const QString name = (deck ? deck->name : QStringLiteral("Classic")) + QStringLiteral(" copy");
  Slide slide = deck && !deck->slides.isEmpty() ? deck->slides.first() : classicScriptureTemplateSlide();
  // The first slide is the one copied; it gets an id of its own, so source and copy do not share
  // one.
  slide.id = id + QStringLiteral("_slide");
  slide.order = 0;
  const SlideDeck copy{id, name, {slide}, slideNowMs(), std::nullopt};
  // The deck is stored before its id is listed. If this fails, the settings are unchanged and no
  // listed id lacks its deck.
  co_await repo->upsertDeck(copy);
  ScriptureSettingsController& settings = ref.read(scriptureSettingsProvider.controller());
  co_await settings.loaded();
  QStringList ids = storedSettings(ref).templateDeckIds;
  ids << id;
  co_await settings.setTemplates(ids, id);
  co_return id;
}

QCoro::Task<> ScriptureTemplateActions::rename(QString deckId, QString name) const {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) co_return;
  std::shared_ptr<SlidesRepository> repo = ref_.read(slidesRepositoryProvider);
  const std::optional<SlideDeck> deck = co_await repo->getDeck(deckId);
  if (!deck) co_return;
  // The trimmed name is what is stored: " Gold " becomes "Gold".
  const SlideDeck renamed = deck->copyWith({.name = trimmed});
  co_await repo->upsertDeck(renamed);
}

QCoro::Task<bool> ScriptureTemplateActions::remove(QString deckId) const {
  Ref ref = ref_;
  if (deckId == ref.read(classicTemplateDeckIdProvider)) co_return false;
  ScriptureSettingsController& settings = ref.read(scriptureSettingsProvider.controller());
  co_await settings.loaded();
  const ScriptureSettings stored = storedSettings(ref);
  if (!stored.templateDeckIds.contains(deckId)) co_return false;
  QStringList ids = stored.templateDeckIds;
  ids.removeAll(deckId);
  std::optional<QString> active = stored.activeTemplateDeckId;
  // With no active id the classic deck is in force. Listed a and b with b active, removing b
  // leaves a listed and classic active; removing a leaves b active.
  if (active == deckId) active.reset();
  co_await settings.setTemplates(ids, active);
  co_return true;
}

QCoro::Task<> ScriptureTemplateActions::setActive(QString deckId) const {
  Ref ref = ref_;
  ScriptureSettingsController& settings = ref.read(scriptureSettingsProvider.controller());
  co_await settings.loaded();
  // The classic deck is stored as no active id, because its own id changes with the workspace.
  const std::optional<QString> active =
      deckId == ref.read(classicTemplateDeckIdProvider) ? std::nullopt : std::optional(deckId);
  co_await settings.setTemplates(storedSettings(ref).templateDeckIds, active);
}

const Provider<QString> classicTemplateDeckIdProvider(
    [](Ref& ref) {
      const CurrentWorkspaceScope scope = ref.watch(currentWorkspaceScopeProvider);
      return classicTemplateDeckIdFor(scope.isReady ? std::optional(scope.workspaceId) : std::nullopt);
    },
    {.name = "classicTemplateDeckId"});

const Provider<QStringList> scriptureTemplateIdsProvider(
    [](Ref& ref) {
      const QString classic = ref.watch(classicTemplateDeckIdProvider);
      QStringList ids{classic};
      const QStringList stored = ref.watch(scriptureSettingsProvider.select(
          [](const ScriptureSettingsState& s) { return s.settings.templateDeckIds; }));
      // Drops repeats and a stored classic id while keeping the order: classic c with stored a, c,
      // a, b gives c, a, b.
      for (const QString& id : stored)
        if (id != classic && !ids.contains(id)) ids << id;
      return ids;
    },
    {.name = "scriptureTemplateIds"});

const Provider<QString> activeScriptureTemplateIdProvider(
    [](Ref& ref) {
      const QStringList ids = ref.watch(scriptureTemplateIdsProvider);
      const std::optional<QString> active = ref.watch(scriptureSettingsProvider.select(
          [](const ScriptureSettingsState& s) { return s.settings.activeTemplateDeckId; }));
      // A stored active id that is not listed gives the classic one. The list starts with the
      // classic id, so first() has an element.
      return active && ids.contains(*active) ? *active : ids.first();
    },
    {.name = "activeScriptureTemplateId"});

const StreamProvider<ScriptureTemplate> activeScriptureTemplateProvider(
    feedActiveScriptureTemplate, {.name = "activeScriptureTemplate"});

const StreamProviderFamily<std::optional<SlideDeck>, QString> scriptureTemplateDeckProvider(
    feedScriptureTemplateDeck, {.name = "scriptureTemplateDeck"});

const Provider<std::shared_ptr<ScriptureTemplateActions>> scriptureTemplateActionsProvider(
    [](Ref& ref) { return std::make_shared<ScriptureTemplateActions>(ref); }, {.name = "scriptureTemplateActions"});

}  // namespace tivro
