/*
 * Builds ProPresenter source files in a temporary folder and runs the real scanner and import
 * writer on them against a real database. The free functions produce the bytes of pictures, songs
 * and playlists; a test puts them below show(), turns them into a scan with scanShow() and passes
 * that to write(), whose result carries the media jobs for a later copy. SetUp must have finished
 * before any of this, since the repositories need the open database and the workspace id.
 * Repositories and media services are made anew on each call but share one database and one
 * storage service.
 */
#pragma once
// A real database and data folder in temporary folders, a private temporary folder to see
// what an import leaves behind, and generated ProPresenter shows: .pro files encoded from our
// own messages, small pictures and videos, playlist documents and bundles.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "features/account/state/current_workspace_scope.h"
#include "features/content/state/content_providers.h"
#include "features/media/services/media_storage.h"
#include "features/media_library/services/media_import_service.h"
#include "features/propresenter_import/services/pp_import_writer.h"
#include "features/slides/data/sql_slides_repository.h"
#include "features/songs/models/section_presets.h"
#include "propresenter/pp7_fixture.h"
#include "shared/database/app_database_provider.h"
#include "state/settings/app_settings_store.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "support/zip_fixture.h"
#include "tivro_propresenter/src/source/pp_source_scanner.h"

namespace tivro::test {

inline void ppPut(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  writeFile(path, bytes);
}

// Size and colour are parameters so that a test can make pictures with different bytes. The buffer
// writes straight into bytes and must be open before save is called.
inline QByteArray ppPng(int size = 4, Qt::GlobalColor color = Qt::red) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A song of `sections` groups, one slide each; `media` (a show-relative path below Media, or a
// file URL) is the first slide's background when given.
inline QByteArray ppSong(const std::string& id, const std::string& name, std::initializer_list<std::string> sections,
                         const std::string& media = {}) {
  using namespace pp7;
  rv::data::Presentation p = presentation(id, name);
  int n = 0;
  for (const std::string& section : sections) {
    // Ids follow from the song's id and the slide's position: id-a gives cues id-a-c0 and id-a-c1,
    // groups id-a-g0 and id-a-g1, and the arrangement id-a-arr. Tests refer to these by hand, so
    // changing the pattern breaks them.
    const std::string cueId = id + "-c" + std::to_string(n);
    rv::data::Cue& cue = addCue(p, cueId);
    addText(cue, name + " " + section);
    if (n == 0 && !media.empty()) {
      // rfind with position 0 only tests the start of the string. A file URL is passed on as it
      // is; other values become a relative path, so loop.png turns into Media/loop.png.
      if (media.rfind("file:", 0) == 0) addMedia(cue, media);
      else addMedia(cue, "", false, Layer::background, 10, "Media/" + media);
    }
    addGroup(p, id + "-g" + std::to_string(n), section, {cueId});
    ++n;
  }
  rv::data::Presentation::Arrangement& arrangement = *p.add_arrangements();
  arrangement.mutable_uuid()->set_string(id + "-arr");
  arrangement.set_name("Normal");
  // The arrangement plays each group once, in the order of sections.
  for (int i = 0; i < n; ++i) arrangement.add_groupidentifiers()->set_string(id + "-g" + std::to_string(i));
  return encode(p);
}

struct PpPlaylistEntryFixture {
  std::string name;
  std::string presentationPath;  // file URL of the .pro; empty: a header
  std::string arrangement;       // uuid; may be empty
};

inline QByteArray ppPlaylistDocument(const std::string& id, const std::string& name, const std::vector<PpPlaylistEntryFixture>& items) {
  using namespace pp7;
  rv::data::PlaylistDocument doc;
  doc.set_type(rv::data::PlaylistDocument::TYPE_PRESENTATION);
  rv::data::Playlist& root = *doc.mutable_rootnode();
  root.set_type(rv::data::Playlist::TYPE_ROOT);
  rv::data::Playlist& playlist = *root.mutable_playlists()->add_playlists();
  playlist.set_type(rv::data::Playlist::TYPE_PLAYLIST);
  playlist.set_name(name);
  playlist.mutable_uuid()->set_string(id);
  auto* list = playlist.mutable_items();
  for (const PpPlaylistEntryFixture& entry : items) {
    auto* item = list->add_items();
    item->set_name(entry.name);
    if (entry.presentationPath.empty()) {
      // Headers are all full red, which the writer test expects to find again in the stored
      // snapshot.
      setColor(*item->mutable_header()->mutable_color(), 1, 0, 0);
      continue;
    }
    setUrl(*item->mutable_presentation()->mutable_documentpath(), entry.presentationPath);
    if (!entry.arrangement.empty()) item->mutable_presentation()->mutable_arrangement()->set_string(entry.arrangement);
  }
  return encode(doc);
}

class PpImportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedTmp_ = qgetenv("TMPDIR");
    // The temporary folders are members and already exist at this point, so they lie in the usual
    // temporary directory and not inside tmp_.
    qputenv("TMPDIR", tmp_.path().toUtf8());
    qputenv("TIVRO_DATA_DIR", data_.path().toUtf8());
    db_ = TivroDatabase::openAtPath(dir_.filePath(QStringLiteral("tivro.db")), [] {});
    container_ = std::make_unique<ProviderContainer>(overrides());
    // The workspace id is read from this provider by workspace(), so no test may start before it
    // is ready.
    ASSERT_TRUE(waitUntil([&] { return container_->read(currentWorkspaceScopeProvider).isReady; }));
  }
  void TearDown() override {
    // The container goes first because its overrides hold the database and its providers may still
    // use it. Pending events are then run before the database is closed.
    container_.reset();
    drainEvents();
    await(db_->close());
    qputenv("TMPDIR", savedTmp_);
  }
  // SetUp calls this after opening the database, so db_ is already set here; a derived fixture can
  // replace the list.
  virtual std::vector<Override> overrides() {
    return {appDatabaseProvider.overrideWithValue(db_), appSettingsStoreProvider.overrideWithValue(settings_),
            mediaStorageServiceProvider.overrideWithValue(storage_)};
  }

  QString workspace() { return container_->read(currentWorkspaceScopeProvider).workspaceId; }
  SqlContentRepository content(const QString& ws) { return SqlContentRepository(db_, ws); }
  SqlSlidesRepository slides(const QString& ws) { return SqlSlidesRepository(db_, ws); }
  std::shared_ptr<MediaImportService> mediaService(const QString& ws) {
    return std::make_shared<MediaImportService>(MediaImportService::Dependencies{.database = db_, .workspaceId = ws, .storage = storage_});
  }

  QString show() const { return files_.filePath(QStringLiteral("Show")); }
  PpScan scanShow() { return scanSource(show(), {.homeDir = files_.path()}); }

  // Imports everything in the scan: each library and playlist it found is selected. inUse holds
  // the ids of presentations that an update must leave alone. An empty cancelled function is
  // replaced by one that returns false, since calling an empty std::function throws.
  PpTextImportResult write(const PpScan& scan, PpDuplicatePolicy policy, QSet<QString> inUse = {},
                           std::function<bool()> cancelled = {}, std::optional<QString> target = std::nullopt) {
    PpImportPlan plan;
    plan.scan = scan;
    for (const PpScannedPresentationPtr& p : scan.presentations) plan.libraries.insert(p->library);
    for (const PpPlaylist& p : scan.playlists) plan.playlists.insert(p.uuid);
    plan.target = target.value_or(workspace());
    plan.duplicatePolicy = policy;
    return await(writePpTextImport(plan, content(plan.target), inUse, cancelled ? cancelled : [] { return false; },
                                   defaultPresets(), slides(plan.target)));
  }
  static std::vector<SongSectionPreset> defaultPresets() { return defaultSongSectionPresets(); }

  qint64 count(const QString& sql) { return await(db_->select(sql)).value(0, 0).integer(); }
  QStringList leftovers() { return QDir(tmp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
  // Lists files exactly one folder below media, as folder/file; a file lying directly in media is
  // not included.
  QStringList mediaFiles() {
    QStringList found;
    QDir media(QDir(data_.path()).filePath(QStringLiteral("media")));
    for (const QString& folder : media.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      for (const QString& file : QDir(media.filePath(folder)).entryList(QDir::Files)) found << folder + u'/' + file;
    return found;
  }

  // Declaration order matters: storage_ is initialised from data_.path(), so data_ must come
  // before it. Destruction runs the other way, so the folders outlive the objects that use them.
  QTemporaryDir tmp_, dir_, data_, files_;
  QByteArray savedTmp_;
  std::shared_ptr<TivroDatabase> db_;
  std::shared_ptr<InMemorySettingsStore> settings_ = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<MediaStorageService> storage_ = std::make_shared<MediaStorageService>(data_.path());
  std::unique_ptr<ProviderContainer> container_;
};

}  // namespace tivro::test
