#pragma once
// The library's text search index: the values of each song's details and the texts of each
// slide's elements, one document per presentation or slide, under an FTS5 trigram index. It is
// derived data: triggers keep it in step with `presentations` and `slides` (also when an older
// build writes the file), and it is built at open when missing.
#include "platform/sql/sql_executor.h"

#include <QSet>
#include <QString>
#include <optional>

namespace tivro {

// Tables: "text_search_docs" (kind 'p' for a presentation's song details or 's' for a slide's
// texts, the owner's id, the presentation's workspace or the slide's deck, the body ASCII
// lower-cased) and its case-sensitive trigram index "text_search_docs_fts". A phrase match of a
// lower-cased query is then exactly "the body holds the query".

// The rows searched, for a presentation's `song_json` column and a slide's `elements_json` column:
// invalid JSON reads as empty. The element text (of a row `e` of the element rows) is the "text"
// member of an element that is an object.
QString songDetailsRowsSql(const QString& songJsonColumn);
QString slideElementRowsSql(const QString& elementsJsonColumn);
QString elementTextSql(const QString& elementRow);

// Creates the documents table and its triggers when missing and fills it from the library; the
// full-text index over it is made with the other full-text tables.
QCoro::Task<> createTextSearchDocuments(SqlExecutor on);

// The names of the tables (virtual ones too), triggers and indexes the file holds. The objects
// made at every open are made only when missing, each with a statement of its own: asking once
// spares the open a round trip to the worker per object that is already there.
QCoro::Task<QSet<QString>> schemaObjectNames(SqlExecutor on);

// A query giving the kind, owner, workspace and deck of every document whose body holds `text`
// (already lower-cased), its parameters appended to `params`; none for a text the documents cannot
// answer exactly (one holding a line feed).
std::optional<QString> textSearchHitsSql(const QString& text, SqlParams& params);

}  // namespace tivro
