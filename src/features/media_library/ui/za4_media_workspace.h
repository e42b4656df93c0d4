#pragma once
// The media activity's workspace: header with import, section chips and search, the grid of
// cards with its states, the selection bar and the details panel with the preview. It keeps no
// state of its own: the shell hands it everything and hears every action.
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "features/media_library/state/media_activity_state.h"
#include "features/media_library/state/media_preview_playback.h"
#include "features/media_library/state/media_workspace_text.h"
#include "platform/state/async_value.h"
#include "ui/components/tivro_context_menu_entries.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_tiles.h"
#include "ui/za4/za4_widget.h"

class QBoxLayout;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace tivro {

class Za4Button;
class Za4ErrorLine;
class Za4Expand;
class Za4IconButton;
class Za4MediaPreview;
class Za4SearchField;
class Za4Switcher;
class Za4TextView;

enum class Za4MediaSend { mediaLayer, propsLayer, background };

std::vector<TivroContextMenuEntry<Za4MediaSend>> za4MediaSendMenuEntries(const std::optional<QString>& targetName,
                                                                         bool isImage);
// The choice, or none when the menu was dismissed.
QCoro::Task<std::optional<Za4MediaSend>> showZa4MediaSendMenu(QWidget* context, std::optional<QString> targetName,
                                                              bool isImage, QPoint globalPosition);

struct Za4MediaDetailsParams {
  std::optional<MediaItemRecord> item{};
  int selectionCount = 0;
  int selectionIndex = 0;
  std::function<void()> onPrevious{};  // absent: the button is disabled
  std::function<void()> onNext{};
  bool isLive = false;
  std::optional<QString> backgroundTargetName{};
  bool busy = false;
  std::function<void(Za4MediaSend)> onSend{};
  std::function<void()> onDelete{};
  std::function<void()> onTakeOffAir{};
};

class Za4MediaDetails : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4MediaDetails(MediaPreviewControllerFactory players = {}, QWidget* parent = nullptr);
  void setParams(Za4MediaDetailsParams params);
  const Za4MediaDetailsParams& params() const { return params_; }

  // Null while nothing is selected.
  Za4MediaPreview* preview() const { return preview_; }
  QString counterText() const;
  Za4IconButton* previousButton() const { return previous_; }
  Za4IconButton* nextButton() const { return next_; }
  Za4IconButton* deleteButton() const { return delete_; }
  Za4Button* sendButton() const { return send_; }
  Za4Button* offAirButton() const { return offAir_; }
  QString kindLine() const;
  QString targetLine() const;
  QList<Za4MediaProperty> shownProperties() const { return shownProperties_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void rebuild();

  MediaPreviewControllerFactory players_;
  Za4MediaDetailsParams params_;
  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
  Za4MediaPreview* preview_ = nullptr;
  Za4TextView* counter_ = nullptr;
  Za4TextView* kind_ = nullptr;
  Za4TextView* target_ = nullptr;
  Za4IconButton* previous_ = nullptr;
  Za4IconButton* next_ = nullptr;
  Za4IconButton* delete_ = nullptr;
  Za4Button* send_ = nullptr;
  Za4Button* offAir_ = nullptr;
  QList<Za4MediaProperty> shownProperties_;
};

struct Za4MediaWorkspaceParams {
  MediaActivitySection section = MediaActivitySection::all;
  std::optional<MediaActivitySectionCounts> counts{};
  AsyncValue<QList<MediaItemRecord>> items{};
  QString searchQuery{};
  QStringList selectedKeys{};
  std::optional<QString> primaryKey{};
  std::optional<QString> liveMediaKey{};
  double thumbnailZoom = 0;
  bool importing = false;
  bool busy = false;
  std::optional<QString> backgroundTargetName{};

  std::function<void(MediaActivitySection)> onSectionChanged{};
  std::function<void(const QString&)> onSearchChanged{};
  std::function<void()> onRetry{};
  std::function<void(const MediaItemRecord&, bool additive)> onSelect{};
  std::function<void(const MediaItemRecord&)> onSetAsBackground{};  // absent: no double-click action
  std::function<void()> onClearSelection{};
  std::function<void(const QString& mediaKey)> onFocusItem{};
  std::function<void()> onImport{};  // absent: the import buttons are disabled
  QString cannotChange{};  // why nothing can be changed in the library, shown under the title; empty while it can
  std::function<void()> onTakeOffAir{};
  std::function<void(const MediaItemRecord&, Za4MediaSend)> onSend{};
  std::function<void()> onDelete{};  // absent while nothing is selected
};

// What the workspace builds its pictures and import card with; given once.
struct Za4MediaWorkspaceParts {
  std::function<QWidget*(const MediaItemRecord&, QWidget* parent)> thumbnailBuilder{};
  std::function<QWidget*(QWidget* parent)> importStatusBuilder{};
  MediaPreviewControllerFactory previewPlayers{};
};

class Za4MediaWorkspace : public Za4Widget {
  Q_OBJECT
 public:
  static constexpr int kSideDetailsWidth = 860;
  static constexpr int kFilterRowWidth = 420;
  static constexpr int kWideSelectionBarWidth = 600;

  explicit Za4MediaWorkspace(Za4MediaWorkspaceParts parts = {}, QWidget* parent = nullptr);
  ~Za4MediaWorkspace() override;
  void setParams(Za4MediaWorkspaceParams params);
  const Za4MediaWorkspaceParams& params() const { return params_; }

  // The search field keeps its identity across layouts; the shell clears and focuses it.
  Za4SearchField* searchField() const { return search_; }
  Za4Button* importButton() const { return import_; }
  QString subtitle() const;
  // "error", "loading", "no-match", "empty-filter", "data" or "empty".
  QString bodyState() const { return bodyState_; }
  QWidget* body() const;
  Za4MediaCard* card(const QString& mediaKey) const;
  QList<Za4MediaCard*> cards() const;
  Za4ScrollIndicatorView* gridView() const { return gridView_; }
  Za4MediaDetails* details() const { return details_; }
  // The chip of a section ("za4-media-chip-" + its name).
  QWidget* chip(MediaActivitySection section) const;
  QWidget* selectionBar() const { return bar_; }
  Za4Expand* selectionBarReveal() const { return barReveal_; }
  bool detailsBeside() const { return detailsBeside_; }
  bool filtersInOneRow() const { return filtersInOneRow_; }
  // The send and delete controls of the selection bar as now laid out (icon buttons when narrow).
  QWidget* barSendControl() const;
  QWidget* barDeleteControl() const;
  QString barCountText() const;
  QString barNamesText() const;
  // Opens the send menu for the bar's item (the primary one, else the first selected).
  void openBarSend();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  struct Derived;
  Derived derive() const;
  void refreshHeader();
  void refreshChips();
  void refreshBody(const Derived& d);
  void refreshCards(const Derived& d);
  void refreshBar(const Derived& d);
  void refreshDetails(const Derived& d);
  void arrange();
  QWidget* makeEmptyState(const QString& state);

  Za4MediaWorkspaceParts parts_;
  Za4MediaWorkspaceParams params_;
  QBoxLayout* split_;
  QWidget* column_;
  QWidget* divider_;
  Za4TextView* subtitle_;
  Za4Button* import_;
  Za4ErrorLine* cannotChange_;
  QWidget* filterBar_;
  QBoxLayout* filterLayout_;
  QScrollArea* chipScroll_;
  std::map<MediaActivitySection, QWidget*> chips_;
  Za4SearchField* search_;
  QStackedLayout* bodyStack_;
  Za4Switcher* switcher_;
  QString bodyState_;
  QString bodyKey_;
  QPointer<Za4ScrollIndicatorView> gridView_;
  Za4TileGrid* grid_ = nullptr;
  double gridMinWidth_ = 0;
  std::map<QString, QPointer<Za4MediaCard>> cards_;
  QWidget* bar_;
  Za4Expand* barReveal_;
  Za4TextView* barCount_;
  Za4TextView* barNames_;
  Za4Button* barSend_;
  Za4Button* barDelete_;
  Za4IconButton* barSendIcon_;
  Za4IconButton* barDeleteIcon_;
  Za4MediaDetails* details_;
  bool detailsBeside_ = true;
  bool filtersInOneRow_ = true;
};

}  // namespace tivro
