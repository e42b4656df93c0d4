#pragma once
#include "features/production_tools/data/production_content_repository.h"
#include "shared/database/tivro_database.h"

#include <QHash>
#include <memory>

namespace tivro {

// A stored media row as a record; the stored type is read leniently.
MediaItemRecord mediaRecordOfRow(const MediaItemRow& row);

// The repository over the application database. The books of a version are remembered until
// the verse table changes: grouping a whole translation is too slow to repeat per lookup.
// Thread affinity: the UI thread.
class SqlProductionContentRepository final : public ProductionContentRepository {
 public:
  // `workspaceId` is trimmed; empty means the rows without a library.
  SqlProductionContentRepository(std::shared_ptr<TivroDatabase> database, QString workspaceId);

  const QString& workspaceId() const { return workspaceId_; }

  QCoro::Task<QList<MediaItemRecord>> getMediaItems(int limit, MediaItemsQuery query = {}) override;
  // One COUNT over the rows: the count does not read the records.
  QCoro::Task<MediaItemCounts> countPicturesAndVideos() override;
  QCoro::Task<QStringList> getBibleVersions() override;
  QCoro::Task<QStringList> getBibleBooks(QString version) override;
  QCoro::Task<QList<int>> getBibleChapters(QString version, QString book) override;
  QCoro::Task<std::vector<ScriptureVerse>> getBibleVerses(QString version, QString book, qint64 chapter,
                                                          qint64 startVerse, qint64 endVerse) override;

 private:
  struct BookCache {
    quint64 generation = 0;  // raised on every change of the verse table
    QHash<QString, QStringList> booksByVersion;
  };
  static QCoro::Task<bool> forgetBooks(std::shared_ptr<BookCache> cache);

  std::shared_ptr<TivroDatabase> database_;
  QString workspaceId_;
  std::shared_ptr<BookCache> books_ = std::make_shared<BookCache>();
  SqlWatch versesChanged_;
};

}  // namespace tivro
