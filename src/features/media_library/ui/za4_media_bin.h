#pragma once
// The resizable strip along the bottom of the show workspace. Closed it is one bar with a
// summary of the library; open it shows the library's pictures and videos as small tiles (or,
// on its second tab, the slide template strip). Its height follows a spring towards the saved
// open height or the closed bar, and at once while its top edge is dragged.
#include <QPointer>
#include <optional>
#include <vector>

#include "features/media/models/media_duration.h"
#include "features/media/models/media_item_record.h"
#include "platform/state/state.h"
#include "ui/za4/motion/za4_animated_value.h"
#include "ui/za4/za4_widget.h"

class QHBoxLayout;
class QScrollArea;

namespace tivro {

class Za4MediaImportStatus;
class Za4MediaTile;
class Za4SegmentedControl;
class Za4TemplateStrip;

// Bin heights in logical pixels.
namespace MediaBinMetrics {
inline constexpr double closedHeight = 32;
inline constexpr double headerHeight = 31;
inline constexpr double minOpenMedia = 128;
inline constexpr double minOpenTemplates = 160;
inline constexpr double handleHeight = 6;
inline constexpr double openThreshold = 32.5;
}  // namespace MediaBinMetrics

// Where a drag of the top edge by `dy` (positive downwards) puts the saved height, before the
// layout's clamp.
double mediaBinDraggedHeight(double savedHeight, bool showsTemplates, double dy);
// The search field's width for the room W left of the import control; below 32 it is hidden.
double mediaBinSearchWidth(double room);

enum class MediaBinTileAction { background, allSlides };

class Za4MediaBin : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4MediaBin(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4MediaBin() override;

  bool showsTemplates() const;
  double openHeight() const;
  double targetHeight() const;
  double shownHeight() const { return height_.value(); }
  bool isOpen() const;
  bool isDragging() const { return dragging_; }
  // The strip's state: "error", "loading", "empty" or "data".
  QString stripState() const { return stripState_; }
  QList<Za4MediaTile*> tiles() const { return tiles_; }
  QWidget* header() const { return header_; }
  Za4SegmentedControl* tabs() const;
  Za4TemplateStrip* templateStrip() const;
  QWidget* resizeHandle() const { return handle_; }
  Za4MediaImportStatus* importStatus() const;
  // The closed bar's summary line (empty before the counts are known).
  QString summaryText() const { return summary_; }

  // The top edge's drag, as the handle reports it.
  void dragBy(double dy);
  void endDrag();
  // The tile's menu entries and, chosen, what they do.
  std::vector<MediaBinTileAction> tileActionsFor() const;
  void runTileAction(const MediaItemRecord& item, MediaBinTileAction action);
  void selectTile(const MediaItemRecord& item, bool additive);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void retarget();
  void relayoutContent();
  void rebuildHeader();
  void rebuildBody();
  void rebuildStrip();
  // The strip already shows tiles: it keeps those of unchanged items and makes only the new.
  void updateTiles(const QList<MediaItemRecord>& items);
  Za4MediaTile* makeTile(const MediaItemRecord& item);
  void refreshTiles() { refreshTiles(tiles_); }
  void refreshTiles(const QList<Za4MediaTile*>& tiles);
  void showMenu(const MediaItemRecord& item, const QPoint& globalPos);
  void import();

  ProviderContainer& container_;
  std::vector<ProviderSubscription> subs_;
  Za4Spring height_;
  bool dragging_ = false;
  bool builtOpen_ = false;
  std::optional<bool> builtTemplates_;
  QWidget* content_;
  QWidget* header_;
  QHBoxLayout* headerRow_;
  QWidget* bodySlot_;
  QPointer<QWidget> body_;
  QPointer<Za4MediaImportStatus> status_;
  QPointer<Za4SegmentedControl> tabs_;
  QPointer<Za4TemplateStrip> templateStrip_;
  QPointer<QScrollArea> stripScroll_;
  QPointer<QWidget> stripRow_;
  QWidget* handle_;
  QList<Za4MediaTile*> tiles_;
  QString stripState_;
  QString summary_;
  int headerWidth_ = -1;
};

QWidget* makeMediaBin(ProviderContainer& container, QWidget* parent);

}  // namespace tivro
