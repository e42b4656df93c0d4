/*
 * Opens a new database file in a temporary folder and builds a provider container around it, so
 * tests drive the controllers and repositories against real SQL. Construction returns once the
 * workspace scope is ready and the app layout has loaded, and teardown waits for the database to
 * close. Helpers reach stored content through the repository or by raw SQL on the same database,
 * which lets a test plant text of its own choosing in a row and read back exactly what is there.
 */
#pragma once
// A main-window container over a real database file in a fresh folder.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "features/content/state/content_providers.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/shell/builtin_commands.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "features/slides/state/slides_providers.h"
#include "shared/database/app_database_provider.h"
#include "state/app_layout/app_layout_controller.h"
#include "state/settings/app_settings_store.h"
#include "support/task_wait.h"
#include "support/test_support.h"

namespace tivro::test {

// A clipboard holding `text`, counting its reads.
class FakeClipboard final : public ClipboardTextReader {
 public:
  std::optional<QString> text;
  int reads = 0;
  QCoro::Task<std::optional<QString>> readPlainText() override {
    ++reads;
    // Copied into a local so `text` stays set and a second read gives the same answer.
    std::optional<QString> copy = text;
    co_return copy;
  }
};

class ShellActionsFixture : public ::testing::Test {
 protected:
  // The folder must exist before the file is opened, and the database before the container is
  // built, so the initialisers rely on the order in which the members are declared.
  explicit ShellActionsFixture(std::vector<Override> extra = {})
      : db_(TivroDatabase::openAtPath(dir_.filePath(QStringLiteral("tivro.db")), [] {})),
        container_(overridesWith(db_, std::move(extra))) {
    // Without this wait and the next one, a test could act before the workspace scope and the
    // layout are in place.
    EXPECT_TRUE(waitUntil([&] { return container_.read(currentWorkspaceScopeProvider).isReady; }));
    await(container_.read(appLayoutProvider.controller()).loaded());
  }

  // Lets the statements still queued run before the worker stops, so none outlives the test.
  ~ShellActionsFixture() override { await(db_->close()); }

  // Static because it runs in the initialiser list, before `container_` exists. One database
  // object backs both the database provider and the settings store, so settings go to the same
  // file.
  static std::vector<Override> overridesWith(const std::shared_ptr<TivroDatabase>& db, std::vector<Override> extra) {
    extra.push_back(builtInCommandsOverride());
    extra.push_back(appDatabaseProvider.overrideWithValue(db));
    extra.push_back(appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(db)));
    return extra;
  }
  TivroShellActions& actions() { return *container_.read(tivroShellActionsProvider); }
  ServiceWorkflowState workflow() { return container_.read(serviceWorkflowProvider); }
  std::shared_ptr<SqlContentRepository> content() { return container_.read(sqlContentRepositoryProvider); }
  ContentPresentation createPresentation(const QString& title, std::optional<QString> libraryId = std::nullopt,
                                         PresentationType type = PresentationType::presentation) {
    return await(content()->createPresentation({.title = title, .libraryId = libraryId, .type = type}));
  }

  // The presentation's song text as its row holds it.
  std::optional<QString> storedSongText(const QString& presentationId) {
    const SqlResult rows = await(db_->select(QStringLiteral("SELECT song_json FROM presentations WHERE id = ?1"), {presentationId}));
    // A missing row and a NULL column both give nullopt.
    if (rows.isEmpty() || rows.value(0, 0).isNull()) return std::nullopt;
    return rows.value(0, 0).toString();
  }
  // Replaces the presentation's song text in its row, as a damaged file would hold it.
  void storeSongText(const QString& presentationId, const std::optional<QString>& text) {
    await(db_->execute(QStringLiteral("UPDATE presentations SET song_json = ?1 WHERE id = ?2"),
                       {text ? SqlValue(*text) : SqlValue(), presentationId}));
  }

  // A deck of `count` one-text slides, stored, and a presentation showing it opened.
  SlideDeck openDeck(int count) {
    // The presentation is created first because the deck takes its id from it. Slides are numbered
    // from 1, so `openDeck(2)` gives "s1" and "s2", which tests name directly.
    const ContentPresentation presentation = createPresentation(QStringLiteral("Welcome"));
    SlideDeck deck = SlideDeck::create(presentation.deckId, presentation.title);
    for (int i = 0; i < count; ++i) {
      Slide slide = Slide::create(QStringLiteral("Item"), i);
      slide.id = QStringLiteral("s%1").arg(i + 1);
      deck.slides.push_back(slide);
    }
    await(container_.read(slidesRepositoryProvider)->upsertDeck(deck));
    container_.read(serviceWorkflowProvider.controller())
        .openPresentation(std::nullopt, std::nullopt,
                          {.id = presentation.id, .deckId = deck.id, .title = presentation.title,
                           .kind = PresentationKind::presentation, .transition = presentation.transition});
    return deck;
  }

  // Keep this order: members are destroyed in reverse, so the container goes before its database
  // handle and the folder goes last.
  QTemporaryDir dir_;
  std::shared_ptr<TivroDatabase> db_;
  ProviderContainer container_;
};

}  // namespace tivro::test
