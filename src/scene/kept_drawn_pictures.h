#pragma once
// The decoded pictures painters of drawn scenes keep, most recently used first: at most a few,
// weighed in the process's picture budget, which may take any but the latest two (a live and a
// preview picture) and those decoded aside and not drawn yet. Thread-safe.
#include <QImage>
#include <QString>
#include <list>
#include <mutex>
#include <optional>

#include "platform/media/picture_memory.h"

namespace tivro {

class KeptDrawnPictures {
 public:
  explicit KeptDrawnPictures(int keep, PictureMemory& memory = PictureMemory::process());
  KeptDrawnPictures(const KeptDrawnPictures&) = delete;
  KeptDrawnPictures& operator=(const KeptDrawnPictures&) = delete;

  // The picture kept for `path` (null: it cannot be read), now the latest; none when not kept.
  std::optional<QImage> find(const QString& path);
  // `aside`: decoded for a painter that will ask for it again; kept until it has.
  void put(const QString& path, const QImage& image, bool aside = false);
  qint64 bytes() const { return account_.bytes(); }

 private:
  struct Kept {
    QString path;
    QImage image;
    quint64 stamp = 0;
    bool aside = false;
  };
  // With the lock held: the least recently used the budget may take, or the end.
  std::list<Kept>::iterator victim();
  std::optional<quint64> oldest();
  void dropOldest();
  void weigh();  // with the lock held

  mutable std::mutex mutex_;
  const int keep_;
  std::list<Kept> kept_;  // most recent first
  PictureMemory::Account account_;  // last: gone first, before what its callbacks reach
};

}  // namespace tivro
