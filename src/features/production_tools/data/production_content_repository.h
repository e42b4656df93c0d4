#pragma once
// How the production tools read content: media of the open library and the verses of every
// installed Bible translation (device-wide, so not scoped to a library).
#include "features/media/models/media_item_record.h"
#include "features/scripture/models/scripture_passage.h"

#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>
#include <vector>

namespace tivro {

class ProductionContentRepository {
 public:
  virtual ~ProductionContentRepository() = default;
  // The newest `limit` media items of the repository's library.
  virtual QCoro::Task<QList<MediaItemRecord>> getMediaItems(int limit) = 0;
  // The versions offered for scripture (the sample only when nothing else is installed).
  virtual QCoro::Task<QStringList> getBibleVersions() = 0;
  // The books one version stores, in canonical order, spelled as stored.
  virtual QCoro::Task<QStringList> getBibleBooks(QString version) = 0;
  virtual QCoro::Task<QList<int>> getBibleChapters(QString version, QString book) = 0;
  // Verses `startVerse` to `endVerse` inclusive, ascending; the book as the version stores it.
  virtual QCoro::Task<std::vector<ScriptureVerse>> getBibleVerses(QString version, QString book, qint64 chapter,
                                                                  qint64 startVerse, qint64 endVerse) = 0;
};

}  // namespace tivro
