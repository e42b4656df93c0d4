/*
 * Runs the shared queries and sample rows of the tests on the database that db() opens on first
 * use. Every statement is awaited before the next begins, so a helper returns with its rows
 * written and a failed statement surfaces at the call.
 */
#include "database/database_fixture.h"

namespace tivro::test {

QStringList DatabaseTest::column(const QString& sql, SqlParams params) {
  const SqlResult r = await(db().select(sql, std::move(params)));
  QStringList values;
  for (int i = 0; i < r.rowCount(); ++i) values << r.value(i, 0).toString();
  return values;
}

qint64 DatabaseTest::scalar(const QString& sql, SqlParams params) {
  const SqlResult r = await(db().select(sql, std::move(params)));
  // Reads the first row without checking that there is one, so the query should yield a row, as
  // COUNT does.
  return r.value(0, 0).integer();
}

void DatabaseTest::addDeckWithPresentation(const QString& deck, const QString& library) {
  TivroDatabase& d = db();
  if (!library.isEmpty()) await(d.insert(d.libraries(), LibrariesCompanion::insert(library, "Library", 1, 1)));
  await(d.insert(d.slideDecks(), SlideDecksCompanion::insert(deck, "Deck", 1)));
  PresentationsCompanion presentation = PresentationsCompanion::insert(deck, deck, "Title", "presentation", 1, 1);
  if (!library.isEmpty()) presentation.libraryId = library;
  await(d.insert(d.presentations(), presentation));
  for (int i = 0; i < 2; ++i)
    await(d.insert(d.slides(), SlidesCompanion::insert(deck + QString::number(i), deck, i, "Slide", 16.0 / 9,
                                                      0xff000000, "[]", 1)));
  // Decks share playlist p, so a second call must not insert it again.
  if (scalar("SELECT COUNT(*) FROM playlists WHERE id = 'p'") == 0)
    await(d.insert(d.playlists(), PlaylistsCompanion::insert("p", "Service", 1, 1)));
  await(d.insert(d.playlistEntries(), PlaylistEntriesCompanion::insert("e_" + deck, "p", 0, 1, 1,
                                                                       {.presentationId = deck})));
}

}  // namespace tivro::test
