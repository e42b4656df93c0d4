#pragma once
// The centre of the show activity: the open presentation's slides as a grid of tiles (or as
// edit rows), a header with what a click does, and panels for loading, a failed load and for
// when nothing is open. A click on a tile stages the slide, or with Live on select sends it live.
#include "features/show_workspace/models/slide_badges.h"
#include "features/show_workspace/ui/za4_show_workspace_header.h"
#include "features/show_workspace/ui/za4_slide_thumbnail.h"
#include "features/shell_state/workspace/workspace_view_data.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;

namespace tivro {

class ShowTileGrid;
class Za4ArrangementRow;
class Za4ThumbnailTile;
class Za4SegmentedControl;
class Za4ScrollIndicatorView;

// What the tiles and keys do with a slide. Every member may be empty (then it does nothing).
struct ShowWorkspaceActions {
  std::function<void(const Slide&)> selectSlide;
  std::function<void(const SongSlot&)> selectSlot;
  std::function<void(const Slide&, const QString& deckId)> openSlide;
  std::function<void(QWidget* context, const TivroWorkspaceCardData&, const QPoint& globalPos)> cardMenu;
};

// Selecting through the service transport, which reads Live on select itself.
ShowWorkspaceActions serviceTransportWorkspaceActions(ProviderContainer& container);
// As the shell runs them: selecting, editing and the card menu through the shell actions.
ShowWorkspaceActions shellWorkspaceActions(ProviderContainer& container);

struct Za4ShowWorkspaceParams {
  std::function<void()> onOpenPresentation;
  std::function<void()> onNewPresentation;  // empty: no "New presentation" button
  // Shown only while a presentation of a real kind with a deck is open.
  std::function<void()> onPasteLyrics;  // empty: no "Paste lyrics"
  std::function<void()> onNewSlide;     // empty: no "New slide" / "Add slide"
  TivroWorkspaceViewMode viewMode = TivroWorkspaceViewMode::grid;
  std::function<void(TivroWorkspaceViewMode)> onViewModeChanged;
  // Builds the edit rows while the "Edit" view shows; none: the view stays empty.
  std::function<QWidget*(QWidget* parent)> editRows;
};

class Za4ShowWorkspace : public Za4Widget {
  Q_OBJECT
 public:
  Za4ShowWorkspace(ProviderContainer& container, Za4ShowWorkspaceParams params, ShowWorkspaceActions actions,
                   QWidget* parent = nullptr);
  ~Za4ShowWorkspace() override;

  void setViewMode(TivroWorkspaceViewMode mode);
  // "loading", "error", "grid", "edit" or "empty".
  QString bodyName() const { return bodyName_; }
  // The tiles that exist, in card order: those of the rows in and near the view.
  QList<Za4ThumbnailTile*> tiles() const;
  // None when the card's row is far from the view.
  Za4ThumbnailTile* tileForKey(const QString& key) const { return tiles_.value(key); }
  ShowTileGrid* grid() const { return grid_; }
  QLabel* headerTitle() const { return title_; }
  QLabel* headerSubtitle() const { return subtitle_; }
  Za4ShowWorkspaceHeader* header() const { return header_; }
  Za4ArrangementRow* arrangementRow() const { return arrangements_; }
  std::shared_ptr<SlideThumbnailCache> thumbnails() const { return thumbnails_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void ambientChanged() override;

 private:
  void takeData(const TivroWorkspaceViewData& data);
  void refresh();
  void refreshHeader();
  // Redraws the built tiles whose cue state differs from `before`.
  void refreshCueTiles(const WorkspaceCuePositions& before);
  void refreshTiles();
  // Builds the tiles the grid wants and lets go of those it no longer keeps; `all`: every tile
  // that stays takes the current data too.
  void syncTiles(bool all);
  // A tile for the card: a spare one given the card, or a new one.
  Za4ThumbnailTile* makeTile(const TivroWorkspaceCardData& card);
  // Hides a tile whose card went far from the view and keeps it spare, or lets it go.
  void releaseTile(Za4ThumbnailTile* tile);
  // Scrolls the grid to the top for a new deck, and to a live, preview or selected card that moved.
  void followCues();
  void refreshTile(Za4ThumbnailTile* tile, const TivroWorkspaceCardData& card, int index);
  void showBody(const QString& name, QWidget* body);
  void crossFade();
  QWidget* buildHeader();
  QWidget* emptyBody();
  QWidget* noSlidesBody();
  void tapCard(const QString& key);
  void doubleTapCard(const QString& key);
  const TivroWorkspaceCardData* cardForKey(const QString& key) const;

  ProviderContainer& container_;
  Za4ShowWorkspaceParams params_;
  ShowWorkspaceActions actions_;
  std::shared_ptr<SlideThumbnailCache> thumbnails_;
  TivroWorkspaceViewData data_;
  bool building_ = true;       // while the watches deliver their first values
  bool deckEditable_ = false;  // a presentation of a real kind with a deck is open
  bool canCreateItem_ = false;
  std::optional<QString> openShortcut_;  // the key label of quick open, on "Open presentation…"
  bool liveOnSelect_ = false;
  double thumbnailZoom_ = 0.18;
  QList<MediaItemRecord> managedMedia_;
  SlideRestoreAvailability restore_;  // files a restore still downloads, and those it lacks
  std::optional<double> liveProgress_;

  Za4ShowWorkspaceHeader* header_ = nullptr;
  Za4ArrangementRow* arrangements_ = nullptr;
  Za4ElidedLabel* title_ = nullptr;
  Za4ElidedLabel* subtitle_ = nullptr;
  QLabel* clickDoesCaption_ = nullptr;
  Za4SegmentedControl* clickDoes_ = nullptr;
  Za4SegmentedControl* viewModes_ = nullptr;
  QWidget* newSlide_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QString bodyName_;
  // What the empty body shows; it is made again only when this changes.
  QString emptyKey_;
  QPointer<QWidget> body_;
  ShowTileGrid* grid_ = nullptr;
  Za4ScrollIndicatorView* gridView_ = nullptr;
  QList<double> ratios_;  // of every card's picture, as the grid has them
  bool cardsChanged_ = true;  // the grid's ratios are to follow the cards
  QHash<QString, Za4ThumbnailTile*> tiles_;  // the tiles that exist, by card key
  QList<std::pair<int, Za4ThumbnailTile*>> built_;  // the same, with their card positions, in order
  WorkspaceCuePositions cues_;  // the cards the grid last followed as live, preview and selected
  QString cuesDeck_;   // the deck those positions are in
  QHash<QString, Za4SlideThumbnail*> pictures_;
  // Hidden tiles of cards that went far from the view, for the cards that come near.
  static constexpr int kSpareTiles = 200;
  QList<Za4ThumbnailTile*> spare_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
