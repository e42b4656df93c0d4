/*
 * Gives the sidebar tests a running set of providers and short helpers to drive them. SetUp opens
 * the database and start() builds the container over it; focus() and open() then change the
 * workflow state, and dataOf() waits for a provider that depends on it. The container must be
 * started before the other helpers are used, since they all read through it.
 */
#pragma once
// A container over a real database file in a fresh folder, with an in-memory settings store.
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/shell_state/sidebar/sidebar_collection_data.h"
#include "support/task_wait.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tivro::test {

class SidebarDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = TivroDatabase::openAtPath(dir_.filePath(QStringLiteral("tivro.db")), [] {});
    start(db_);
  }
  // Can be called again to change the database, even to null. The old container is released before
  // the new one is built, while the settings in store_ carry over.
  void start(std::shared_ptr<TivroDatabase> db) {
    container_.reset();
    container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
        appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(store_)),
        appDatabaseProvider.overrideWithValue(db)});
  }
  std::shared_ptr<SqlContentRepository> repo() { return container_->read(sqlContentRepositoryProvider); }
  ServiceWorkflowController& workflow() { return container_->read(serviceWorkflowProvider.controller()); }
  void focus(WorkflowCollectionKind kind, const QString& id) { workflow().focusCollection({.id = id, .kind = kind}); }
  void open(const QString& presentationId, std::optional<QString> entryId = {}) {
    workflow().openPresentation(std::nullopt, std::move(entryId),
                                PresentationRef{.id = presentationId, .deckId = presentationId,
                                                .kind = PresentationKind::presentation});
  }
  // Keeps the holder watched and waits for its first data.
  template <class P>
  auto dataOf(const P& provider) {
    // The subscription is stored so that the provider stays watched after this call. If no data
    // arrives in time, the test is marked as failed and an empty value is returned, so callers
    // should check sizes before indexing.
    subs_.push_back(container_->listen(provider, [](const auto&) {}));
    EXPECT_TRUE(waitUntil([&] { return container_->read(provider).hasValue(); }));
    return container_->read(provider).valueOr({});
  }
  QList<QString> titles(const QList<TivroSidebarUpcomingItemData>& items) {
    QList<QString> out;
    for (const auto& item : items) out << item.title;
    return out;
  }

  // Declared first and therefore destroyed last, after the database whose file it holds.
  QTemporaryDir dir_;
  std::shared_ptr<TivroDatabase> db_;
  std::shared_ptr<InMemorySettingsStore> store_ = std::make_shared<InMemorySettingsStore>();
  std::unique_ptr<ProviderContainer> container_;
  std::vector<ProviderSubscription> subs_;
};

}  // namespace tivro::test
