/*
 * Builds the dialog for choosing a picture or video and hands the choice back through the route
 * that shows it. `showZa4MediaPicker` opens the dialog and awaits its result, while the tiles and
 * buttons end it through `closeWith`. There are three outcomes: a pick holding a library item, an
 * empty pick for a file from the computer, and no value when cancelled.
 */
#include "features/media_library/ui/za4_media_picker.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/media_library/ui/za4_media_thumbnail.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_metrics.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_tiles.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

constexpr int kTileWidth = 108;
constexpr int kGap = 8;

// The route is looked up at the tap, when the dialog is already being shown; without one nothing
// happens. The popped value must be a `Za4MediaPick`, the type `showZa4MediaPicker` waits for.
void closeWith(QWidget* inside, std::optional<Za4MediaPick> pick) {
  if (Za4Route* route = Za4Route::of(inside)) {
    if (pick) {
      route->pop(std::any(*pick));
    } else {
      route->pop();
    }
  }
}

}  // namespace

QWidget* makeZa4MediaPickerDialog(ProviderContainer& container, const QList<MediaItemRecord>& items, MediaItemType type,
                                  const QSize& window) {
  const bool isVideo = type == MediaItemType::video;
  QList<MediaItemRecord> offered;
  for (const MediaItemRecord& item : items) {
    if (item.type == type) offered << item;
  }
  // Leaves 32 free beside the dialog: a window 1280 wide gives 600, one 500 wide gives 468, and
  // one under 32 gives 0 rather than a negative width.
  const double maxWidth = std::min(600.0, std::max(0.0, window.width() - 32.0));
  QWidget* body = nullptr;
  if (offered.isEmpty()) {
    body = new Za4Widget;
    auto* pad = new QVBoxLayout(body);
    pad->setContentsMargins(0, 24, 0, 24);
    auto* text = new Za4TextView(isVideo ? QStringLiteral("No videos in the media library yet")
                                         : QStringLiteral("No images in the media library yet"),
                                 Za4Type::callout, &Za4Colors::text2);
    text->setObjectName(QStringLiteral("za4-media-pick-empty"));
    text->setAlignment(Qt::AlignHCenter);
    pad->addWidget(text);
  } else {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("za4-media-pick-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* grid = new Za4Widget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGap);
    // The last tile in a row needs no gap after it, so one gap is added to the room before
    // dividing. At a width of 600, 560 / 116 gives 4 columns. Very narrow widths would give 0, so
    // at least 1 is kept, which the divisions by `columns` below rely on.
    const int columns = std::max(1, int((maxWidth - 48 + kGap) / (kTileWidth + kGap)));
    for (qsizetype i = 0; i < offered.size(); ++i) {
      // Copied because the tap handler outlives `offered`, which ends with this function.
      const MediaItemRecord item = offered[i];
      auto* thumbnail = new Za4MediaThumbnail(container, item, 200);
      auto* tile = new Za4MediaTile(thumbnail, item.displayName, {});
      tile->setObjectName(QStringLiteral("za4-media-pick-") + item.mediaKey);
      tile->setTooltip(item.displayName);
      tile->setSemanticLabel(item.displayName + QStringLiteral(", ") + (isVideo ? QStringLiteral("video") : QStringLiteral("image")));
      tile->setOnTap([tile, item] { closeWith(tile, Za4MediaPick{item}); });
      layout->addWidget(tile, int(i / columns), int(i % columns), Qt::AlignLeft | Qt::AlignTop);
    }
    // The empty column after the last one takes the spare width, so the tiles stay packed to the
    // left.
    layout->setColumnStretch(columns, 1);
    scroll->setWidget(grid);
    // Rounds up: 9 items in 4 columns make 3 rows.
    const int rows = int((offered.size() + columns - 1) / columns);
    const int wanted = rows * 82 + (rows - 1) * kGap + 4;
    // Three rows want 3 * 82 + 2 * 8 + 4 = 266 and get it in a window 800 high. Five want 446 and
    // are held to 360, scrolling the rest. In a low window half its height is the limit, but never
    // less than 82.
    scroll->setFixedHeight(std::min({wanted, 360, std::max(82, window.height() / 2)}));
    body = scroll;
  }
  auto* computer = new Za4Button(QStringLiteral("From your computer…"), Za4ButtonKind::gray, Za4ControlSize::medium);
  computer->setObjectName(QStringLiteral("za4-media-pick-computer"));
  auto* cancel = new Za4Button(QStringLiteral("Cancel"), Za4ButtonKind::gray, Za4ControlSize::medium);
  cancel->setObjectName(QStringLiteral("za4-media-pick-cancel"));
  auto* dialog = new Za4AlertDialog({.title = isVideo ? QStringLiteral("Choose motion") : QStringLiteral("Choose image"),
                                     .message = QStringLiteral("From the media library, or a file on this computer."),
                                     .maxWidth = maxWidth},
                                    body, {computer, cancel});
  dialog->setObjectName(QStringLiteral("za4-media-picker"));
  computer->setOnTap([computer] { closeWith(computer, Za4MediaPick{}); });
  cancel->setOnTap([cancel] { closeWith(cancel, std::nullopt); });
  return dialog;
}

QCoro::Task<std::optional<Za4MediaPick>> showZa4MediaPicker(QWidget* context, ProviderContainer& container,
                                                            QList<MediaItemRecord> items, MediaItemType type) {
  // Read once before the dialog opens, so later window resizing doesn't change the columns or
  // height.
  const QSize window = context && context->window() ? context->window()->size() : QSize(1280, 800);
  ProviderContainer* c = &container;
  // Items are held by value across the await, but the container only by pointer, so it must
  // outlive the dialog.
  std::function<QWidget*()> build = [c, items, type, window] { return makeZa4MediaPickerDialog(*c, items, type, window); };
  QCoro::Task<std::optional<Za4MediaPick>> showing = showZa4Dialog<Za4MediaPick>(context, build);
  std::optional<Za4MediaPick> pick = co_await std::move(showing);
  co_return pick;
}

}  // namespace tivro
