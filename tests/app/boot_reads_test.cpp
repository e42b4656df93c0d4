// What the start reads for the shell's first build, on a library from before workspaces.
#include "features/backup/state/backup_engine.h"
#include "features/shell_state/sidebar/sidebar_collection_data.h"
#include "start_in_folder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivro;
using namespace tivro::test;

// A library from before workspaces: the start claims its older rows for this computer, and the
// sidebar's lists, read during the start, show them.
TEST(BootReads, TheSidebarsListsShowTheOlderRowsTheStartClaimed) {
  QTemporaryDir data;
  {
    Start first = startIn(data.path());
    ASSERT_TRUE(first.result) << first.error.toStdString();
    awaitTask(first.db()->execute(QStringLiteral(
        "INSERT INTO libraries (id, name, workspace_id, sort_order, created_at, updated_at) "
        "VALUES ('older', 'Older hymns', NULL, 5, 1, 1)")));
    first.end();
  }
  Start again = startIn(data.path());
  ASSERT_TRUE(again.result) << again.error.toStdString();
  ProviderContainer& container = *again.result->container;
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    return !container.read(workspaceDataMigrationProvider).isLoading() && container.read(tivroLibrariesProvider).hasValue();
  }));
  QStringList names;
  for (const ContentLibrary& library : container.read(tivroLibrariesProvider).valueOr({})) names << library.name;
  EXPECT_TRUE(names.contains(QStringLiteral("Older hymns"))) << names.join(", ").toStdString();
  again.end();
}
