#pragma once
// The media activity's centre workspace: feeds the media workspace view from the library's
// state, and runs what its buttons ask for (import, send to an audience layer, set as slide
// background, delete) with their confirmations and messages. Import, the send to the media
// layer and the background go through the commands, as from the palette or a key.
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "features/media_library/ui/za4_media_workspace.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

struct ExplorerMediaDeletePlan;

// "<name> is still referenced by 2 slides. Remove those slide references first." for the first
// blocked item of the plan.
QString mediaBlockedDeleteMessage(const ExplorerMediaDeletePlan& plan);

class TivroMediaWorkspaceShell : public Za4Widget {
  Q_OBJECT
 public:
  // `previewPlayers`: how the preview makes its players (libmpv when empty).
  explicit TivroMediaWorkspaceShell(ProviderContainer& container, MediaPreviewControllerFactory previewPlayers = {},
                                    QWidget* parent = nullptr);
  ~TivroMediaWorkspaceShell() override;

  Za4MediaWorkspace* workspace() const { return workspace_; }
  bool isImporting() const { return importing_; }
  bool isBusy() const { return applyingBackground_ || deleting_ || sendingTarget_.has_value(); }

  // The flows behind the workspace's callbacks; each ends on its own.
  void importMedia();
  void sendToLayer(const MediaItemRecord& item, AudienceLayerSendTarget target);
  void setAsBackground(const MediaItemRecord& item);
  void deleteMedia(const MediaItemRecord& item);
  void deleteSelectedMedia();
  bool focusSearch();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  static QCoro::Task<> runImport(QPointer<TivroMediaWorkspaceShell> self);
  static QCoro::Task<> runSend(QPointer<TivroMediaWorkspaceShell> self, MediaItemRecord item, AudienceLayerSendTarget target);
  static QCoro::Task<> runBackground(QPointer<TivroMediaWorkspaceShell> self, MediaItemRecord item);
  static QCoro::Task<> runDelete(QPointer<TivroMediaWorkspaceShell> self, std::optional<MediaItemRecord> single);
  // Still on screen: a flow that finds its shell gone or hidden stops without a word.
  static bool shown(const QPointer<TivroMediaWorkspaceShell>& self);
  void scheduleRefresh();
  void refresh();

  ProviderContainer& container_;
  Za4MediaWorkspace* workspace_;
  std::vector<ProviderSubscription> watches_;
  // The last list shown, kept while a new search or filter reads, so the grid does not blink.
  std::optional<QList<MediaItemRecord>> lastItems_;
  bool importing_ = false;
  bool applyingBackground_ = false;
  bool deleting_ = false;
  std::optional<AudienceLayerSendTarget> sendingTarget_;
  bool refreshQueued_ = false;
  int searchToken_ = 0;
};

QWidget* makeMediaWorkspace(ProviderContainer& container, QWidget* parent);

}  // namespace tivro
