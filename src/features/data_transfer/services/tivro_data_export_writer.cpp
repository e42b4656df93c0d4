// Writing the export file.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "features/data_transfer/data/transfer_archive.h"
#include "features/data_transfer/services/tivro_data_export_service.h"
#include "features/backup/data/backup_files.h"
#include "features/backup/data/media_hash_cache.h"
#include "features/slides/data/stored_background_image.h"
#include "features/slides/models/slide_elements_text.h"
#include "platform/async/worker_task.h"

namespace tivro {

using namespace Qt::StringLiterals;

namespace {

QString missingMedia(const QString& name) { return u"Media is missing and cannot be exported: "_s + name; }

// The lower-cased extension of the path's file name with its point; empty without one.
QString lowerExtensionOf(const QString& path) {
  // Only the part after the last point counts: `Clip.MP4` gives `.mp4` and `a.tar.gz` gives `.gz`.
  const QString suffix = QFileInfo(path).suffix();
  return suffix.isEmpty() ? QString() : u'.' + suffix.toLower();
}

QString mediaFolderOf(MediaItemType type) { return u"media/"_s + mediaItemTypeName(type) + u"s/"_s; }

// Absent and blank texts are dropped, and values are compared after trimming, so ` a.png ` and
// `a.png` become one entry.
void addUnique(QStringList& list, const std::optional<QString>& text) {
  if (!text) return;
  const QString value = text->trimmed();
  if (!value.isEmpty() && !list.contains(value)) list << value;
}

// What the slides repository reads; stored text it cannot read fails the export, naming it.
template <class T>
T readableOrFail(const StoredRead<T>& read) {
  if (!read.isReadable()) throw TivroDataExportException(read.problemText());
  // A readable column with nothing stored is no error: the slide gets a default value instead.
  return read.hasValue() ? read.value() : T{};
}

// Packs a list into one text such as `["k1","k2"]`, so that json_each can unfold a single bound
// parameter and the SQL stays the same for a list of any length.
QString jsonArrayText(const QStringList& values) {
  ExportJson array = ExportJson::array();
  for (const QString& v : values) array.push_back(v.toStdString());
  return QString::fromStdString(array.dump());
}

// With the `replace` handler, invalid UTF-8 in a stored text becomes the replacement character;
// the default handler would throw and end the export.
QByteArray prettyJson(const ExportJson& json) {
  return QByteArray::fromStdString(json.dump(2, ' ', false, ExportJson::error_handler_t::replace));
}

}  // namespace

// Trimming once here makes hasWorkspace and the SQL filters work with the same id.
TivroDataExportService::TivroDataExportService(Dependencies dependencies) : d_(std::move(dependencies)) {
  d_.workspaceId = d_.workspaceId.trimmed();
}

QString TivroDataExportService::withExportExtension(const QString& path) {
  const QString trimmed = path.trimmed();
  if (trimmed.isEmpty()) throw TivroDataExportException(u"Choose an export destination."_s);
  // Only the comparison is lower-cased, so `Sunday.TIVROEXPORT` is returned as typed, while `
  // Sunday ` becomes `Sunday.tivroexport`.
  if (trimmed.toLower().endsWith(kTivroExportExtension)) return trimmed;
  return trimmed + kTivroExportExtension;
}

// Gathers everything before writing: shows first, because their slides decide which media are
// needed, then media, scripture and settings. Any exception on the way leaves the coroutine before
// commit is called.
QCoro::Task<TivroDataExportResult> TivroDataExportService::exportData(QString destination,
                                                                      TivroDataExportSelection selection) {
  // Keeps the service alive while the coroutine is suspended, since `d_` is used after each wait.
  // Unlike shared_from_this, this form gives null instead of throwing when no shared_ptr owns the
  // object.
  const auto self = weak_from_this().lock();
  if (!selection.any()) throw TivroDataExportException(u"Choose at least one export option."_s);
  if (!hasWorkspace()) throw TivroDataExportException(u"No active workspace is available."_s);
  const QString target = withExportExtension(destination);

  auto archive = std::make_shared<TransferArchiveWriter>(target);
  QStringList leftOut;
  // QHash has no fixed order, so this list supplies one for building `content.media`.
  QStringList order;  // media keys in the order first added
  QHash<QString, TivroExportedMediaItem> media;
  // A repeated key keeps its first position but takes the later item, so each key appears once in
  // the content.
  const auto put = [&](const TivroExportedMediaItem& item) {
    if (!media.contains(item.mediaKey)) order << item.mediaKey;
    media.insert(item.mediaKey, item);
  };

  std::optional<TivroExportedShows> shows;
  ShowMediaReferences references;
  if (selection.shows) {
    shows = co_await exportShows();
    // References stay empty unless shows are selected, so an export of media alone packs only what
    // the media rows name.
    references = collectShowMediaReferences(*shows);
  }
  // Shows can pull media in even when media was not selected; with neither a selection nor a
  // reference the whole step is skipped.
  if (selection.media || !references.keys.isEmpty() || !references.paths.isEmpty()) {
    const std::vector<MediaItemRow> rows = co_await loadMediaRows(references.paths, selection.media, references.keys);
    // A slide, or a media row, may name any file on this computer; only the data folder's own
    // (the library's managed media among them) travel with it, the others are listed.
    const std::shared_ptr<MediaStorageService> storage = d_.mediaImport ? d_.mediaImport->storage() : nullptr;
    QString dataFolder;
    if (storage) {
      QCoro::Task<QString> resolving = storage->dataFolderPath();
      dataFolder = co_await std::move(resolving);
    }
    QSet<QString> rowPaths;
    for (const MediaItemRow& row : rows) {
      // Recorded before the folder test, so that a path left out here is not met again as a direct
      // file below and listed twice.
      rowPaths.insert(row.filePath);
      if (!isInsideMediaRoot(dataFolder, row.filePath)) {
        // Several rows may name the same file, hence the check. The loop over `references.paths`
        // needs none, as those paths are already unique and the ones seen in rows are skipped.
        if (!leftOut.contains(row.filePath)) leftOut << row.filePath;
        continue;
      }
      const TivroExportedMediaItem item = co_await addMediaRowToArchive(archive, row);
      put(item);
    }
    // What remains are files that slides name by path but no loaded row covers; they are packed
    // without a row.
    for (const QString& path : references.paths) {
      if (rowPaths.contains(path)) continue;
      if (!isInsideMediaRoot(dataFolder, path)) {
        leftOut << path;
        continue;
      }
      const TivroExportedMediaItem item = co_await addDirectMediaFileToArchive(archive, path);
      put(item);
    }
  }
  std::optional<TivroExportedScripture> scripture;
  if (selection.scripture) scripture = co_await exportScripture();
  std::optional<TivroExportedSettings> settings;
  if (selection.settings) settings = co_await exportSettings();

  TivroDataExportContent content;
  content.shows = std::move(shows);
  for (const QString& key : order) content.media << media.value(key);
  // Items with equal names keep the order they were added in. The comparison goes by character
  // code, so `Zion` sorts before `alpha`.
  std::stable_sort(content.media.begin(), content.media.end(),
                   [](const TivroExportedMediaItem& a, const TivroExportedMediaItem& b) {
                     return a.displayName < b.displayName;
                   });
  content.scripture = std::move(scripture);
  content.settings = std::move(settings);

  TivroDataExportManifest manifest;
  manifest.schemaVersion = kTivroExportSchemaVersion;
  manifest.packageKind = QString::fromLatin1(kTivroExportPackageKind);
  manifest.exportedAt = d_.clock->nowMs();
  manifest.sourceWorkspaceId = d_.workspaceId;
  manifest.sourceWorkspaceName = d_.workspaceName;
  manifest.selection = selection;
  manifest.contentFile = kTivroExportContentEntry;
  // Must run before `content` is moved into the shared pointer below.
  manifest.counts = countsForContent(content);

  // The worker lambda holds its own share of the now constant content, so it can be read on the
  // other thread without a copy.
  auto shared = std::make_shared<const TivroDataExportContent>(std::move(content));
  const auto encode = [shared] { return prettyJson(shared->toJson()); };
  // Encoding can be long when whole Bible versions are included, so it runs off the UI thread; the
  // small manifest is encoded in place.
  QByteArray contentBytes = co_await onWorker(encode);
  archive->addBytes(kTivroExportManifestEntry, prettyJson(manifest.toJson()));
  archive->addBytes(kTivroExportContentEntry, std::move(contentBytes));
  const auto write = [archive] { archive->commit(); };
  // The file work happens here, after both JSON entries have been added.
  co_await onWorker(write);
  co_return TivroDataExportResult{manifest.counts, leftOut};
}

// Reads the workspace's libraries, presentations, playlists and lyrics with one query per table,
// then loads decks one at a time through loadDeck. Decks are reached only through presentations,
// so a deck that no presentation names is not exported.
QCoro::Task<TivroExportedShows> TivroDataExportService::exportShows() {
  TivroDatabase& db = *d_.database;
  const SqlParams ws{d_.workspaceId};
  TivroExportedShows shows;

  const auto libraries = co_await db.selectMapped(
      db.libraries(), u"SELECT * FROM libraries WHERE workspace_id = ?1 ORDER BY sort_order ASC, created_at ASC"_s, ws);
  for (const LibraryRow& r : libraries)
    shows.libraries << ExportedLibrary{r.id, r.name, r.sortOrder, r.colorValue, r.iconName, r.createdAt, r.updatedAt};

  const auto presentations = co_await db.selectMapped(
      db.presentations(), u"SELECT * FROM presentations WHERE workspace_id = ?1 ORDER BY created_at ASC"_s, ws);
  QStringList deckIds;
  for (const PresentationRow& r : presentations) {
    shows.presentations << ExportedPresentation{r.id,        r.deckId,
                                                r.libraryId, r.title,
                                                presentationTypeFromString(r.type), r.notes,
                                                r.transitionType, r.transitionDurationMs,
                                                r.createdAt, r.updatedAt,
                                                r.songJson};
    // Presentations may share a deck; loading it once keeps its slides from being exported and
    // counted twice.
    if (!deckIds.contains(r.deckId)) deckIds << r.deckId;
  }

  const auto playlists = co_await db.selectMapped(
      db.playlists(), u"SELECT * FROM playlists WHERE workspace_id = ?1 ORDER BY created_at ASC"_s, ws);
  for (const PlaylistRow& r : playlists) shows.playlists << ExportedPlaylist{r.id, r.name, r.createdAt, r.updatedAt};

  const auto entries = co_await db.selectMapped(
      db.playlistEntries(), u"SELECT * FROM playlist_entries WHERE workspace_id = ?1 ORDER BY sort_order ASC"_s, ws);
  for (const PlaylistEntryRow& r : entries) {
    // The stored type is matched loosely, so ` Header ` is a header; every other text, including
    // an empty one, becomes a presentation entry.
    shows.playlistEntries << ExportedPlaylistEntry{
        r.id,          r.playlistId,  r.presentationId, r.sortOrder, r.labelOverride, r.snapshotJson,
        r.entryType.trimmed().toLower() == u"header" ? PlaylistEntryType::header : PlaylistEntryType::presentation,
        r.createdAt,   r.updatedAt,   r.arrangementId};
  }

  for (const QString& deckId : deckIds) {
    std::optional<ExportedSlideDeck> deck = co_await loadDeck(deckId);
    // A deck id without a row in this workspace is passed over; its presentation is still
    // exported.
    if (deck) shows.decks << std::move(*deck);
  }
  // Decks of the same name stay in the order in which their presentations were created.
  std::stable_sort(shows.decks.begin(), shows.decks.end(),
                   [](const ExportedSlideDeck& a, const ExportedSlideDeck& b) { return a.name < b.name; });

  const auto documents = co_await db.selectMapped(
      db.lyricsDocuments(), u"SELECT * FROM lyrics_documents WHERE workspace_id = ?1 ORDER BY title ASC"_s, ws);
  // One query fetches the lines of all documents, selected through the owning document's
  // workspace, instead of one query per document.
  const auto lines = co_await db.selectMapped(
      db.lyricsLines(),
      u"SELECT * FROM lyrics_lines WHERE doc_id IN (SELECT id FROM lyrics_documents WHERE workspace_id = ?1) "
      u"ORDER BY doc_id, line_order ASC"_s,
      ws);
  QHash<QString, QList<ExportedLyricsLine>> linesByDoc;
  // Rows arrive by document and then line order, so appending keeps each document's lines in
  // sequence.
  for (const LyricsLineRow& l : lines) linesByDoc[l.docId] << ExportedLyricsLine{l.lineOrder, l.lineText};
  // `value` returns an empty list for a document without lines, so it is still exported.
  for (const LyricsDocumentRow& r : documents)
    shows.lyricsDocuments << ExportedLyricsDocument{r.id, r.title, r.source, r.updatedAt, linesByDoc.value(r.id)};
  co_return shows;
}

// Answers nothing when the deck does not exist or belongs to another workspace.
QCoro::Task<std::optional<ExportedSlideDeck>> TivroDataExportService::loadDeck(QString deckId) {
  TivroDatabase& db = *d_.database;
  const SqlParams own{deckId, d_.workspaceId};
  const auto decks = co_await db.selectMapped(
      db.slideDecks(), u"SELECT * FROM slide_decks WHERE id = ?1 AND workspace_id = ?2 LIMIT 1"_s, own);
  if (decks.empty()) co_return std::nullopt;
  // Slides are selected by deck id alone, because the query above has already tied the deck to the
  // workspace.
  const SqlParams ofDeck{deckId};
  const auto rows =
      co_await db.selectMapped(db.slides(), u"SELECT * FROM slides WHERE deck_id = ?1 ORDER BY sort_order ASC"_s, ofDeck);
  ExportedSlideDeck deck{decks.front().id, decks.front().name, decks.front().updatedAt, {}};
  for (const SlideRow& row : rows) {
    Slide slide;
    slide.id = row.id;
    slide.order = row.sortOrder;
    slide.name = row.name;
    slide.aspectRatio = row.aspectRatio;
    // Read as the slides repository reads it, so a picture kept by path keeps its fit and margin.
    slide.background = readableOrFail(readStoredBackground(storedSlideBackgroundKey(row.name), row.backgroundImage))
                           .toBackground(row.backgroundColor);
    // Throws for elements that cannot be read, which ends the whole export rather than dropping
    // the slide's contents without notice.
    slide.elements = readableOrFail(readStoredSlideElements(storedSlideElementsKey(row.name), row.elementsJson));
    slide.updatedAt = row.updatedAt;
    slide.notes = row.notes;
    deck.slides << slide;
  }
  co_return deck;
}

// Backgrounds can name media by key and by path, elements only by path. A file used as background
// on ten slides gives one entry, and elements of other types add nothing.
ShowMediaReferences TivroDataExportService::collectShowMediaReferences(const TivroExportedShows& shows) {
  ShowMediaReferences refs;
  for (const ExportedSlideDeck& deck : shows.decks) {
    for (const Slide& slide : deck.slides) {
      addUnique(refs.keys, slide.background.imageMediaKey);
      addUnique(refs.keys, slide.background.videoMediaKey);
      addUnique(refs.paths, slide.background.imagePath);
      addUnique(refs.paths, slide.background.videoPath);
      for (const SlideElement& e : slide.elements) {
        if (const auto* image = e.as<ImageSlideElement>()) addUnique(refs.paths, image->filePath);
        else if (const auto* video = e.as<VideoSlideElement>()) addUnique(refs.paths, video->filePath);
        else if (const auto* text = e.as<TextSlideElement>()) addUnique(refs.paths, text->backgroundMediaPath);
      }
    }
  }
  return refs;
}

// Has two modes. With media selected it returns every row of the workspace and ignores the
// references; otherwise it returns only the rows that a key or path points to. Referenced paths
// without a row are left to the caller.
QCoro::Task<std::vector<MediaItemRow>> TivroDataExportService::loadMediaRows(QStringList paths, bool mediaSelected,
                                                                            QStringList keys) {
  TivroDatabase& db = *d_.database;
  if (mediaSelected) {
    const SqlParams ws{d_.workspaceId};
    co_return co_await db.selectMapped(
        db.mediaItems(), u"SELECT * FROM media_items WHERE workspace_id = ?1 ORDER BY display_name ASC"_s, ws);
  }
  const auto clean = [](const QStringList& in) {
    QStringList out;
    for (const QString& s : in)
      if (!s.trimmed().isEmpty()) out << s.trimmed();
    return out;
  };
  keys = clean(keys);
  paths = clean(paths);
  // Nothing is wanted, so the database is not asked.
  if (keys.isEmpty() && paths.isEmpty()) co_return std::vector<MediaItemRow>{};
  const SqlParams wanted{d_.workspaceId, jsonArrayText(keys), jsonArrayText(paths)};
  // A row that matches by both key and path is still returned once, as the two tests are joined by
  // OR in a single query. Ordering by id makes the result repeatable.
  co_return co_await db.selectMapped(
      db.mediaItems(),
      u"SELECT * FROM media_items WHERE workspace_id = ?1 AND (media_key IN (SELECT value FROM json_each(?2)) "
      u"OR file_path IN (SELECT value FROM json_each(?3))) ORDER BY id"_s,
      wanted);
}

// Queues the row's file in the archive and describes it for the content file. The caller has
// already checked that the path lies inside the data folder.
QCoro::Task<TivroExportedMediaItem> TivroDataExportService::addMediaRowToArchive(
    std::shared_ptr<TransferArchiveWriter> archive, MediaItemRow row) {
  // One missing file fails the export with the item's display name, instead of producing a file
  // whose slides point at nothing.
  if (!QFileInfo(row.filePath).isFile()) throw TivroDataExportException(missingMedia(row.displayName));
  const MediaItemType type = mediaItemTypeFromStorage(row.mediaType);
  // The media key is part of the entry name so that two items both called `Intro` get different
  // entries.
  const QString entry = mediaFolderOf(type) + safeArchiveStem(row.displayName) + u'_' + safeArchiveStem(row.mediaKey) +
                        lowerExtensionOf(row.filePath);
  // A hash the row recorded for the file as it still is saves reading it twice (the archive
  // reads it again when it is written).
  QString hash = trustedStoredHash(row).value_or(QString());
  // Without a usable stored hash the file is read in full. The import compares hashes to find
  // media the library already has.
  if (hash.isEmpty()) hash = co_await sha256OfFile(row.filePath);
  archive->addFile(entry, row.filePath);
  TivroExportedMediaItem item;
  item.mediaKey = row.mediaKey;
  item.type = type;
  item.displayName = row.displayName;
  item.relativePath = entry;
  // Slides may refer to this file by path, so the old path travels along as the link between a
  // slide and the packed entry.
  item.originalFilePath = row.filePath;
  item.originalSourcePath = row.sourcePath;
  item.mimeType = row.mimeType;
  item.metadataText = row.metadataText;
  // Size, dimensions and duration are copied from the row, not measured again from the file.
  item.sizeBytes = row.sizeBytes;
  item.widthPx = row.widthPx;
  item.heightPx = row.heightPx;
  item.durationMs = row.durationMs;
  item.hash = hash;
  item.createdAt = row.createdAt;
  item.updatedAt = row.updatedAt;
  co_return item;
}

// Serves files that a slide names but the library has no row for, so name, type, key and times
// have to be derived here. Size, dimensions and duration keep their defaults.
QCoro::Task<TivroExportedMediaItem> TivroDataExportService::addDirectMediaFileToArchive(
    std::shared_ptr<TransferArchiveWriter> archive, QString path) {
  const QString fileName = QFileInfo(path).fileName();
  if (!QFileInfo(path).isFile()) throw TivroDataExportException(missingMedia(fileName));
  const MediaItemType type = MediaImportService::detectType(path);
  const QString hash = co_await sha256OfFile(path);
  // The first 12 characters of the hash tell apart files with the same name from different
  // folders: `a/bg.png` and `b/bg.png` differ here when their contents do.
  const QString entry = mediaFolderOf(type) + safeArchiveStem(fileName) + u'_' + hash.left(12) + lowerExtensionOf(path);
  archive->addFile(entry, path);
  const qint64 now = d_.clock->nowMs();
  TivroExportedMediaItem item;
  // The key depends on content alone, so two paths holding identical bytes share one key and `put`
  // in exportData keeps one item for them.
  item.mediaKey = u"direct_"_s + hash;
  item.type = type;
  item.displayName = fileName;
  item.relativePath = entry;
  // No import source is recorded for such a file, so both original paths are the one the slide
  // uses.
  item.originalFilePath = path;
  item.originalSourcePath = path;
  item.hash = hash;
  item.createdAt = now;
  item.updatedAt = now;
  co_return item;
}

// Bible versions are not filtered by workspace, unlike shows and media. Verses are fetched version
// by version, and a version without verses is still exported with an empty list.
QCoro::Task<TivroExportedScripture> TivroDataExportService::exportScripture() {
  TivroDatabase& db = *d_.database;
  const std::vector<BibleTranslationInstall> installs = co_await db.getVisibleBibleTranslationInstalls();
  TivroExportedScripture scripture;
  for (const BibleTranslationInstall& install : installs) {
    // The sample version is left out of both the content and the counts.
    if (install.version == QString::fromLatin1(kSampleBibleVersion)) continue;
    const SqlParams ofVersion{install.version};
    const auto verses = co_await db.selectMapped(
        db.bibleVerses(), u"SELECT * FROM bible_verses WHERE version = ?1 ORDER BY book, chapter, verse"_s, ofVersion);
    ExportedBibleVersion version{install.version, install.displayName, install.source, install.isBundled,
                                 install.isPublicDomain, install.importedAt, {}};
    version.verses.reserve(qsizetype(verses.size()));
    for (const BibleVerseRow& v : verses) version.verses << ExportedBibleVerse{v.book, v.chapter, v.verse, v.verseText};
    scripture.versions << std::move(version);
  }
  co_return scripture;
}

// Both settings are read for the current workspace and kept as their own JSON, so this function
// needs no change when either gains a field that its toJson writes.
QCoro::Task<TivroExportedSettings> TivroDataExportService::exportSettings() {
  const auto fetched = co_await d_.database->getPresentationSettings(d_.workspaceId);
  const PresentationSettings presentation = fetched.require();
  const auto fetched2 = co_await d_.database->getScriptureSettings(d_.workspaceId);
  const ScriptureSettings scripture = fetched2.require();
  co_return TivroExportedSettings{presentation.toJson(), scripture.toJson()};
}

// Counts what was really gathered rather than what was selected, so the manifest agrees with the
// content file.
TivroDataExportCounts TivroDataExportService::countsForContent(const TivroDataExportContent& content) {
  TivroDataExportCounts c;
  if (content.shows) {
    c.libraries = content.shows->libraries.size();
    c.presentations = content.shows->presentations.size();
    c.playlists = content.shows->playlists.size();
    c.playlistEntries = content.shows->playlistEntries.size();
    // Slides are counted per exported deck: decks of 3 and 5 slides give 8, however many
    // presentations share them.
    for (const ExportedSlideDeck& d : content.shows->decks) c.slides += d.slides.size();
    c.lyricsDocuments = content.shows->lyricsDocuments.size();
  }
  // Stands outside the shows and scripture branches because media can be present through slide
  // references or through its own selection.
  c.mediaItems = content.media.size();
  if (content.scripture) {
    c.bibleVersions = content.scripture->versions.size();
    for (const ExportedBibleVersion& v : content.scripture->versions) c.bibleVerses += v.verses.size();
  }
  return c;
}

}  // namespace tivro
