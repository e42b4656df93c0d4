// Deleting a church library on a real database file and real media files: the guards, what goes,
// what stays, and the rollback when the database fails half-way.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "features/backup/state/backup_engine.h"
#include "features/backup/state/restore_controller.h"
#include "features/library_deletion/library_deletion.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/media/services/media_storage.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "platform/async/errors.h"
#include "platform/state/provider_container.h"
#include "shared/database/app_database_provider.h"
#include "support/task_wait.h"
#include "support/test_support.h"

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

// A backup that has finished with the libraries it is told about, and never runs.
class CurrentBackup : public BackupEngine {
 public:
  // Marks a library as fully backed up by giving the synced snapshot and the known head the same
  // id. mid(7) drops the seven characters of "church.", so "church.a.b" yields the organization
  // "a.b"; an id with another prefix would be cut wrongly.
  void current(const QString& workspaceId) {
    BackupEngineState s = state();
    s.libraries.insert(workspaceId, BackupLibrarySync{.organizationId = workspaceId.mid(7),
                                                      .lastSyncedSnapshotId = u"snap"_s,
                                                      .lastKnownHeadId = u"snap"_s});
    // s is a changed copy of the state, so entries set for other libraries stay and readers see
    // the new one only from here.
    setState(s);
  }
};

// The workspace id is always "church." plus the organization, the form that CurrentBackup::current
// takes apart again.
LibraryRecord church(const QString& org) { return {u"church."_s + org, LibraryKind::church, org, u"Church "_s + org, 5}; }

class LibraryDeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = TivroDatabase::openAtPath(dir.filePath(u"tivro.db"_s), [] {});
    storage = std::make_shared<MediaStorageService>(data.path());
    // The registry is written before the container exists, so the registry provider finds these
    // rows on its first load. The ids "church.a" and "church.a.b" are chosen because one is a
    // prefix of the other: a removal that matched by prefix alone would take both.
    const LibraryRegistryStore registry(db);
    await(registry.upsert(church(u"a"_s)));
    await(registry.upsert(church(u"a.b"_s)));
    await(registry.setActive(u"church.a"_s));
    // The same database object serves as the database and as the settings store, so what the
    // providers write can be read back with getRawAppSetting. The capture copies the shared
    // pointer, which lets a test change the backup state through `backup` after the container has
    // been built.
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        appDatabaseProvider.overrideWithValue(db),
        appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(db)),
        mediaStorageServiceProvider.overrideWithValue(storage),
        backupEngineProvider.overrideWith([b = backup](Ref&) -> std::shared_ptr<BackupEngine> { return b; }),
        restoreControllerProvider.overrideWithValue(std::shared_ptr<RestoreController>())});
    // The registry loads asynchronously; a test that began sooner would find no libraries and no
    // active one.
    ASSERT_TRUE(waitUntil([&] { return !container->read(libraryRegistryProvider).load.isLoading(); }));
  }
  void TearDown() override {
    // The container goes first and the pending events run afterwards, while the database and both
    // temporary folders still exist.
    container.reset();
    drainEvents();
  }

  // A managed file and a media row naming it in each of the workspaces.
  QString mediaIn(const QStringList& workspaces, const QString& name) {
    const QString folder = QDir(data.path()).filePath(u"media/images"_s);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    // A real image is written because the tests check the file on disk after the deletion, not
    // just its row.
    QImage(4, 4, QImage::Format_RGB32).save(path, "PNG");
    for (const QString& ws : workspaces) {
      MediaItemsCompanion row;
      // The key joins workspace and name, so one file can have a row in several workspaces:
      // "church.ashared.png" and "org.defaultshared.png" both name the same path.
      row.mediaKey = ws + name;
      row.workspaceId = ws;
      row.mediaType = u"image"_s;
      row.filePath = path;
      row.displayName = name;
      row.metadataText = name;
      row.createdAt = 1;
      row.updatedAt = 1;
      await(db->insert(db->mediaItems(), row));
    }
    return path;
  }
  // Gives church.a a deck, a presentation and a setting, and gives church.a.b a setting whose key
  // also starts with "workspace.church.a.", so a careless prefix match on settings would be
  // noticed.
  void seedChurchA() {
    await(db->insert(db->slideDecks(), SlideDecksCompanion::insert(u"p"_s, u"Song"_s, 1, {.workspaceId = u"church.a"_s})));
    await(db->insert(db->presentations(), PresentationsCompanion::insert(u"p"_s, u"p"_s, u"Song"_s, u"song"_s, 1, 1,
                                                                        {.workspaceId = u"church.a"_s})));
    await(db->setRawAppSetting(u"workspace.church.a.presentation.settings"_s, u"{}"_s));
    await(db->setRawAppSetting(u"workspace.church.a.b.presentation.settings"_s, u"{}"_s));
  }
  QStringList registered() {
    QStringList ids;
    for (const LibraryRecord& r : container->read(libraryRegistryProvider).libraries) ids << r.workspaceId;
    return ids;
  }
  // Reads the first column of the first row, which suits the COUNT(*) queries used here.
  qint64 scalar(const QString& sql) { return await(db->select(sql)).value(0, 0).integer(); }
  // Waits for the deletion to end; a refusal or a database error comes out of this call as an
  // exception.
  void remove(const QString& id) { await(container->read(libraryDeletionProvider)(id)); }
  // Empty when the deletion went through. Only LibraryDeletionRefused is turned into a value;
  // other exceptions, such as the ArgumentError for the computer library, pass on to the caller.
  std::optional<LibraryDeletionRefusal> refusalOf(const QString& id) {
    try {
      remove(id);
    } catch (const LibraryDeletionRefused& e) {
      return e.refusal();
    }
    return std::nullopt;
  }

  // Members are destroyed in reverse order, so the folders declared first are removed last, after
  // the objects that use files in them.
  QTemporaryDir dir, data;
  std::shared_ptr<TivroDatabase> db;
  std::shared_ptr<MediaStorageService> storage;
  std::shared_ptr<CurrentBackup> backup = std::make_shared<CurrentBackup>();
  std::unique_ptr<ProviderContainer> container;
};

}  // namespace

// Two media files tell the cases apart: own.png has a row in church.a alone, while shared.png also
// has one in org.default and must outlive the library.
TEST_F(LibraryDeletionTest, TheActiveChurchLibraryGoesWithItsOwnFilesOnceItsBackupIsCurrent) {
  seedChurchA();
  const QString own = mediaIn({u"church.a"_s}, u"own.png"_s);
  const QString shared = mediaIn({u"church.a"_s, u"org.default"_s}, u"shared.png"_s);
  backup->current(u"church.a"_s);
  EXPECT_TRUE(container->read(libraryDeletionAllowedProvider(u"church.a"_s)));

  remove(u"church.a"_s);
  // The active library falls back to the computer library both in the running state and in the
  // stored setting, so a restart would not look for the deleted one.
  EXPECT_EQ(container->read(libraryRegistryProvider).activeWorkspaceId, u"org.default"_s);
  EXPECT_EQ(await(db->getRawAppSetting(u"libraries.active"_s)), u"org.default"_s);
  EXPECT_EQ(registered(), (QStringList{u"org.default"_s, u"church.a.b"_s}));
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM presentations WHERE workspace_id = 'church.a'"_s), 0);
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM media_items WHERE workspace_id = 'church.a'"_s), 0);
  EXPECT_FALSE(QFileInfo::exists(own));
  EXPECT_TRUE(QFileInfo::exists(shared)) << "the computer library still uses it";
  // The library whose id continues this one's keeps its settings.
  EXPECT_EQ(await(db->getRawAppSetting(u"workspace.church.a.presentation.settings"_s)), std::nullopt);
  EXPECT_EQ(await(db->getRawAppSetting(u"workspace.church.a.b.presentation.settings"_s)), u"{}"_s);
  EXPECT_FALSE(backup->state().libraries.contains(u"church.a"_s)) << "the backup forgot it";
}

// Only church.a.b has a current backup here. church.a has none, which shows that the guard looks
// at the library being deleted and not at the active one.
TEST_F(LibraryDeletionTest, AnotherLibraryGoesWithoutChangingTheActiveOne) {
  backup->current(u"church.a.b"_s);
  remove(u"church.a.b"_s);
  EXPECT_EQ(container->read(libraryRegistryProvider).activeWorkspaceId, u"church.a"_s);
  EXPECT_EQ(registered(), (QStringList{u"org.default"_s, u"church.a"_s}));
}

// Takes the guards one at a time, each with the earlier ones satisfied, and checks at the end that
// none of the refused calls left a trace.
TEST_F(LibraryDeletionTest, GuardsRefuseBeforeAnythingChanges) {
  seedChurchA();
  try {
    // The computer library is turned down with an ArgumentError rather than a
    // LibraryDeletionRefused, so refusalOf cannot be used. ADD_FAILURE is reached only if the call
    // returns normally.
    remove(u"org.default"_s);
    ADD_FAILURE();
  } catch (const ArgumentError& e) {
    EXPECT_EQ(e.name(), u"workspaceId"_s);
    EXPECT_EQ(e.message(), u"The computer library cannot be deleted"_s);
  }
  // The backup state has no entry for church.a yet, and a missing entry counts as not up to date.
  EXPECT_EQ(refusalOf(u"church.a"_s), LibraryDeletionRefusal::backupNotUpToDate);

  // With the backup current, the next refusal can only come from what is on air.
  backup->current(u"church.a"_s);
  PresentationFrame frame;
  frame.slideId = u"s"_s;
  auto& runtime = container->read(presentationRuntimeProvider.controller());
  // A slide is staged in the preview first and then taken live; the assertion below makes sure
  // this really put something on air before the refusal is tested.
  runtime.stagePreview(frame, u"s"_s);
  runtime.goLive({});
  ASSERT_TRUE(container->read(anythingOnAirProvider));
  EXPECT_EQ(refusalOf(u"church.a"_s), LibraryDeletionRefusal::onAir);

  // Still the active library, all three registry entries (org.default, church.a and church.a.b)
  // and the seeded presentation.
  EXPECT_EQ(container->read(libraryRegistryProvider).activeWorkspaceId, u"church.a"_s);
  EXPECT_EQ(registered().size(), 3);
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM presentations WHERE workspace_id = 'church.a'"_s), 1);
  EXPECT_EQ(QString::fromUtf8(LibraryDeletionRefused(LibraryDeletionRefusal::onAir).what()),
            u"LibraryDeletionRefused(LibraryDeletionRefusal.onAir)"_s);
}

TEST_F(LibraryDeletionTest, ADatabaseFailureRollsTheRemovalBackAndKeepsTheFiles) {
  seedChurchA();
  const QString own = mediaIn({u"church.a"_s}, u"own.png"_s);
  // Without a current backup the guard would refuse first, and the failing write would never be
  // reached.
  backup->current(u"church.a"_s);
  // The registry write at the end of the transaction fails.
  await(db->execute(u"CREATE TRIGGER refuse BEFORE UPDATE ON app_settings WHEN NEW.key = 'libraries.registry' "
                    u"BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s));
  // Any exception will do: what matters is the state left behind, not the type of the error.
  EXPECT_ANY_THROW(remove(u"church.a"_s));
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM presentations WHERE workspace_id = 'church.a'"_s), 1);
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM media_items WHERE workspace_id = 'church.a'"_s), 1);
  EXPECT_EQ(await(db->getRawAppSetting(u"workspace.church.a.presentation.settings"_s)), u"{}"_s);
  EXPECT_EQ(registered().size(), 3);
  // The media row is back after the rollback, so the file it names must still be there; a file
  // cannot be rolled back, so it may go only once the database work has succeeded.
  EXPECT_TRUE(QFileInfo::exists(own));
  // The backup may forget a library only after its removal has succeeded.
  EXPECT_TRUE(backup->state().libraries.contains(u"church.a"_s));
}
