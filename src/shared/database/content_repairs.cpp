// The repairs run on every open: every listed deck has a presentation, every presentation a
// library, and the sample Bible translation exists.
#include "shared/database/tivro_database.h"

#include <QDateTime>

#include <map>

namespace tivro {

using namespace Qt::StringLiterals;
namespace {

// Also the start of each workspace's default library id. Stored rows carry it, so a changed value
// would no longer recognise them.
const QString kDefaultLibraryId = u"library_default"_s;

// Decks that hold templates or the scripture being shown; they never get a presentation.
bool isUnlistedDeck(const QString& deckId) {
  return deckId == QLatin1String("transient_scripture_deck") || deckId.startsWith(QLatin1String("scripture_template_")) ||
         deckId.startsWith(QLatin1String("slide_template_"));
}

// NULL stays none, which stands for no workspace; a value of another type is turned into text.
std::optional<QString> optionalText(const SqlValue& value) {
  if (value.isNull()) return std::nullopt;
  return value.isText() ? value.text() : value.toString();
}

struct SampleVerse {
  int verse;
  const char* text;
};
constexpr SampleVerse kSampleVerses[] = {
    {16, "For God so loved the world, that he gave his only begotten Son, that whosoever believeth in him "
         "should not perish, but have everlasting life."},
    {17, "For God sent not his Son into the world to condemn the world; but that the world through him might "
         "be saved."},
    {18, "He that believeth on him is not condemned: but he that believeth not is condemned already, because he "
         "hath not believed in the name of the only begotten Son of God."},
};

// Default libraries found or made during one run of the content repair, by stored workspace.
using DefaultLibraryCache = std::map<std::optional<QString>, QString>;

// Asks ensureDefaultLibrary once per workspace and answers later decks from the map, so a thousand
// decks in one workspace cost one lookup. The key is the workspace as stored, before normalizing.
// The caller owns the cache and must keep it alive until the task ends.
QCoro::Task<QString> cachedDefaultLibrary(TivroDatabase* db, SqlExecutor on, DefaultLibraryCache* cache,
                                          std::optional<QString> workspaceId) {
  const auto it = cache->find(workspaceId);
  if (it != cache->end()) co_return it->second;
  QString id = co_await db->ensureDefaultLibrary(on, workspaceId);
  cache->emplace(workspaceId, id);
  co_return id;
}

}  // namespace

// Workspace "w1" gives library_default_w1; no workspace gives library_default.
QString TivroDatabase::defaultLibraryRowId(const std::optional<QString>& workspaceId) {
  const std::optional<QString> w = normalizeWorkspaceId(workspaceId);
  return w ? kDefaultLibraryId + QLatin1Char('_') + *w : kDefaultLibraryId;
}

// The prefix check also admits the ids with a time added that ensureDefaultLibrary can make, such
// as library_default_w1_1700000000000.
bool TivroDatabase::isDefaultLibraryRowId(const QString& id) {
  return id == kDefaultLibraryId || id.startsWith(kDefaultLibraryId + QLatin1Char('_'));
}

QCoro::Task<QString> TivroDatabase::ensureDefaultLibrary(std::optional<QString> workspaceId) {
  return ensureDefaultLibrary(*this, std::move(workspaceId));
}

// Prefers a library with a default id, then the first by sort order and creation time, and makes
// one only when the workspace has none. Calling it again therefore adds no second library.
QCoro::Task<QString> TivroDatabase::ensureDefaultLibrary(const SqlExecutor& onRef, std::optional<QString> workspaceId) {
  const SqlExecutor on = onRef;
  const std::optional<QString> w = normalizeWorkspaceId(workspaceId);
  LibrariesTable& t = libraries();
  const SqlQuery query{.where = inWorkspace(t.workspaceId(), w), .orderBy = {{t.sortOrder()}, {t.createdAt()}}};
  const std::vector<LibraryRow> rows = co_await on.selectRows(t, query);
  for (const LibraryRow& row : rows)
    if (isDefaultLibraryRowId(row.id)) co_return row.id;
  if (!rows.empty()) co_return rows.front().id;

  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  QString id = defaultLibraryRowId(w);
  // The query above looked at this workspace alone, but the id must be unique in the whole table,
  // and a row of another workspace may hold it. The time in milliseconds then sets the new id
  // apart.
  const SqlParams params{id};
  const SqlResult taken = co_await on.select(u"SELECT EXISTS (SELECT 1 FROM libraries WHERE id = ?)"_s, params);
  if (taken.value(0, 0).integer() != 0) id += QLatin1Char('_') + QString::number(now);
  LibrariesCompanion optional;
  optional.workspaceId = w;
  optional.sortOrder = qint64(0);
  optional.colorValue = std::nullopt;
  optional.iconName = std::nullopt;
  co_await on.insert(t, LibrariesCompanion::insert(id, u"Default"_s, now, now, optional));
  co_return id;
}

// Walks the decks once and closes two gaps: a deck without a presentation gets one, and a
// presentation without a library gets the default library of its workspace. A presentation that
// already has a library is left alone.
QCoro::Task<> TivroDatabase::ensureContentDomainInitialized(const SqlExecutor& onRef) {
  const SqlExecutor on = onRef;
  DefaultLibraryCache cache;
  const SqlResult any = co_await on.select(u"SELECT EXISTS (SELECT 1 FROM libraries)"_s);
  if (any.value(0, 0).integer() == 0) {
    QString legacy = co_await ensureDefaultLibrary(on, std::nullopt);
    // The library just made is remembered, so decks without a workspace don't ask for it again.
    cache.emplace(std::nullopt, std::move(legacy));
  }

  // One pass over the decks with their presentation (at most one: UNIQUE(deck_id)).
  const SqlResult decks = co_await on.select(u"SELECT d.id, d.name, d.workspace_id, d.updated_at, p.id, p.library_id, p.workspace_id "
      "FROM slide_decks d LEFT JOIN presentations p ON p.deck_id = d.id ORDER BY d.rowid"_s);
  for (int i = 0; i < decks.rowCount(); ++i) {
    const QString deckId = decks.value(i, 0).toString();
    if (isUnlistedDeck(deckId)) continue;
    // The LEFT JOIN leaves p.id NULL for a deck without a presentation.
    if (decks.value(i, 4).isNull()) {
      const std::optional<QString> workspace = optionalText(decks.value(i, 2));
      const QString library = co_await cachedDefaultLibrary(this, on, &cache, workspace);
      // Both times of the new row come from the deck, so the repair doesn't make an old deck look
      // new. A time that isn't an integer becomes 0.
      const qint64 updatedAt = decks.value(i, 3).isInteger() ? decks.value(i, 3).integer() : 0;
      PresentationsCompanion optional;
      optional.libraryId = library;
      optional.workspaceId = workspace;
      // The deck's id doubles as the presentation's. insertOrIgnore leaves a row that already
      // holds it untouched instead of failing.
      const PresentationsCompanion row = PresentationsCompanion::insert(
          deckId, deckId, decks.value(i, 1).toString(), u"presentation"_s, updatedAt, updatedAt, optional);
      co_await on.insert(presentations(), row, InsertMode::insertOrIgnore);
    } else if (decks.value(i, 5).isNull()) {
      // Here the presentation's own workspace decides, not the deck's.
      const QString library = co_await cachedDefaultLibrary(this, on, &cache, optionalText(decks.value(i, 6)));
      PresentationsCompanion change;
      change.libraryId = library;
      co_await on.update(presentations(), change, presentations().id().equals(decks.value(i, 4)));
    }
  }
}

// Adds the sample verses when the version has none, counts again, and compares the stored record
// with a fresh one. On a new library the count goes from 0 to 3 and the record is written with
// rowCount 3.
QCoro::Task<> TivroDatabase::ensureSampleBibleDataInitialized(const SqlExecutor& onRef) {
  const SqlExecutor on = onRef;
  const QString version = QString::fromLatin1(kSampleBibleVersion);
  const qint64 before = co_await countBibleVersesForVersion(on, version);
  if (before == 0) {
    const std::function<void(SqlBatch&)> build = [this, version](SqlBatch& batch) {
      for (const SampleVerse& v : kSampleVerses)
        batch.insert(bibleVerses(),
                     BibleVersesCompanion::insert(version, u"John"_s, 3, v.verse, QString::fromUtf8(v.text)),
                     InsertMode::insertOrIgnore);
    };
    co_await on.batch(build);
  }
  const qint64 count = co_await countBibleVersesForVersion(on, version);
  BibleTranslationInstall install{version, version, u"Built-in fallback sample"_s, true, true, count,
                                  QDateTime::currentMSecsSinceEpoch()};
  // Written only when it changes: an open of a sound library writes nothing into the file.
  const std::optional<QString> stored = co_await getRawAppSetting(on, install.settingsKey());
  if (stored) {
    // A record that cannot be read is kept as found (the open never writes over it).
    std::optional<BibleTranslationInstall> recorded = readBibleTranslationInstall(install.settingsKey(), *stored);
    if (!recorded) co_return;
    // The times are made equal first; otherwise the records would differ at each open and the row
    // be written again.
    recorded->importedAt = install.importedAt;
    if (*recorded == install) co_return;
  }
  co_await upsertBibleTranslationInstall(on, std::move(install));
}

}  // namespace tivro
