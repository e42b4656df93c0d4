/*
 * Builds a sideways row of template tiles from provider state and turns clicks, menu choices and
 * dialog answers into store writes. Provider changes queue a rebuild for the next event loop turn,
 * and the rebuild throws the old row away and reads the providers afresh. User actions read the
 * current target first, then hand copies of what they need to static coroutines that hold the
 * strip only through a QPointer, because it can be destroyed while a dialog or menu is open. The
 * header actions share no pointer with the strip: the filter text reaches it through the filter
 * provider.
 */
#include "features/template_bin/ui/template_strip.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>

#include "features/slides/ui/canvas/slide_canvas_services_provider.h"
#include "features/library_sidebar/ui/name_dialogs.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "features/slides/state/slide_template_actions.h"
#include "features/template_bin/ui/template_tiles.h"
#include "features/library_sidebar/model/store_failures.h"
#include "shared/database/library_damage_state.h"
#include "ui/components/tivro_context_menu.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_search_field.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

// Turns a task that yields an id into one that yields nothing, the only kind write() accepts. The
// task is a by-value parameter, so it is moved into the coroutine's frame and lives until the
// await is over.
QCoro::Task<> discardId(QCoro::Task<QString> task) {
  const QString id = co_await std::move(task);
  (void)id;
}

}  // namespace

// The entries depend only on the arguments. With a target of no slides and nothing selected, both
// apply entries are disabled, while "Use for new slides" stays enabled because it needs no slide.
std::vector<TivroContextMenuEntry<TemplateAction>> templateMenuEntries(const Za4TemplateTarget& target, bool canChange) {
  using A = TivroContextMenuAction<TemplateAction>;
  const qsizetype n = target.slides.size();
  std::vector<TivroContextMenuEntry<TemplateAction>> entries{
      A{.value = TemplateAction::apply, .label = QStringLiteral("Apply to selected slide"),
        .enabled = target.selectedSlide().has_value()},
      A{.value = TemplateAction::applyAll, .label = applyToAllLabel(n), .enabled = n >= 1},
      A{.value = TemplateAction::useForNew, .label = QStringLiteral("Use for new slides in this presentation")},
      TivroContextMenuDivider{},
      A{.value = TemplateAction::edit, .label = QStringLiteral("Edit template…"), .icon = TivroIcons::edit},
      A{.value = TemplateAction::duplicate, .label = QStringLiteral("Duplicate"), .icon = TivroIcons::duplicate},
      A{.value = TemplateAction::rename, .label = QStringLiteral("Rename…")},
      TivroContextMenuDivider{},
      A{.value = TemplateAction::remove, .label = QStringLiteral("Delete…"), .icon = TivroIcons::trash,
        .tone = TivroContextMenuActionTone::danger},
  };
  // Over a library that can't be changed only opening the template is offered.
  if (!canChange) tivroDrawOffAllBut(entries, TemplateAction::edit);
  return entries;
}

// The id is taken by value because the coroutine goes on using its parameters after the caller has
// returned. The container is only a reference and has to outlive the call.
QCoro::Task<> editTemplate(ProviderContainer& container, QString templateId) {
  // Both providers are read before the first wait, and the shared pointer keeps the repository
  // alive while the deck loads.
  std::shared_ptr<SlidesRepository> repo = container.read(slidesRepositoryProvider);
  const EditSlideTemplate open = container.read(za4EditSlideTemplateProvider);
  auto reading = repo->getDeck(templateId);
  const std::optional<SlideDeck> deck = co_await std::move(reading);
  // No deck, or a deck without slides, ends quietly, and first() below relies on there being at
  // least one slide.
  if (!deck || deck->slides.isEmpty()) co_return;
  auto opening = open(templateId, deck->slides.first());
  co_await std::move(opening);
}

// The new deck is found again by the id that create() yields, so opening has to wait for creation.
// If creating throws, the await passes the exception on and nothing is opened.
QCoro::Task<> newTemplate(ProviderContainer& container) {
  std::shared_ptr<SlideTemplateActions> actions = container.read(slideTemplateActionsProvider);
  auto creating = actions->create(QStringLiteral("New template"));
  const QString id = co_await std::move(creating);
  auto editing = editTemplate(container, id);
  co_await std::move(editing);
}

// The thumbnails are made once here and shared with the tiles, so pictures already drawn survive a
// rebuild of the row.
Za4TemplateStrip::Za4TemplateStrip(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container), thumbnails_(std::make_shared<TemplateThumbnails>(container.read(slideCanvasServicesProvider))) {
  setObjectName(QStringLiteral("za4-template-strip"));
  auto* column = new QHBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  column->addWidget(scroll_);
  // The order matters: watchDecks() fills watchedIds_, and rebuild() walks that list. The other
  // way round the first row would have no template tiles.
  watchInputs();
  watchDecks();
  rebuild();
}

Za4TemplateStrip::~Za4TemplateStrip() = default;

void Za4TemplateStrip::watchInputs() {
  const auto later = [this](const auto&) { scheduleRebuild(); };
  subs_.push_back(container_.listen(za4TemplateTargetProvider, later));
  subs_.push_back(container_.listen(za4TemplateFilterProvider, later));
  // The id list is renewed before the rebuild is queued, so the rebuild sees the new ids and each
  // new deck already has a listener.
  subs_.push_back(container_.listen(slideTemplateIdsProvider, [this](const auto&) {
    watchDecks();
    scheduleRebuild();
  }));
}

// Keeps one listener per template deck and records the ids in the order the tiles follow.
void Za4TemplateStrip::watchDecks() {
  const QStringList ids = container_.read(slideTemplateIdsProvider);
  // The comparison includes order: going from [a, b] to [b, a] listens again and so also reorders
  // the tiles. An empty list passes this check, but then there is nothing to listen to.
  if (ids == watchedIds_ && !deckSubs_.empty()) return;
  watchedIds_ = ids;
  std::vector<ProviderSubscription> next;
  for (const QString& id : ids)
    next.push_back(container_.listen(slideTemplateDeckProvider(id), [this](const auto&) { scheduleRebuild(); }));
  // The old subscriptions are replaced only once the new ones exist, so a deck in both lists is
  // not without a listener in between.
  deckSubs_ = std::move(next);
}

// The shared way into the store for the strip's changes. The second argument is a verb phrase such
// as "rename the template", naming what was attempted.
void Za4TemplateStrip::write(QCoro::Task<> task, QString what) {
  runStoreWrite(container_, StoreFailureSource::templates, std::move(task), std::move(what));
}

// Merges changes that arrive in one turn: if three decks change together, the first queues a
// rebuild and the other two return at once. The timer is tied to the strip, so it does not fire
// after the strip is destroyed.
void Za4TemplateStrip::scheduleRebuild() {
  if (rebuildQueued_) return;
  rebuildQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    // A direct rebuildNow() in the meantime clears the flag, and the timer then has nothing left
    // to do.
    if (rebuildQueued_) rebuild();
  });
}

void Za4TemplateStrip::rebuildNow() { rebuild(); }

TemplateTile* Za4TemplateStrip::tile(const QString& templateId) const { return tiles_.value(templateId).data(); }

// Walks watchedIds_ rather than the hash because a QHash has no dependable order. Ids without a
// tile, filtered out or not loaded, give a null pointer and are skipped.
QList<QString> Za4TemplateStrip::shownTemplateIds() const {
  QList<QString> out;
  for (const QString& id : watchedIds_)
    if (tiles_.value(id)) out << id;
  return out;
}

// Replaces the whole row instead of updating tiles, so a tile pointer taken from tile() must not
// be kept across a turn.
void Za4TemplateStrip::rebuild() {
  rebuildQueued_ = false;
  // The old tiles live on until their deferred deletion, so their pointers would not become null
  // by themselves yet. Clearing them keeps tile() and saveTile() from handing out tiles of the old
  // row.
  tiles_.clear();
  save_.clear();
  hintShown_ = false;
  // The old row may hold the tile whose handler asked for this rebuild: it goes next turn.
  if (QWidget* old = scroll_->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  const std::optional<Za4TemplateTarget> target = container_.read(za4TemplateTargetProvider);
  // Without a target the scroll area stays empty, without even the save tile or the hint.
  if (!target) return;
  row_ = new Za4Widget;
  row_->setAutoFillBackground(false);
  auto* line = new QHBoxLayout(row_);
  line->setContentsMargins(10, 10, 10, 6);
  line->setSpacing(10);
  const QString filter = templateFilterText(container_.read(za4TemplateFilterProvider));
  const bool canApply = target->selectedSlide().has_value();
  int delivered = 0;
  for (const QString& id : watchedIds_) {
    const AsyncValue<std::optional<SlideDeck>> value = container_.read(slideTemplateDeckProvider(id));
    const std::optional<SlideDeck>* deck = value.value();
    // Two cases are skipped here: the provider has no value at the moment, or its value says that
    // there is no such deck.
    if (!deck || !*deck) continue;
    // Counted before the filter, so the hint depends on what is in the library: with four
    // templates and a filter that matches none, delivered is 4 and no hint appears.
    ++delivered;
    if (!templatePassesFilter((*deck)->name, filter)) continue;
    const SlideDeck d = **deck;
    TemplateTileInputs inputs{.deck = d, .inUse = target->templateId == d.id};
    // The handlers capture the id by value, since the loop's reference points into watchedIds_,
    // which may be replaced while the tile exists. Without a selected slide onApply stays empty,
    // which also dims the tile's Apply button.
    if (canApply) inputs.onApply = [this, id] { apply(id); };
    inputs.onEdit = [this, id] { editTemplate(container_, id); };
    inputs.onMenu = [this, id](QPoint at) { menu(id, at); };
    auto* tile = new TemplateTile(thumbnails_, std::move(inputs), row_);
    tiles_.insert(id, tile);
    line->addWidget(tile, 0, Qt::AlignTop);
  }
  std::function<void()> onSave;
  if (canApply) onSave = [this] { saveSlide(); };
  // The save tile is added whatever the filter says; an empty handler makes it show as disabled.
  save_ = new SaveSlideTile(std::move(onSave), row_);
  line->addWidget(save_, 0, Qt::AlignTop);
  if (delivered == 0) {
    auto* hint = new Za4TextView(QStringLiteral("No templates yet. Save a slide or make a new one"), Za4Type::callout,
                                 &Za4Colors::text3, row_);
    hint->setObjectName(QStringLiteral("za4-template-hint"));
    line->addWidget(hint, 0, Qt::AlignVCenter);
    hintShown_ = true;
  }
  line->addStretch(1);
  // The layout has to be in place before this call, as QScrollArea requires. From here the scroll
  // area owns the row until takeWidget() gives it back.
  scroll_->setWidget(row_);
  row_->setAutoFillBackground(false);  // the scroll area turns it on
}

// Reads the target at the moment of the click, not the one the tile was built with, so the slide
// selected now gets the template.
QCoro::Task<> Za4TemplateStrip::apply(QString templateId) {
  const std::optional<Za4TemplateTarget> target = container_.read(za4TemplateTargetProvider);
  if (!target) co_return;
  auto applying = runApply(this, *target, templateId);
  co_await std::move(applying);
}

// Takes the target as a value so that the menu can pass the one it was opened for. It finishes
// once the write is handed over and does not await its result.
QCoro::Task<> Za4TemplateStrip::runApply(QPointer<Za4TemplateStrip> self, Za4TemplateTarget target, QString templateId) {
  const std::optional<Slide> slide = target.selectedSlide();
  if (!self || !slide) co_return;
  std::shared_ptr<SlideTemplateActions> actions = self->container_.read(slideTemplateActionsProvider);
  std::shared_ptr<ServiceTransportController> transport = self->container_.read(serviceTransportControllerProvider);
  // The lambda captures nothing and gets all it needs as parameters. Parameters are copied into
  // the coroutine's frame, while captures would die with the temporary lambda at the end of this
  // statement, before the task has finished.
  self->write(
      [](std::shared_ptr<SlideTemplateActions> a, std::shared_ptr<ServiceTransportController> t, QString deckId,
         QString slideId, QString id) -> QCoro::Task<> {
        auto applying = a->applyToSlide(deckId, slideId, id);
        co_await std::move(applying);
        // The preview shows the new look.
        auto previewing = t->previewSelected();
        co_await std::move(previewing);
      }(actions, transport, target.deckId, slide->id, templateId),
      QStringLiteral("apply the template"));
  co_return;
}

// The slide is copied before the dialog opens, so choosing another slide meanwhile does not change
// which one is saved.
void Za4TemplateStrip::saveSlide() {
  const std::optional<Za4TemplateTarget> target = container_.read(za4TemplateTargetProvider);
  if (!target) return;
  if (const std::optional<Slide> slide = target->selectedSlide()) runSave(this, *slide);
}

QCoro::Task<> Za4TemplateStrip::runSave(QPointer<Za4TemplateStrip> self, Slide slide) {
  auto asking = showZa4NameDialog(self, QStringLiteral("Save as a template"),
                                  QStringLiteral("Its background and text box looks become a template."),
                                  slide.name + QStringLiteral(" template"), QStringLiteral("Save"));
  const std::optional<QString> name = co_await std::move(asking);
  // Stops when the strip is gone, the dialog was cancelled or the name is blank. A name of three
  // spaces saves nothing, and " Hymn " is saved as "Hymn".
  if (!self || !name || name->trimmed().isEmpty()) co_return;
  std::shared_ptr<SlideTemplateActions> actions = self->container_.read(slideTemplateActionsProvider);
  self->write(discardId(actions->create(name->trimmed(), slide)), QStringLiteral("save the slide as a template"));
}

// Opens no menu unless there is a target and the deck is loaded, because runMenu() works on copies
// of both.
void Za4TemplateStrip::menu(const QString& templateId, QPoint globalPosition) {
  const std::optional<Za4TemplateTarget> target = container_.read(za4TemplateTargetProvider);
  if (!target) return;
  const AsyncValue<std::optional<SlideDeck>> value = container_.read(slideTemplateDeckProvider(templateId));
  const std::optional<SlideDeck>* deck = value.value();
  if (!deck || !*deck) return;
  runMenu(this, **deck, *target, globalPosition);
}

QCoro::Task<> Za4TemplateStrip::runMenu(QPointer<Za4TemplateStrip> self, SlideDeck deck, Za4TemplateTarget target,
                                        QPoint at) {
  // The entries are built once, from the library's state at this moment; a reported damage leaves
  // only "Edit template…" enabled.
  auto choosing = showTivroContextMenu<TemplateAction>(
      self, at, templateMenuEntries(target, !self->container_.read(libraryDamageProvider)));
  const std::optional<TemplateAction> choice = co_await std::move(choosing);
  // Only while the strip is still on screen.
  if (!self || !choice || !self->isVisible()) co_return;
  self->chooseAction(deck, target, *choice);
}

// Apply, rename and delete have coroutines of their own that call write() when they are ready; the
// other choices are written straight from here.
void Za4TemplateStrip::chooseAction(const SlideDeck& deck, const Za4TemplateTarget& target, TemplateAction action) {
  std::shared_ptr<SlideTemplateActions> actions = container_.read(slideTemplateActionsProvider);
  switch (action) {
    case TemplateAction::apply: runApply(this, target, deck.id); return;
    case TemplateAction::applyAll:
      // The menu already disables this entry for a deck without slides; the check covers direct
      // callers of this public method.
      if (!target.slides.isEmpty())
        write(actions->applyToAll(target.deckId, deck.id), QStringLiteral("apply the template to every slide"));
      return;
    case TemplateAction::useForNew:
      write(actions->useForNewSlides(target.deckId, deck.id), QStringLiteral("use the template for new slides"));
      return;
    case TemplateAction::edit: write(editTemplate(container_, deck.id), QStringLiteral("open the template")); return;
    case TemplateAction::duplicate:
      write(discardId(actions->duplicate(deck.id)), QStringLiteral("duplicate the template"));
      return;
    case TemplateAction::rename: runRename(this, deck); return;
    case TemplateAction::remove: runDelete(this, deck); return;
  }
}

// The deck is a copy, so its id and name stay valid while the dialog is open even if the row is
// rebuilt behind it.
QCoro::Task<> Za4TemplateStrip::runRename(QPointer<Za4TemplateStrip> self, SlideDeck deck) {
  auto asking = showZa4NameDialog(self, QStringLiteral("Rename template"), QStringLiteral("The name shows in the Templates tab."),
                                  deck.name, QStringLiteral("Rename"));
  const std::optional<QString> name = co_await std::move(asking);
  if (!self || !name) co_return;
  std::shared_ptr<SlideTemplateActions> actions = self->container_.read(slideTemplateActionsProvider);
  self->write(actions->rename(deck.id, *name), QStringLiteral("rename the template"));
}

// Nothing is read or written until the user confirms, and the strip is checked again after the
// wait because it may have closed with the dialog still open.
QCoro::Task<> Za4TemplateStrip::runDelete(QPointer<Za4TemplateStrip> self, SlideDeck deck) {
  auto asking = showZa4Confirm(self, QStringLiteral("Delete “") + deck.name + QStringLiteral("”?"),
                               QStringLiteral("Slides that use it keep their look, but stop following it."),
                               QStringLiteral("Delete"), true);
  const bool confirmed = co_await std::move(asking);
  if (!self || !confirmed) co_return;
  std::shared_ptr<SlideTemplateActions> actions = self->container_.read(slideTemplateActionsProvider);
  self->write(actions->deleteTemplate(deck.id), QStringLiteral("delete the template"));
}

// Header actions

Za4TemplateBinActions::Za4TemplateBinActions(ProviderContainer& container, double width, bool compact, QWidget* parent)
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-template-bin-actions"));
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  if (width >= 32) {
    // The field starts with the filter now in force, so rebuilding the header does not lose what
    // the user typed.
    auto* field = new Za4SearchField(QStringLiteral("Filter templates"), container_.read(za4TemplateFilterProvider), this);
    field->setObjectName(QStringLiteral("za4-template-filter"));
    field->setFixedWidth(int(width));
    // Setting the provider's state is all it takes: the strip listens to it and queues its own
    // rebuild.
    field->setOnChanged([this](const QString& text) { container_.read(za4TemplateFilterProvider.controller()).setState(text); });
    line->addWidget(field);
  } else {
    line->addSpacing(int(width));
  }
  // One handler serves both forms of the button, which also share an object name, so a lookup by
  // name works whether or not the header is compact.
  const auto create = [this] {
    runStoreWrite(container_, StoreFailureSource::templates, newTemplate(container_),
                  QStringLiteral("make a new template"));
  };
  if (compact) {
    auto* button = new Za4IconButton(TivroIcons::plus, QStringLiteral("New template"), Za4ControlSize::small, this);
    button->setObjectName(QStringLiteral("za4-template-new"));
    button->setOnTap(create);
    line->addWidget(button);
  } else {
    auto* button = new Za4Button(QStringLiteral("New template"), Za4ButtonKind::gray, Za4ControlSize::small, this);
    button->setObjectName(QStringLiteral("za4-template-new"));
    button->setIcon(TivroIcons::plus);
    button->setOnTap(create);
    line->addWidget(button);
  }
}

}  // namespace tivro

#include "moc_template_strip.cpp"
