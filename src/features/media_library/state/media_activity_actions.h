#pragma once
// What the media workspace, the media bin and the media commands do with the library: select,
// import, plan and carry out deletes, put an item on slide backgrounds and send it to the
// audience layers.
#include <QHash>
#include <QList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/media_library/state/media_activity_state.h"

namespace tivro {

struct ExplorerMediaItem {
  MediaItemRecord record;
};

struct ExplorerMediaDeletePlan {
  QList<ExplorerMediaItem> items{};            // in listing order
  QHash<QString, qint64> usageCounts{};        // slide backgrounds per media key
  QList<ExplorerMediaItem> blockedItems() const;  // items some slide background uses
  bool hasBlockedItems() const { return !blockedItems().isEmpty(); }
};

// Holds only its Ref. UI thread only.
class MediaActivityActions {
 public:
  explicit MediaActivityActions(Ref ref) : ref_(std::move(ref)) {}

  void selectOnly(const MediaItemRecord& item);
  void toggleSelection(const MediaItemRecord& item);
  void clearSelection();

  // The items imported; empty when the picker was cancelled, nothing came in, or a batch runs.
  QCoro::Task<QList<MediaItemRecord>> importMedia();

  QCoro::Task<ExplorerMediaDeletePlan> buildDeletePlan(MediaItemRecord item);
  QCoro::Task<ExplorerMediaDeletePlan> buildDeletePlanForSelection();
  // 0 and nothing changed for an empty plan, a blocked one, or without a database. Rows go
  // first, then the files no other row names (a video's still included), so no row is ever
  // left naming a deleted file.
  QCoro::Task<qint64> deleteMedia(ExplorerMediaDeletePlan plan);

  // False when there is no slide (or scripture template) to put it on.
  QCoro::Task<bool> setAsBackground(MediaItemRecord item);
  // The open deck's slides changed; 0 without an open deck.
  QCoro::Task<int> applyBackgroundToAllSlides(MediaItemRecord item);

  // Both open the audience output, as Go Live does, once the layer holds the item.
  QCoro::Task<> sendToAudienceMediaLayer(MediaItemRecord item);
  QCoro::Task<bool> sendToAudiencePropsLayer(MediaItemRecord item);
  // Whether the audience output is open, so that what its layers hold reaches a screen.
  bool audienceOnScreen();
  // Said after a send while that output stays closed.
  static QString notOnAnyScreen();

 private:
  std::optional<QString> workspaceId() const;
  QCoro::Task<bool> setScriptureBackground(MediaItemRecord item);
  QCoro::Task<qint64> usageCountsInto(ExplorerMediaDeletePlan& plan);

  Ref ref_;
};

// Deletes the rows of these records in the current library, then the files (and a video's
// still) that no row of any library names any more; a file that cannot be deleted is logged
// and its error rethrown once the rest are done. 0 without a database.
QCoro::Task<qint64> deleteMediaRecords(Ref ref, QList<MediaItemRecord> records);

extern const Provider<std::shared_ptr<MediaActivityActions>> mediaActivityActionsProvider;

}  // namespace tivro
