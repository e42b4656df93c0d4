/*
 * Binds the scripture sidebar to the app state. Changes in the watched providers do not carry
 * their values along: they queue one build, which reads the current state afresh and hands the
 * sidebar a complete set of parameters. The callbacks in those parameters write to the lookup
 * controller, whose change then leads to the next build. The container is held by reference and
 * must outlive this widget.
 */
#include "features/scripture/ui/tivro_scripture_sidebar.h"

#include "features/account/state/pending_translations.h"
#include "features/scripture/actions/scripture_action_controller.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "platform/async/deferred.h"
#include "state/settings/settings_section.h"
#include "ui/za4/za4_theme.h"

#include <QVBoxLayout>

namespace tivro {

TivroScriptureSidebar::TivroScriptureSidebar(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), lists_(container, [this] { queueBuild(); }) {
  setObjectName(QStringLiteral("tivro-scripture-sidebar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  sidebar_ = new Za4ScriptureSidebar;
  column->addWidget(new Za4Scope(sidebar_, this));
  const auto later = [this](const auto&) { queueBuild(); };
  watches_.push_back(container_.listen(scriptureLookupProvider, later));
  watches_.push_back(container_.listen(scriptureResolvedPassageProvider, later));
  watches_.push_back(container_.listen(scriptureTranslationInventoryProvider, later));
  watches_.push_back(container_.listen(effectiveScriptureDefaultVersionProvider, later));
  watches_.push_back(container_.listen(scriptureRecentsProvider, later));
  watches_.push_back(container_.listen(pendingTranslationsProvider, later));
  // The first build runs directly, so the sidebar has its parameters before the constructor
  // returns.
  build();
}

// Ends the subscriptions while the members that their callbacks use still exist.
TivroScriptureSidebar::~TivroScriptureSidebar() { watches_.clear(); }

void TivroScriptureSidebar::queueBuild() {
  // Several changes before the deferred call runs share one build: picking a version may change
  // the lookup, the passage and the book list, yet the sidebar is filled once.
  if (buildQueued_) return;
  buildQueued_ = true;
  deferCall(this, [this] { build(); });
}

void TivroScriptureSidebar::build() {
  // Cleared before anything is read, so a change reported during this build queues another one
  // instead of being lost.
  buildQueued_ = false;
  const ScriptureLookupState lookup = container_.read(scriptureLookupProvider);
  // This also moves the list subscriptions to the current selection, so it has to run in each
  // build.
  const ScriptureLookupLists lists = lists_.update(lookup);
  const QStringList& bookList = lists.books;
  const QStringList& versions = lists.visibleVersions;
  const AsyncValue<ScriptureTranslationInventory> inventory = container_.read(scriptureTranslationInventoryProvider);
  const AsyncValue<ScriptureResolveResult> resolved = container_.read(scriptureResolvedPassageProvider);

  ProviderContainer* c = &container_;
  // The controller is looked up when a pick happens, not kept from the time of the build.
  const auto lookupController = [c]() -> ScriptureLookupController& { return c->read(scriptureLookupProvider.controller()); };
  const auto clearFeedback = [c] { c->read(scriptureActionControllerProvider.controller()).clearFeedback(); };
  Za4ScriptureSidebarParams p;
  p.bibles = za4BibleRows(versions, container_.read(pendingTranslationsProvider), translationNames(inventory.value()),
                          lookup.selectedVersion);
  p.recents = container_.read(scriptureRecentsProvider);
  if (const ScriptureResolveResult* result = resolved.value(); result && result->passage())
    p.activeReferenceLabel = result->passage()->displayReferenceLabel();
  p.books = bookList;
  p.selectedBook = lookup.selectedBook;
  p.chapters = lists.chapters;
  p.selectedChapter = lookup.selectedChapter;
  // Until the inventory has arrived, the visible versions are counted instead: three versions and
  // no inventory give 3.
  p.offlineCount = inventory.value() ? int(inventory.value()->visibleInstalls.size()) : int(versions.size());
  p.onSelectVersion = [lookupController, clearFeedback](const QString& version) {
    clearFeedback();
    lookupController().setVersion(version);
  };
  // bookList refers to a local of this build, but capturing it by value copies the list, so the
  // callback can use it after build() has returned.
  p.onSelectRecent = [lookupController, clearFeedback, bookList](const QString& label) {
    clearFeedback();
    lookupController().updateReferenceInput(label, bookList);
  };
  p.onSelectBook = [lookupController, clearFeedback](const QString& book) {
    clearFeedback();
    lookupController().setBook(book);
  };
  p.onSelectChapter = [lookupController, clearFeedback](qint64 chapter) {
    clearFeedback();
    lookupController().setChapter(chapter);
  };
  const std::shared_ptr<TivroShellActions> shell = container_.read(tivroShellActionsProvider);
  p.onAddBible = [c, shell] {
    // The section is chosen before the settings open, and it is set even when there is no shell to
    // open them.
    c->read(settingsSectionProvider.controller()).setState(SettingsSection::scripture);
    if (shell) shell->openSettings();
  };
  sidebar_->setParams(std::move(p));
  queueLookupSync(this, container_.read(scriptureLookupProvider.controller()), lists,
                  container_.read(effectiveScriptureDefaultVersionProvider), lookup.selectedBook, lookup.selectedChapter);
}

}  // namespace tivro

#include "moc_tivro_scripture_sidebar.cpp"
