// Presentations of a workspace, each with its own slide deck.
#include "features/content/data/sql_content_repository.h"
#include "features/content/models/content_ids.h"
#include "platform/async/errors.h"

#include <algorithm>

namespace tivro {
namespace {

// Missing, empty and all-blank text share one stored form, null: "  " gives none, while " a " is
// stored as "a".
std::optional<QString> trimmedOrNone(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

std::optional<QString> songText(const std::optional<Song>& song) {
  return song ? std::optional<QString>(song->encode()) : std::nullopt;
}

// Forces the duration into the allowed range before it is stored. A value under the minimum
// becomes the minimum and one over the maximum becomes the maximum, so neither is refused.
qint64 storedDuration(const PresentationTransition& t) {
  return std::clamp(t.durationMs, kMinTransitionDurationMs, kMaxTransitionDurationMs);
}

// The shared read behind the get, find and watch methods, and the read-back after an insert.
// Callers pass only their own condition; the workspace check is added here, so a presentation of
// another workspace looks the same as one that does not exist.
QCoro::Task<std::optional<ContentPresentation>> selectPresentation(ContentScope scope, SqlWhere where) {
  const PresentationsTable& t = scope.db->presentations();
  const SqlQuery query{.where = std::move(where) && scope.in(t.workspaceId()), .limit = 1};
  const std::vector<PresentationRow> rows = co_await scope.run().selectRows(t, query);
  if (rows.empty()) co_return std::nullopt;
  co_return contentPresentationFromRow(rows.front());
}

// Fills the gaps in the request (library, title, transition), writes the deck and the presentation
// together, then reads the row back. The caller therefore gets what the database holds, such as
// trimmed notes and a clamped duration, and not an echo of the request.
QCoro::Task<ContentPresentation> insertPresentation(ContentScope scope, NewPresentation p) {
  const qint64 now = scope.now();
  // This one id serves both the presentation and its deck, which is why it is passed twice to the
  // presentation insert below.
  const QString id = generateContentId(QStringLiteral("presentation"));
  QString libraryId;
  if (p.libraryId) {
    libraryId = *p.libraryId;
  } else {
    libraryId = co_await ensureDefaultLibraryId(scope);
  }
  // The title is trimmed before storing, and one that trims to nothing gets the default: "  Easter
  // " becomes "Easter" and "   " becomes "New Presentation". The deck is given the same name.
  const QString title = p.title.trimmed().isEmpty() ? QStringLiteral("New Presentation") : p.title.trimmed();
  PresentationTransition transition;
  if (p.transition) {
    transition = *p.transition;
  } else {
    transition = co_await defaultPresentationTransition(scope);
  }
  const SlideDecksCompanion deck = SlideDecksCompanion::insert(id, title, now, {.workspaceId = scope.workspaceValue()});
  const PresentationsCompanion row = PresentationsCompanion::insert(
      id, id, title, presentationTypeToString(p.type), now, now,
      {.libraryId = libraryId,
       .workspaceId = scope.workspaceValue(),
       .notes = trimmedOrNone(p.notes),
       .songJson = songText(p.song),
       .externalId = p.externalId,
       .transitionType = transition.storageKey(),
       .transitionDurationMs = storedDuration(transition)});
  // One unit: a failed presentation insert (an unknown library) leaves no deck behind.
  const std::function<void(SqlBatch&)> build = [&](SqlBatch& batch) {
    // The deck goes in first because the presentation row refers to it by id.
    batch.insert(scope.db->slideDecks(), deck);
    batch.insert(scope.db->presentations(), row);
  };
  // The builder holds references to locals of this coroutine. They stay alive while the batch is
  // awaited, because the coroutine's frame keeps them until it finishes.
  co_await scope.run().batch(build);
  const SqlWhere byId = scope.db->presentations().id().equals(id);
  const std::optional<ContentPresentation> created = co_await selectPresentation(scope, byId);
  if (!created) throw StateError(QStringLiteral("Presentation was not created."));
  co_return *created;
}

// Declared ahead of its definition because writePresentation needs it for its check of the stored
// song.
QCoro::Task<std::optional<QString>> selectSongJson(ContentScope scope, QString presentationId);

// Writes all editable fields of `p` over the stored row and gives its deck the same title. This is
// not a merge: a field left empty in `p`, such as the notes, empties the column. The song is the
// one exception, as it can be left out of the write.
QCoro::Task<> writePresentation(ContentScope scope, ContentPresentation p) {
  const qint64 now = scope.now();
  const PresentationsTable& presentations = scope.db->presentations();
  const SlideDecksTable& decks = scope.db->slideDecks();
  // A stored song that cannot be read is never written over: a caller that read it so and left
  // it alone writes no song at all, and one that brings a song (or none) in its place is refused.
  const bool keepStoredSong = !p.song && !p.songProblem.isEmpty();
  if (!keepStoredSong) {
    // The stored text is read afresh, since `p` may have been loaded some time ago. This has to
    // come before the batch: once the column is overwritten, the unreadable text is gone.
    const std::optional<QString> storedSong = co_await selectSongJson(scope, p.id);
    const StoredRead<Song> stored = Song::read(storedSongKey(p.title), storedSong);
    if (stored.isUnreadable()) throw StoredReadError(stored.key(), stored.reason());
  }
  PresentationsCompanion changes{.deckId = p.deckId,
                                       .libraryId = p.libraryId,
                                       .title = p.title,
                                       .type = presentationTypeToString(p.type),
                                       .notes = p.notes,
                                       .songJson = songText(p.song),
                                       .externalId = p.externalId,
                                       .transitionType = p.transition.storageKey(),
                                       .transitionDurationMs = storedDuration(p.transition),
                                       .updatedAt = now};
  // Absent leaves the column out of the update. The empty optional set above would instead write
  // null and lose the stored text.
  if (keepStoredSong) changes.songJson = ColumnValue<QString>::absent();
  const SqlWhere row = presentations.id().equals(p.id) && scope.in(presentations.workspaceId());
  // The deck is found through the deck id carried in `p`, and it has its own workspace check, so a
  // deck id from another workspace matches no row.
  const SqlWhere deck = decks.id().equals(p.deckId) && scope.in(decks.workspaceId());
  const SlideDecksCompanion rename{.name = p.title, .updatedAt = now};
  const std::function<void(SqlBatch&)> build = [&](SqlBatch& batch) {
    batch.update(presentations, changes, row);
    batch.update(decks, rename, deck);
  };
  // Both updates go in one batch, so the presentation's title and its deck's name change together.
  co_await scope.run().batch(build);
}

// Deletes a presentation with its deck and the playlist entries that point to it. An id not found
// in this workspace ends quietly, so deleting twice does no harm.
QCoro::Task<> removePresentation(ContentScope scope, QString presentationId) {
  const PresentationsTable& presentations = scope.db->presentations();
  const SqlWhere byId = presentations.id().equals(presentationId);
  // The row must be read before anything is deleted, because it alone tells which deck belongs to
  // the presentation.
  const std::optional<ContentPresentation> found = co_await selectPresentation(scope, byId);
  if (!found) co_return;
  const PlaylistEntriesTable& entries = scope.db->playlistEntries();
  const SlideDecksTable& decks = scope.db->slideDecks();
  const SqlWhere entryRows = entries.presentationId().equals(presentationId) && scope.in(entries.workspaceId());
  const SqlWhere row = presentations.id().equals(presentationId) && scope.in(presentations.workspaceId());
  const SqlWhere deck = decks.id().equals(found->deckId) && scope.in(decks.workspaceId());
  const std::function<void(SqlBatch&)> build = [&](SqlBatch& batch) {
    // Rows that refer to others go first: entries name the presentation, and the presentation
    // names the deck.
    batch.deleteWhere(entries, entryRows);
    batch.deleteWhere(presentations, row);
    batch.deleteWhere(decks, deck);
  };
  co_await scope.run().batch(build);
}

// Returns the song column as raw text, without decoding it, so even a song that cannot be read can
// be fetched. An empty result has two meanings: no such presentation in this workspace, or a
// presentation without a song.
QCoro::Task<std::optional<QString>> selectSongJson(ContentScope scope, QString presentationId) {
  const PresentationsTable& t = scope.db->presentations();
  const SqlQuery query{.where = t.id().equals(presentationId) && scope.in(t.workspaceId()), .limit = 1};
  const std::vector<PresentationRow> rows = co_await scope.run().selectRows(t, query);
  if (rows.empty()) co_return std::nullopt;
  co_return rows.front().songJson;
}

// Stores the given text as it is, without decoding it and without the check for an unreadable
// stored song that writePresentation makes. An empty optional writes null and so removes the song.
// The presentation's updated_at is not touched, so its place in the lists stays the same.
QCoro::Task<> writeSongJson(ContentScope scope, QString presentationId, std::optional<QString> songJson) {
  const PresentationsTable& t = scope.db->presentations();
  const SqlWhere own = t.id().equals(presentationId) && scope.in(t.workspaceId());
  // One statement: the workspace check and the write by id alone cannot come apart.
  const QString sql = QStringLiteral("UPDATE presentations SET song_json = ?1 WHERE id = ?2 AND EXISTS "
                                     "(SELECT 1 FROM presentations WHERE ") +
                      own.sql + u')';
  // The order of the values is fixed by the statement: the song is ?1, the id is ?2, and the
  // values of the workspace condition follow from the third place on.
  SqlParams params{SqlValue(songJson), presentationId};
  params.insert(params.end(), own.params.begin(), own.params.end());
  // A hand-written statement needs its changed table named; the watches in this class name the
  // same table.
  const QStringList changed{QStringLiteral("presentations")};
  co_await scope.run().execute(sql, params, changed);
}

// Makes sure a deck has a presentation row in this workspace. If one exists, its title, library
// and time are refreshed; if not, a plain presentation is added under the deck's id. It can be
// called again for the same deck without adding a second row.
QCoro::Task<> keepPresentationForDeck(ContentScope scope, QString deckId, QString title, qint64 timeMs) {
  const PresentationsTable& t = scope.db->presentations();
  const SqlQuery ownQuery{.where = t.deckId().equals(deckId) && scope.in(t.workspaceId()), .limit = 1};
  const std::vector<PresentationRow> own = co_await scope.run().selectRows(t, ownQuery);
  if (own.empty()) {
    // This lookup leaves out the workspace on purpose. The new row would take the deck id as its
    // own id, so a presentation that already holds this id, in whatever workspace, must stop the
    // insert.
    const SqlQuery anyQuery{.where = t.id().equals(deckId), .limit = 1};
    const std::vector<PresentationRow> other = co_await scope.run().selectRows(t, anyQuery);
    if (!other.empty()) throw StateError(QStringLiteral("Presentation ") + deckId + QStringLiteral(" belongs to another library."));
  }
  // An existing row keeps its library. The default library is used for a new row and for an old
  // one that has none.
  QString libraryId;
  if (!own.empty() && own.front().libraryId) {
    libraryId = *own.front().libraryId;
  } else {
    libraryId = co_await ensureDefaultLibraryId(scope);
  }
  if (own.empty()) {
    // The caller's time is used for both the created and the updated column, not the scope's
    // clock.
    const PresentationsCompanion row = PresentationsCompanion::insert(
        deckId, deckId, title, QStringLiteral("presentation"), timeMs, timeMs,
        {.libraryId = libraryId,
         .workspaceId = scope.workspaceValue(),
         .transitionType = QStringLiteral("cut"),
         .transitionDurationMs = kDefaultTransitionDurationMs});
    co_await scope.run().insert(t, row);
    co_return;
  }
  // Only these three columns change, so the notes, the song and the transition of an existing row
  // survive.
  const PresentationsCompanion changes{.libraryId = libraryId, .title = title, .updatedAt = timeMs};
  // The row is addressed by its own id, which need not equal the deck id it was found by.
  const SqlWhere where = t.id().equals(own.front().id) && scope.in(t.workspaceId());
  co_await scope.run().update(t, changes, where);
}

}  // namespace

QCoro::Task<ContentPresentation> SqlContentRepository::createPresentation(NewPresentation presentation) const {
  return insertPresentation(scope_, std::move(presentation));
}

QCoro::Task<std::optional<ContentPresentation>> SqlContentRepository::getPresentation(QString presentationId) const {
  return selectPresentation(scope_, scope_.db->presentations().id().equals(presentationId));
}

SqlWatch SqlContentRepository::watchPresentation(QString presentationId,
                                                 ContentListener<std::optional<ContentPresentation>> onValue,
                                                 ContentErrorListener onError) const {
  // A local copy lets the query capture the scope and not `this`, so the watch can go on after the
  // repository is gone.
  const ContentScope scope = scope_;
  // The query can run many times, so each run starts a new read from the captured values. The
  // listener gets an empty optional when the presentation does not exist.
  std::function<QCoro::Task<std::optional<ContentPresentation>>(SqlExecutor)> query =
      [scope, presentationId](SqlExecutor) { return selectPresentation(scope, scope.db->presentations().id().equals(presentationId)); };
  return scope_.db->watch<std::optional<ContentPresentation>>({QStringLiteral("presentations")}, std::move(query),
                                                               std::move(onValue), std::move(onError));
}

QCoro::Task<> SqlContentRepository::updatePresentation(ContentPresentation presentation) const {
  return writePresentation(scope_, std::move(presentation));
}

QCoro::Task<> SqlContentRepository::deletePresentation(QString presentationId) const {
  return removePresentation(scope_, std::move(presentationId));
}

QCoro::Task<std::optional<QString>> SqlContentRepository::getSongJson(QString presentationId) const {
  return selectSongJson(scope_, std::move(presentationId));
}

QCoro::Task<> SqlContentRepository::updateSongJson(QString presentationId, std::optional<QString> songJson) const {
  return writeSongJson(scope_, std::move(presentationId), std::move(songJson));
}

QCoro::Task<std::optional<ContentPresentation>> SqlContentRepository::findPresentationByExternalId(
    QString externalId) const {
  return selectPresentation(scope_, scope_.db->presentations().externalId().equals(externalId));
}

QCoro::Task<> SqlContentRepository::ensurePresentationForDeck(QString deckId, QString title, qint64 timeMs) const {
  return keepPresentationForDeck(scope_, std::move(deckId), std::move(title), timeMs);
}

QCoro::Task<> SqlContentRepository::ensurePresentationIn(ContentScope scope, QString deckId, QString title,
                                                         qint64 timeMs) {
  return keepPresentationForDeck(std::move(scope), std::move(deckId), std::move(title), timeMs);
}

}  // namespace tivro
