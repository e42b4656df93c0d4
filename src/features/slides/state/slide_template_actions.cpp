/*
 * Runs the template operations as coroutines that load decks or slides, compute the result with
 * the pure functions of slide_templates, and write it back. A template lives in two places, a deck
 * in the repository and an id in the presentation settings, so the order of the two writes matters
 * when one fails. The class methods are thin forwards to free coroutines that take their arguments
 * by value, so a suspended task does not depend on the caller's variables or on the actions
 * object. The providers at the end expose the actions, the id list and a live template deck.
 */
#include "features/slides/state/slide_template_actions.h"

#include "features/content/models/content_ids.h"
#include "features/slides/models/slide_templates.h"

namespace tivro {
namespace {

std::shared_ptr<SlidesRepository> repoOf(const Ref& ref) { return ref.read(slidesRepositoryProvider); }

// Gives nothing for a missing or empty deck; the callers then return without writing.
QCoro::Task<std::optional<Slide>> templateSlideOf(std::shared_ptr<SlidesRepository> repo, QString templateId) {
  const std::optional<SlideDeck> deck = co_await repo->getDeck(templateId);
  if (!deck || deck->slides.isEmpty()) co_return std::nullopt;
  co_return deck->slides.first();
}

QCoro::Task<> saveTemplateIds(Ref ref, QStringList ids) {
  co_await ref.read(presentationSettingsProvider.controller()).setSlideTemplates(ids);
}

// Starts from the blank template, or from a copy of `from` with its look kept. Returns the new
// deck's id, which is also the id put on the list.
QCoro::Task<QString> createTemplate(Ref ref, QString name, std::optional<Slide> from) {
  const QString id = generateContentId(QStringLiteral("slide_template"));
  const QString slideId = id + QStringLiteral("_slide");
  Slide slide = blankSlideTemplate(name, slideId);
  if (from) {
    // The copy drops its own template link, so a template made from a templated slide does not
    // count as following another one.
    slide = from->copyWith({.id = slideId, .order = 0, .name = name, .clearTemplate = true});
    slide.updatedAt = slideNowMs();
  }
  const SlideDeck deck{id, name, {slide}, slideNowMs(), std::nullopt};
  std::shared_ptr<SlidesRepository> repo = repoOf(ref);
  // The deck is stored before its id is listed. If this write throws, the list does not gain an id
  // without a deck.
  co_await repo->upsertDeck(deck);
  // Read after the write above, so a change made to the list while it was pending is not
  // overwritten.
  QStringList ids = ref.read(slideTemplateIdsProvider);
  ids << id;
  co_await saveTemplateIds(ref, ids);
  co_return id;
}

// When the deck is missing or empty, the duplicate is a blank template; a missing deck also gives
// it the name "Template copy".
QCoro::Task<QString> duplicateTemplate(Ref ref, QString templateId) {
  std::shared_ptr<SlidesRepository> repo = repoOf(ref);
  const std::optional<SlideDeck> deck = co_await repo->getDeck(templateId);
  const QString name = (deck ? deck->name : QStringLiteral("Template")) + QStringLiteral(" copy");
  std::optional<Slide> from;
  if (deck && !deck->slides.isEmpty()) from = deck->slides.first();
  const QString id = co_await createTemplate(ref, name, from);
  QStringList ids = ref.read(slideTemplateIdsProvider);
  // createTemplate() put the new id at the end; it is moved to just after its original.
  // Duplicating a in [a, b] as c goes from [a, b, c] to [a, c, b]. If the original is not listed,
  // the new id stays last.
  ids.removeAll(id);
  const qsizetype at = ids.indexOf(templateId);
  ids.insert(at < 0 ? ids.size() : at + 1, id);
  co_await saveTemplateIds(ref, ids);
  co_return id;
}

// A blank name or a missing deck changes nothing.
QCoro::Task<> renameTemplate(std::shared_ptr<SlidesRepository> repo, QString templateId, QString name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) co_return;
  const std::optional<SlideDeck> deck = co_await repo->getDeck(templateId);
  if (!deck) co_return;
  const SlideDeck renamed = deck->copyWith({.name = trimmed});
  co_await repo->upsertDeck(renamed);
}

QCoro::Task<> deleteTemplateDeck(Ref ref, QString templateId) {
  std::shared_ptr<SlidesRepository> repo = repoOf(ref);
  QStringList ids = ref.read(slideTemplateIdsProvider);
  // The id leaves the list first, so if deleting a slide fails, what remains is an unlisted deck
  // and not a listed one with slides gone.
  ids.removeAll(templateId);
  co_await saveTemplateIds(ref, ids);
  const std::optional<SlideDeck> deck = co_await repo->getDeck(templateId);
  if (!deck) co_return;
  for (const Slide& slide : deck->slides) co_await repo->deleteSlide(templateId, slide.id);
}

// Puts back the template's background, pieces and box styles, undoing changes made to them by
// hand; the slide's texts and unlinked elements stay. A slide without a template is left alone.
QCoro::Task<> resetSlide(std::shared_ptr<SlidesRepository> repo, QString deckId, QString slideId) {
  const std::optional<Slide> slide = co_await repo->getSlide(slideId);
  if (!slide || !slide->templateId) co_return;
  const QString templateId = *slide->templateId;
  const std::optional<Slide> templateSlide = co_await templateSlideOf(repo, templateId);
  if (!templateSlide) co_return;
  const Slide applied = applySlideTemplate(*slide, *templateSlide, templateId);
  co_await repo->updateSlide(deckId, applied);
}

// Records the template on the deck and leaves the existing slides as they are;
// applyTemplateToDeck() is the variant that restyles them too.
QCoro::Task<> setDeckTemplate(std::shared_ptr<SlidesRepository> repo, QString deckId, QString templateId) {
  const std::optional<SlideDeck> deck = co_await repo->getDeck(deckId);
  if (!deck) co_return;
  const SlideDeck next = deck->copyWith({.templateId = templateId});
  co_await repo->upsertDeck(next);
}

QCoro::Task<> applyTemplateToDeck(std::shared_ptr<SlidesRepository> repo, QString deckId, QString templateId) {
  const std::optional<Slide> templateSlide = co_await templateSlideOf(repo, templateId);
  if (!templateSlide) co_return;
  const std::optional<SlideDeck> deck = co_await repo->getDeck(deckId);
  if (!deck) co_return;
  // The slides are all computed first and stored with the deck's new template id in one upsert.
  QList<Slide> slides;
  for (const Slide& s : deck->slides) slides << applySlideTemplate(s, *templateSlide, templateId);
  const SlideDeck next = deck->copyWith({.slides = slides, .templateId = templateId});
  co_await repo->upsertDeck(next);
}

QCoro::Task<> applyTemplateToSlide(std::shared_ptr<SlidesRepository> repo, QString deckId, QString slideId,
                                   QString templateId) {
  const std::optional<Slide> templateSlide = co_await templateSlideOf(repo, templateId);
  if (!templateSlide) co_return;
  const std::optional<Slide> slide = co_await repo->getSlide(slideId);
  if (!slide) co_return;
  const Slide applied = applySlideTemplate(*slide, *templateSlide, templateId);
  co_await repo->updateSlide(deckId, applied);
}

// `oldTemplate` must be the template as it was before the edit, since it decides which slides
// still follow. A slide whose background was changed by hand no longer matches it and keeps its
// look.
QCoro::Task<> syncEdit(std::shared_ptr<SlidesRepository> repo, Slide newTemplate, Slide oldTemplate, QString templateId) {
  if (sameTemplateLook(newTemplate, oldTemplate)) co_return;
  const QList<DeckSlide> users = co_await repo->slidesUsingTemplate(templateId);
  // QHash iterates in no defined order, so the decks are kept in the order first met.
  QStringList deckOrder;
  QHash<QString, QList<Slide>> changed;
  for (const DeckSlide& user : users) {
    // Comparing with the new template instead would skip the very slides that need the edit, as
    // they still show the old look.
    if (!sameTemplateLook(applySlideTemplate(user.slide, oldTemplate, templateId), user.slide)) continue;
    if (!changed.contains(user.deckId)) deckOrder << user.deckId;
    changed[user.deckId] << applySlideTemplate(user.slide, newTemplate, templateId);
  }
  for (const QString& deckId : deckOrder) {
    // One write per deck, holding just its changed slides.
    const QList<Slide> slides = changed.value(deckId);
    co_await repo->updateSlides(deckId, slides);
  }
}

}  // namespace

QCoro::Task<QString> SlideTemplateActions::create(QString name, std::optional<Slide> from) const {
  return createTemplate(ref_, std::move(name), std::move(from));
}
QCoro::Task<QString> SlideTemplateActions::duplicate(QString templateId) const {
  return duplicateTemplate(ref_, std::move(templateId));
}
QCoro::Task<> SlideTemplateActions::rename(QString templateId, QString name) const {
  return renameTemplate(repoOf(ref_), std::move(templateId), std::move(name));
}
QCoro::Task<> SlideTemplateActions::deleteTemplate(QString templateId) const {
  return deleteTemplateDeck(ref_, std::move(templateId));
}
QCoro::Task<> SlideTemplateActions::reset(QString deckId, QString slideId) const {
  return resetSlide(repoOf(ref_), std::move(deckId), std::move(slideId));
}
QCoro::Task<> SlideTemplateActions::useForNewSlides(QString deckId, QString templateId) const {
  return setDeckTemplate(repoOf(ref_), std::move(deckId), std::move(templateId));
}
QCoro::Task<> SlideTemplateActions::applyToAll(QString deckId, QString templateId) const {
  return applyTemplateToDeck(repoOf(ref_), std::move(deckId), std::move(templateId));
}
QCoro::Task<> SlideTemplateActions::applyToSlide(QString deckId, QString slideId, QString templateId) const {
  return applyTemplateToSlide(repoOf(ref_), std::move(deckId), std::move(slideId), std::move(templateId));
}
QCoro::Task<> SlideTemplateActions::syncTemplateEdit(Slide newTemplateSlide, Slide oldTemplateSlide,
                                                     QString templateId) const {
  return syncEdit(repoOf(ref_), std::move(newTemplateSlide), std::move(oldTemplateSlide), std::move(templateId));
}

const Provider<std::shared_ptr<SlideTemplateActions>> slideTemplateActionsProvider(
    [](Ref& ref) { return std::make_shared<SlideTemplateActions>(ref); }, {.name = "slideTemplateActions"});

// select() narrows the dependency to the id list, so other settings changes do not rebuild this
// provider.
const Provider<QStringList> slideTemplateIdsProvider(
    [](Ref& ref) {
      return ref.watch(presentationSettingsProvider.select(
          [](const PresentationSettingsState& s) { return s.settings.slideTemplateDeckIds; }));
    },
    {.name = "slideTemplateIds"});

const StreamProviderFamily<std::optional<SlideDeck>, QString> slideTemplateDeckProvider(
    [](Ref& ref, StreamSink<std::optional<SlideDeck>> sink, const QString& templateId) {
      auto repo = ref.watch(slidesRepositoryProvider);
      // Listeners get an empty value at once instead of waiting for the first deck, which may not
      // come if the id is unknown.
      sink.add(std::nullopt);
      auto watch = std::make_shared<SqlWatch>(repo->watchDeck(
          templateId, [sink](SlideDeck deck) { sink.add(std::move(deck)); },
          [sink](const SqlError& e) { sink.addError(std::make_exception_ptr(e)); }));
      // The callback shares ownership of the watch, keeping it alive until disposal cancels it.
      ref.onDispose([watch] { watch->cancel(); });
    },
    {.name = "slideTemplateDeck"});

}  // namespace tivro
