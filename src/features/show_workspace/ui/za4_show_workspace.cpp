/*
 * Shows the open deck under one header, swapping the body between a loading skeleton, an error, an
 * empty state, the tile grid and the edit rows. Provider watches store their value in a member and
 * then redraw as much as it calls for: refresh() picks the body, refreshTiles() sets the built
 * tiles again, and refreshCueTiles() touches just the tiles whose cue moved. While the constructor
 * runs, building_ holds these redraws back, so the first values merely fill the members. Tiles are
 * found by card key, built for the range the grid wants and reused through spare_. Clicks leave
 * through ShowWorkspaceActions, whose callbacks may be unset and are tested before use.
 */
#include "features/show_workspace/ui/za4_show_workspace.h"

#include "features/backup/state/media_availability.h"
#include "features/backup/state/restore_state_provider.h"
#include "features/commands/ui/command_actions.h"
#include "features/commands/shortcuts_providers.h"
#include "features/slides/ui/canvas/slide_canvas_services_provider.h"
#include "features/outputs_panel/models/outputs_panel_data.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "features/shell_state/sidebar/sidebar_collection_data.h"
#include "features/show_workspace/models/slide_badges.h"
#include "features/show_workspace/ui/show_workspace_card_menu.h"
#include "features/show_workspace/ui/show_tile_grid.h"
#include "features/show_workspace/models/workspace_tile.h"
#include "shared/database/library_damage_state.h"
#include "shared/media/media_presence.h"
#include "state/app_layout/app_layout_controller.h"
#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/za4_overlay.h"
#include "features/show_workspace/ui/za4_arrangement_picker.h"

#include <QPainter>
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_spinner.h"
#include "ui/za4/za4_text_block.h"
#include "ui/za4/za4_tiles.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVariantAnimation>

namespace tivro {
namespace {

// The parameters are taken by value because the caller drops the returned task: the copies live in
// the coroutine's frame, where a reference to the caller's slide could dangle after the first
// suspension.
QCoro::Task<> selectSlideLive(std::shared_ptr<ServiceTransportController> transport, Slide slide, bool live) {
  auto selecting = transport->selectAndPreviewSlide(std::move(slide), live);
  co_await std::move(selecting);
}

QCoro::Task<> selectSlotLive(std::shared_ptr<ServiceTransportController> transport, SongSlot slot, bool live) {
  auto selecting = transport->selectAndPreviewSlot(std::move(slot), live);
  co_await std::move(selecting);
}

// A tile's place while the deck loads: a grey 16:9 block above a short bar.
class SkeletonTile : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;
  bool hasHeightForWidth() const override { return true; }
  // The picture's height plus a gap and a bar. At a width of 320 the picture is 180 high, and with
  // px() at scale 1 the whole tile is 180 + 8 + 10 = 198.
  int heightForWidth(int width) const override {
    const Za4Theme t = themeForLayout();
    return qRound(width * 9.0 / 16.0 + t.px(8) + t.px(10));
  }

 protected:
  // Uses the same proportions as heightForWidth, so the bar ends at the tile's lower edge; change
  // both together.
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::s2));
    const double picture = width() * 9.0 / 16.0;
    p.drawRoundedRect(QRectF(0, 0, width(), picture), t.px(8), t.px(8));
    p.drawRoundedRect(QRectF(0, picture + t.px(8), t.px(64), t.px(10)), t.px(5), t.px(5));
  }
};

QString tileTooltip(bool liveOnSelect) {
  return liveOnSelect ? QStringLiteral("Click to send live. Double-click to edit.")
                      : QStringLiteral("Click to preview. Double-click to edit.");
}

}  // namespace

// The callbacks hold a plain pointer to the container, which must outlive them. openSlide and
// cardMenu stay unset here, so with these actions a double-click or a context menu request on a
// tile does nothing.
ShowWorkspaceActions serviceTransportWorkspaceActions(ProviderContainer& container) {
  ProviderContainer* c = &container;
  ShowWorkspaceActions actions;
  // Live on select is read at the moment of the click.
  actions.selectSlide = [c](const Slide& slide) {
    selectSlideLive(c->read(serviceTransportControllerProvider), slide, c->read(liveOnSelectProvider));
  };
  actions.selectSlot = [c](const SongSlot& slot) {
    selectSlotLive(c->read(serviceTransportControllerProvider), slot, c->read(liveOnSelectProvider));
  };
  return actions;
}

// Starts from the transport's actions, replaces both select callbacks with the shell's and adds
// opening and the card menu. The shell actions are read from the container on each call rather
// than held, and the container must outlive the callbacks.
ShowWorkspaceActions shellWorkspaceActions(ProviderContainer& container) {
  ShowWorkspaceActions actions = serviceTransportWorkspaceActions(container);
  ProviderContainer* c = &container;
  // Each reads Live on select at the moment of the click.
  actions.selectSlide = [c](const Slide& slide) { c->read(tivroShellActionsProvider)->selectSlide(slide); };
  actions.selectSlot = [c](const SongSlot& slot) { c->read(tivroShellActionsProvider)->selectSlot(slot); };
  actions.openSlide = [c](const Slide& slide, const QString& deckId) {
    // An empty deck id stands for "no deck" in the callback's signature and becomes nullopt here;
    // doubleTapCard makes the opposite conversion for a card without a deck id.
    c->read(tivroShellActionsProvider)->openSlide(slide, deckId.isEmpty() ? std::nullopt : std::optional(deckId));
  };
  actions.cardMenu = [c](QWidget* context, const TivroWorkspaceCardData& card, const QPoint& pos) {
    // The last argument is true while the library is not damaged, and it is read when the menu
    // opens, not when the actions are made.
    showWorkspaceCardMenu(c->read(tivroShellActionsProvider), context, card, pos, !c->read(libraryDamageProvider));
  };
  return actions;
}

Za4ShowWorkspace::Za4ShowWorkspace(ProviderContainer& container, Za4ShowWorkspaceParams params,
                                   ShowWorkspaceActions actions, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      params_(std::move(params)),
      actions_(std::move(actions)),
      thumbnails_(std::make_shared<SlideThumbnailCache>(container.read(slideCanvasServicesProvider))) {
  setObjectName(QStringLiteral("za4-show-workspace"));
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildHeader());
  arrangements_ = new Za4ArrangementRow(container_, this);
  column->addWidget(arrangements_);
  // The signal connected next reports later changes alone, so the starting state is set by hand.
  // The header's line shows exactly when the arrangement row does not.
  header_->setSeparatorShown(!arrangements_->hasArrangements());
  connect(arrangements_, &Za4ArrangementRow::shownChanged, this,
          [this](bool shown) { header_->setSeparatorShown(!shown); });
  stack_ = new QStackedWidget(this);
  column->addWidget(stack_, 1);

  // The header, the arrangement row and the stack must exist before this point: with
  // fireImmediately a callback runs inside listen(), and several use header_ or clickDoes_ at
  // once.
  watches_.push_back(container_.listen(
      tivroWorkspaceDataProvider,
      [this](const TivroWorkspaceViewData& data) { takeData(data); },
      {.fireImmediately = true}));
  watches_.push_back(container_.listen(
      liveOnSelectProvider,
      [this](const bool& on) {
        liveOnSelect_ = on;
        // The provider holds the setting. A tap on the control writes to the provider, and the
        // control and the tooltips follow from here, so a change made elsewhere shows too.
        clickDoes_->setSelected(on);
        refreshTiles();
      },
      {.fireImmediately = true}));
  watches_.push_back(container_.listen(
      appLayoutProvider.select(&AppLayoutState::thumbnailZoom),
      [this](const double& zoom) {
        // An unchanged zoom is skipped only once there is a grid to have received it. Without a
        // grid the value is just stored, and refresh() hands it to the grid or the skeleton it
        // builds.
        if (zoom == thumbnailZoom_ && grid_) return;
        thumbnailZoom_ = zoom;
        if (grid_) grid_->setMinTileWidth(showGridMinTileWidth(zoom));
        refresh();
      },
      {.fireImmediately = true}));
  watches_.push_back(container_.listen(
      tivroManagedMediaProvider,
      [this](const AsyncValue<QList<MediaItemRecord>>& media) {
        // While the media list is loading or has failed this falls back to an empty list, and the
        // tiles' badges are worked out from that.
        managedMedia_ = media.valueOr({});
        refreshTiles();
      },
      {.fireImmediately = true}));
  // A restore's downloads and missing files name the tiles' captions.
  std::shared_ptr<MediaPresence> presence = container_.read(mediaPresenceProvider);
  // The lambda shares ownership of the presence object, so it stays valid as long as restore_
  // holds it. Without a presence object each path counts as not here.
  restore_.isHere = [presence](const QString& path) { return presence && presence->isHere(path); };
  watches_.push_back(container_.listen(
      mediaAvailabilityProvider,
      [this](const QSet<QString>& downloading) {
        if (downloading == restore_.downloading) return;
        restore_.downloading = downloading;
        refreshTiles();
      },
      {.fireImmediately = true}));
  watches_.push_back(container_.listen(
      restoreStateProvider.select(&RestoreState::notInBackup),
      [this](const QSet<QString>& missing) {
        if (missing == restore_.notInBackup) return;
        restore_.notInBackup = missing;
        refreshTiles();
      },
      {.fireImmediately = true}));
  watches_.push_back(container_.listen(
      za4OutputInspectorDataProvider.select(&Za4OutputInspectorData::audienceVideoProgress),
      [this](const std::optional<double>& progress) {
        // This sets all built tiles again, though refreshTile passes the progress on to none but a
        // live tile with a video icon.
        liveProgress_ = progress;
        refreshTiles();
      },
      {.fireImmediately = true}));
  // Slides are added only to an open deck of a library that can be changed.
  const auto followEditable = [this](const auto&) {
    // Two watches with different value types share this callback, hence the generic parameter.
    // Each delivers only half of the condition, so the value is ignored and both providers are
    // read afresh.
    const PresentationRef open = container_.read(serviceWorkflowProvider).activePresentation;
    const bool editable = open.kind != PresentationKind::none && !open.deckId.trimmed().isEmpty() &&
                          !container_.read(libraryDamageProvider);
    if (editable == deckEditable_) return;
    deckEditable_ = editable;
    // The button exists only when the owner gave an onNewSlide handler.
    if (newSlide_) {
      newSlide_->setVisible(editable);
      header_->relayout();
    }
    if (bodyName_ == QStringLiteral("empty")) refresh();  // its buttons follow
  };
  watches_.push_back(container_.listen(serviceWorkflowProvider.select(&ServiceWorkflowState::activePresentation),
                                       followEditable, {.fireImmediately = true}));
  // No immediate call is needed here: the watch above has just run followEditable, which reads the
  // damage state as well.
  watches_.push_back(container_.listen(libraryDamageProvider, followEditable));
  watches_.push_back(container_.listen(
      shortcutsServiceProvider,
      [this](const std::shared_ptr<const ShortcutsService>& keys) {
        std::optional<QString> label = keys ? keys->primaryLabelForCommand(QStringLiteral("quickOpen.show")) : std::nullopt;
        if (label == openShortcut_) return;
        openShortcut_ = std::move(label);
        if (bodyName_ == QStringLiteral("empty")) refresh();  // the keycaps follow the bindings
      },
      {.fireImmediately = true}));
  watches_.push_back(container_.listen(
      tivroCanCreateItemProvider,
      [this](const bool& canCreate) {
        if (canCreate == canCreateItem_) return;
        canCreateItem_ = canCreate;
        if (bodyName_ == QStringLiteral("empty")) refresh();
      },
      {.fireImmediately = true}));
  // The first values of all watches are in: build the body once.
  building_ = false;
  refresh();
}

// Dropping the watches first keeps a provider change from calling back into members that are
// already being destroyed.
Za4ShowWorkspace::~Za4ShowWorkspace() { watches_.clear(); }

// Fills header_, title_, subtitle_, clickDoes_, viewModes_ and, with a handler for it, newSlide_.
// The constructor calls it before any watch starts because the callbacks use these pointers.
QWidget* Za4ShowWorkspace::buildHeader() {
  header_ = new Za4ShowWorkspaceHeader(this);
  title_ = header_->title();
  subtitle_ = header_->subtitle();
  auto* caption = new QLabel(QStringLiteral("Click does"));
  caption->setTextFormat(Qt::PlainText);
  header_->addControl(caption);
  clickDoes_ = new Za4SegmentedControl({{.value = true, .label = QStringLiteral("Live on select")},
                                        {.value = false, .label = QStringLiteral("Preview \u2192 Take")}},
                                       false);
  clickDoes_->setObjectName(QStringLiteral("za4-show-click-does"));
  clickDoes_->setOnChanged([this](const QVariant& value) {
    container_.read(liveOnSelectProvider.controller()).setEnabled(value.toBool());
  });
  header_->addControl(clickDoes_);
  // A hairline between the two choices, in the theme's separator colour.
  auto* divider = new Za4PaintLayer(header_, [header = header_](QPainter& p, const QRectF& r) {
    p.fillRect(r, Za4Theme::of(header).color(&Za4Colors::sep));
  });
  divider->setFixedSize(1, 18);
  header_->addControl(divider);
  viewModes_ = new Za4SegmentedControl({{.value = int(TivroWorkspaceViewMode::grid), .label = QStringLiteral("Deck")},
                                        {.value = int(TivroWorkspaceViewMode::edit), .label = QStringLiteral("Edit")}},
                                       int(params_.viewMode));
  viewModes_->setObjectName(QStringLiteral("za4-show-view-mode"));
  viewModes_->setOnChanged([this](const QVariant& value) {
    const auto mode = TivroWorkspaceViewMode(value.toInt());
    // The owner is told first. Should it answer by calling setViewMode itself, the call below
    // finds the mode already set and returns.
    if (params_.onViewModeChanged) params_.onViewModeChanged(mode);
    setViewMode(mode);
  });
  header_->addControl(viewModes_);
  if (params_.onNewSlide) {
    auto* add = new Za4Button(QStringLiteral("New slide"), Za4ButtonKind::gray, Za4ControlSize::large);
    add->setIcon(TivroIcons::plus);
    add->setObjectName(QStringLiteral("za4-show-new-slide"));
    add->setOnTap(params_.onNewSlide);
    // deckEditable_ still has its initial value at this point; the first run of followEditable
    // corrects the visibility if the deck can be edited.
    add->setVisible(deckEditable_);
    header_->addControl(add);
    newSlide_ = add;
  }
  return header_;
}

// Leaving the grid for the edit rows keeps the grid and its tiles. Coming back runs refreshTiles
// through refresh(), which catches up on what changed meanwhile.
void Za4ShowWorkspace::setViewMode(TivroWorkspaceViewMode mode) {
  if (mode == params_.viewMode) return;
  params_.viewMode = mode;
  viewModes_->setSelected(int(mode));
  refresh();
}

// The order is that of the cards, since syncTiles fills built_ by rising index. Cards without a
// built tile are absent, so a position in this list is not a card index.
QList<Za4ThumbnailTile*> Za4ShowWorkspace::tiles() const {
  QList<Za4ThumbnailTile*> ordered;
  ordered.reserve(built_.size());
  for (const auto& [index, tile] : built_) ordered << tile;
  return ordered;
}

// The pointer leads into data_.cards and is good only until data_ is replaced, so use it at once
// and don't store it. built_ may still describe the previous cards, which is why its index is
// checked against the size and its card against the key. Returns null for a card that is gone.
const TivroWorkspaceCardData* Za4ShowWorkspace::cardForKey(const QString& key) const {
  // A tile asks about its own card, which is one of those built: look there first.
  for (const auto& [index, tile] : built_)
    if (index < data_.cards.size() && data_.cards[index].key == key) return &data_.cards[index];
  for (const TivroWorkspaceCardData& card : data_.cards)
    if (card.key == key) return &card;
  return nullptr;
}

void Za4ShowWorkspace::ambientChanged() {
  Za4Widget::ambientChanged();
  if (auto* scroll = qobject_cast<QScrollArea*>(body_.data())) za4StyleScrollArea(scroll, themeForLayout());
  // Group colours follow the theme: the tiles that exist take the new one, as new tiles do.
  refreshTiles();
}

// The fade must start before the swap because it takes a picture of the stack as it stands. It
// runs only when the name changes: the two empty bodies share a name and replace each other
// without one.
void Za4ShowWorkspace::showBody(const QString& name, QWidget* body) {
  if (name != bodyName_ && !bodyName_.isEmpty()) crossFade();
  bodyName_ = name;
  if (body_ == body) return;
  // The grid view is kept for later, since grid_ and the tiles live on in it. Other bodies are
  // deleted through the event loop, because a button inside one, such as Retry, may be what led
  // here.
  if (body_ && body_ != gridView_) body_->deleteLater();
  body_ = body;
  if (stack_->indexOf(body) < 0) stack_->addWidget(body);
  stack_->setCurrentWidget(body);
}

// The old body, as last drawn, fades out over the new one: the live grid itself never draws
// through an effect.
void Za4ShowWorkspace::crossFade() {
  // With nothing on screen there is no old picture to fade.
  if (!stack_->isVisible() || stack_->size().isEmpty()) return;
  // Shared by the veil's paint function and the animation's slot, both of which run after this
  // function has returned.
  auto opacity = std::make_shared<double>(1.0);
  const QPixmap old = stack_->grab();
  auto* veil = new Za4PaintLayer(this, [old, opacity](QPainter& p, const QRectF&) {
    p.setOpacity(*opacity);
    p.drawPixmap(0, 0, old);
  });
  veil->setObjectName(QStringLiteral("za4-show-body-fade"));
  // Clicks pass through to the new body while the old one is still fading.
  veil->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The veil and the stack are both children of this widget, so the stack's geometry can be used
  // as it is.
  veil->setGeometry(stack_->geometry());
  veil->show();
  veil->raise();
  // The animation belongs to the veil and goes with it when the finished signal deletes the veil.
  // Each fade has its own pair, so a second one can start before the first ends.
  auto* fade = new QVariantAnimation(veil);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  fade->setDuration(Za4ReduceMotion::of(this) ? 120 : 200);
  fade->setEasingCurve(QEasingCurve::OutCubic);
  connect(fade, &QVariantAnimation::valueChanged, veil, [veil, opacity](const QVariant& v) {
    *opacity = v.toDouble();
    veil->update();
  });
  connect(fade, &QVariantAnimation::finished, veil, &QObject::deleteLater);
  fade->start();
}

// A click, a key step or a phone moves a cue without touching the deck: the cards are then the
// ones held already, and only the header and the tiles whose cue state changed are redrawn.
void Za4ShowWorkspace::takeData(const TivroWorkspaceViewData& data) {
  // The new data is given the held cues and header texts and then compared with the held data: if
  // the two are equal, nothing else changed. For example, when live moves from card 2 to card 5 of
  // the same deck, the comparison succeeds and the full refresh is skipped. A field added to the
  // view data counts as a full change unless it is set aside here too.
  TivroWorkspaceViewData cuesAside = data;
  cuesAside.cues = data_.cues;
  cuesAside.headerTitle = data_.headerTitle;
  cuesAside.headerSubtitle = data_.headerSubtitle;
  const bool onlyCues = !building_ && cuesAside == data_;  // the cards compare as one shared list
  // Must be copied before data_ is overwritten, as it is what the new cues are compared with.
  const WorkspaceCuePositions before = data_.cues;
  data_ = data;
  if (!onlyCues) {
    // Tells the next refreshTiles that the grid needs new aspect ratios. The flag stays set until
    // the grid view is showing, however many refreshes come before.
    cardsChanged_ = true;
    refresh();
  } else {
    refreshHeader();
    refreshCueTiles(before);
  }
  // Comes last because it scrolls by card index, and the grid must already hold the new cards.
  followCues();
}

void Za4ShowWorkspace::refreshHeader() {
  title_->setFullText(data_.headerTitle);
  subtitle_->setFullText(data_.headerSubtitle);
  // A subtitle of nothing but spaces counts as empty and gives up its place.
  subtitle_->setVisible(!data_.headerSubtitle.trimmed().isEmpty());
}

// In the edit view nothing is done, as the return to the grid sets all its tiles again. A changed
// card without a tile is skipped too: it gets its cue state when its tile is built.
void Za4ShowWorkspace::refreshCueTiles(const WorkspaceCuePositions& before) {
  if (!grid_ || params_.viewMode != TivroWorkspaceViewMode::grid) return;
  const QList<TivroWorkspaceCardData>& cards = data_.cards;
  for (const int index : data_.cues.changedSince(before, cards.size())) {
    if (Za4ThumbnailTile* tile = tiles_.value(cards[index].key)) refreshTile(tile, cards[index], index);
  }
}

// The first match decides: loading, then a load error, then cards, then the empty state. Loading
// therefore hides cards that are still held. Safe to call at any time, and during construction it
// does nothing.
void Za4ShowWorkspace::refresh() {
  if (building_) return;
  refreshHeader();
  // Names the item in the loading and error texts; the header's title stands in when the open item
  // has none.
  const QString name = data_.openItemTitle.isEmpty() ? data_.headerTitle : data_.openItemTitle;

  if (data_.isLoading) {
    // Data that arrives during loading leaves the spinner and skeleton in place instead of
    // building them again.
    if (bodyName_ == QStringLiteral("loading")) return;
    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("za4-show-loading"));
    auto* column = new QVBoxLayout(loading);
    column->setContentsMargins(12, 12, 20, 12);
    column->setSpacing(12);
    auto* line = new QHBoxLayout;
    const Za4Theme t = themeForLayout();
    line->addWidget(new Za4Spinner(12, QColor::fromRgba(t.c().text2), QColor::fromRgba(t.c().text3), loading));
    auto* text = new QLabel(QStringLiteral("Opening ") + name + QStringLiteral("\u2026"), loading);
    text->setTextFormat(Qt::PlainText);
    line->addWidget(text, 1);
    column->addLayout(line);
    auto* skeleton = new Za4TileGrid(showGridMinTileWidth(thumbnailZoom_), loading);
    skeleton->setObjectName(QStringLiteral("za4-show-skeleton"));
    QList<QWidget*> placeholders;
    for (int i = 0; i < 6; ++i) placeholders << new SkeletonTile(skeleton);
    skeleton->setTiles(placeholders);
    column->addWidget(skeleton);
    column->addStretch(1);
    showBody(QStringLiteral("loading"), loading);
    return;
  }
  if (data_.loadError) {
    auto* error = new Za4EmptyState(Za4EmptyState::Variant::pane, TivroIcons::warning,
                                    QStringLiteral("Couldn\u2019t open ") + name, *data_.loadError);
    auto* retry = new Za4Button(QStringLiteral("Retry"), Za4ButtonKind::gray, Za4ControlSize::small);
    retry->setObjectName(QStringLiteral("za4-show-retry"));
    // Only asks for the deck again. The body changes when the provider's new state comes in
    // through takeData.
    retry->setOnTap([this] { container_.invalidate(activeSlideDeckProvider); });
    error->setActions({retry});
    showBody(QStringLiteral("error"), error);
    return;
  }
  if (!data_.cards.isEmpty()) {
    if (params_.viewMode == TivroWorkspaceViewMode::edit) {
      if (bodyName_ == QStringLiteral("edit")) return;  // the rows follow the deck themselves
      auto* scroll = new QScrollArea;
      scroll->setWidgetResizable(true);
      scroll->setFrameShape(QFrame::NoFrame);
      auto* holder = new QWidget;
      auto* margins = new QVBoxLayout(holder);
      margins->setContentsMargins(16, 16, 16, 16);
      if (params_.editRows) margins->addWidget(params_.editRows(holder));
      margins->addStretch(1);
      scroll->setWidget(holder);
      za4StyleScrollArea(scroll, themeForLayout());
      showBody(QStringLiteral("edit"), scroll);
      return;
    }
    // Made on first need and then kept for the life of the workspace, so a non-null grid_ does not
    // mean that the grid is the body on show.
    if (!grid_) {
      grid_ = new ShowTileGrid(showGridMinTileWidth(thumbnailZoom_), QMargins(12, 12, 20, 12));
      // Scrolling passes false: tiles already built keep their content, and just the newly built
      // ones are filled in.
      connect(grid_, &ShowTileGrid::wantedRangeChanged, this, [this] { syncTiles(false); });
      gridView_ = new Za4ScrollIndicatorView(grid_);
      gridView_->setObjectName(QStringLiteral("za4-show-grid"));
    }
    // Tiles are brought up to date before the grid is shown, so old content does not appear first.
    refreshTiles();
    showBody(QStringLiteral("grid"), gridView_);
    return;
  }
  // Data arriving while nothing is open leaves the empty body as it is when it shows the same.
  const QStringList shown = {data_.hasPresentation ? QStringLiteral("no slides") : QStringLiteral("none"),
                             data_.emptyTitle, data_.emptyMessage, openShortcut_.value_or(QString()),
                             QString::number(int(canCreateItem_) * 2 + int(deckEditable_))};
  // Joining with a control character keeps neighbouring texts apart, so that "ab" and "c" don't
  // give the same key as "a" and "bc".
  const QString key = shown.join(QChar(0x1f));
  if (bodyName_ == QStringLiteral("empty") && body_ && key == emptyKey_) return;
  emptyKey_ = key;
  showBody(QStringLiteral("empty"), data_.hasPresentation ? noSlidesBody() : emptyBody());
}

// The buttons are chosen once from the current flags and don't follow them afterwards. The watches
// call refresh() for that reason, and a changed key then builds a new body.
QWidget* Za4ShowWorkspace::emptyBody() {
  auto* hero = new Za4EmptyState(Za4EmptyState::Variant::hero, TivroIcons::layout, data_.emptyTitle, data_.emptyMessage);
  hero->setObjectName(QStringLiteral("za4-show-empty"));
  QList<QWidget*> buttons;
  auto* open = new Za4Button(QStringLiteral("Open presentation\u2026"), Za4ButtonKind::tinted);
  if (openShortcut_) open->setShortcut(*openShortcut_);
  open->setOnTap(params_.onOpenPresentation);
  buttons << open;
  if (params_.onNewPresentation && canCreateItem_) {
    auto* create = new Za4Button(QStringLiteral("New presentation"), Za4ButtonKind::gray);
    create->setOnTap(params_.onNewPresentation);
    buttons << create;
  }
  if (params_.onNewSlide && deckEditable_) {
    auto* slide = new Za4Button(QStringLiteral("New slide"), Za4ButtonKind::tinted);
    slide->setOnTap(params_.onNewSlide);
    buttons << slide;
  }
  hero->setActions(buttons);
  return hero;
}

// Both buttons need a handler from the owner and an editable deck; otherwise the pane shows its
// text alone.
QWidget* Za4ShowWorkspace::noSlidesBody() {
  auto* pane = new Za4EmptyState(Za4EmptyState::Variant::pane, TivroIcons::layout, QStringLiteral("No slides yet"),
                                 QStringLiteral("Add a slide, or paste lyrics and Tivro splits them into slides."));
  pane->setObjectName(QStringLiteral("za4-show-no-slides"));
  pane->setAxis(Qt::Horizontal);
  QList<QWidget*> buttons;
  if (params_.onNewSlide && deckEditable_) {
    auto* add = new Za4Button(QStringLiteral("Add slide"), Za4ButtonKind::tinted, Za4ControlSize::small);
    add->setOnTap(params_.onNewSlide);
    buttons << add;
  }
  if (params_.onPasteLyrics && deckEditable_) {
    auto* paste = new Za4Button(QStringLiteral("Paste lyrics"), Za4ButtonKind::gray, Za4ControlSize::small);
    paste->setOnTap(params_.onPasteLyrics);
    buttons << paste;
  }
  pane->setActions(buttons);
  return pane;
}

// Sets every built tile again and, if the cards changed, first gives the grid one ratio per card;
// a card without a slide counts as 16:9. When it returns early cardsChanged_ is left alone, so the
// ratios are still handed over later.
void Za4ShowWorkspace::refreshTiles() {
  if (building_ || !grid_ || params_.viewMode != TivroWorkspaceViewMode::grid) return;
  if (cardsChanged_) {
    cardsChanged_ = false;
    QList<double> ratios;
    ratios.reserve(data_.cards.size());
    for (const TivroWorkspaceCardData& card : std::as_const(data_.cards))
      ratios << (card.slide ? card.slide->aspectRatio : 16.0 / 9.0);
    const QSignalBlocker quiet(grid_);  // the tiles follow below, all at once
    grid_->setAspectRatios(ratios);
  }
  syncTiles(true);
}

// A tile let go earlier takes the card when there is one: scrolling then moves tiles rather
// than making them. Everything a tile shows of its card is set again by refreshTile.
Za4ThumbnailTile* Za4ShowWorkspace::makeTile(const TivroWorkspaceCardData& card) {
  Za4ThumbnailTile* tile = nullptr;
  Za4SlideThumbnail* picture = nullptr;
  if (!spare_.isEmpty()) {
    tile = spare_.takeLast();
    // The cast holds because spare_ receives only tiles made below, each with a Za4SlideThumbnail
    // as its picture.
    picture = static_cast<Za4SlideThumbnail*>(tile->picture());
    picture->setCard(card);
  } else {
    picture = new Za4SlideThumbnail(thumbnails_, card);
    tile = new Za4ThumbnailTile(picture, QString(), QString());
  }
  tile->setObjectName(QStringLiteral("za4-show-tile-") + card.key);
  pictures_.insert(card.key, picture);
  // The handlers keep the key, not the card or its index, since data_ may be replaced between
  // building the tile and the click. The card is looked up when the click comes.
  const QString key = card.key;
  tile->setOnTap([this, key] { tapCard(key); });
  tile->setOnDoubleTap([this, key] { doubleTapCard(key); });
  tile->setOnContextMenu([this, key](const QPoint& pos) {
    const TivroWorkspaceCardData* c = cardForKey(key);
    if (c && c->slide && actions_.cardMenu) actions_.cardMenu(this, *c, pos);
  });
  return tile;
}

void Za4ShowWorkspace::releaseTile(Za4ThumbnailTile* tile) {
  // One with focus, under the pointer or in the middle of its own click goes once that is
  // over; the others wait, hidden, for a card that comes into view.
  const bool focused = tile->isAncestorOf(QApplication::focusWidget()) || tile->hasFocus();
  const bool busy = focused || tile->underMouse() || tile->pressState().pressed;
  // Focus goes to the workspace before the tile is hidden; otherwise Qt would pass it to some
  // other widget and the arrow keys would stop reaching keyPressEvent.
  if (focused) setFocus(Qt::OtherFocusReason);
  tile->hide();
  if (busy || spare_.size() >= kSpareTiles) {
    tile->deleteLater();
    return;
  }
  // The handlers hold the old card's key, so a waiting tile must not keep them. makeTile sets new
  // ones on reuse.
  tile->setOnTap(nullptr);
  tile->setOnDoubleTap(nullptr);
  tile->setOnContextMenu(nullptr);
  spare_.push_back(tile);
}

// Matches the tiles to the grid's ranges, whose ends are exclusive. With 10 to 20 wanted and 5 to
// 25 kept, card 7 keeps a tile it already has but gets no new one, card 12 gets one if it has
// none, and the tile of card 3 is released. `all` also sets the content of tiles that stay.
void Za4ShowWorkspace::syncTiles(bool all) {
  if (building_ || !grid_ || params_.viewMode != TivroWorkspaceViewMode::grid) return;
  // The grid's count follows the ratios given to it last and can differ from the cards for a
  // moment, so the smaller number bounds the indexes.
  const int count = int(std::min<qsizetype>(grid_->count(), data_.cards.size()));
  const auto [first, last] = grid_->wantedRange();
  const auto [keepFirst, keepLast] = grid_->keptRange();
  QHash<QString, Za4ThumbnailTile*> kept;
  QList<std::pair<int, QWidget*>> placed;
  built_.clear();
  // The kept cards' own tiles first, so that the tiles going are free for the new cards.
  struct Wanted {
    int index;
    Za4ThumbnailTile* tile;
  };
  std::vector<Wanted> wanted;
  for (int i = keepFirst; i < std::min(keepLast, count); ++i) {
    // take() removes the entry, so after this loop tiles_ holds exactly the tiles that are no
    // longer needed. The const view avoids a copy of the shared card list.
    Za4ThumbnailTile* tile = tiles_.take(std::as_const(data_.cards)[i].key);
    if (!tile && (i < first || i >= last)) continue;  // near enough to keep, not to build
    wanted.push_back({i, tile});
  }
  for (auto it = tiles_.cbegin(); it != tiles_.cend(); ++it) {
    pictures_.remove(it.key());
    releaseTile(it.value());
  }
  for (auto& [i, tile] : wanted) {
    const TivroWorkspaceCardData& card = std::as_const(data_.cards)[i];
    const bool fresh = !tile;
    if (fresh) tile = makeTile(card);
    if (fresh || all) refreshTile(tile, card, i);
    kept.insert(card.key, tile);
    placed.push_back({i, tile});
    built_.push_back({i, tile});
  }
  // Each old entry was either taken over or released above, so replacing the whole map loses no
  // tile.
  tiles_ = kept;
  grid_->setTiles(placed);
}

// Scrolls to the cue that moved, trying preview, then selected, then live, and stopping at the
// first. If preview goes from 4 to 5 while live goes from 3 to 4, card 5 is brought into view. A
// negative index is no target.
void Za4ShowWorkspace::followCues() {
  if (!grid_) return;
  const QList<TivroWorkspaceCardData>& cards = data_.cards;  // const: a write access would copy every card
  const WorkspaceCuePositions now = data_.cues.shown();
  // The deck is told by the first card's deck id; no cards, or a card without an id, gives an
  // empty string.
  const QString deck = cards.isEmpty() ? QString() : cards.constFirst().deckId.value_or(QString());
  const bool newDeck = deck != cuesDeck_;
  if (newDeck) grid_->scrollToTop();
  // The cue that moved comes into view: stepping with the keys, a phone or a cue far down.
  int target = -1;
  for (const auto& [was, is] : {std::pair{cues_.preview, now.preview}, std::pair{cues_.selected, now.selected},
                               std::pair{cues_.live, now.live}}) {
    // In a new deck the same index is another card, so a cue there counts as moved even when its
    // number is unchanged.
    if (is >= 0 && (is != was || newDeck)) {
      target = is;
      break;
    }
  }
  cues_ = now;
  cuesDeck_ = deck;
  if (target >= 0) grid_->ensureVisible(target);
}

// Every property is set on each call, empty values included, because a reused tile still carries
// those of its former card. A new property needs the same treatment or it will linger on the wrong
// card.
void Za4ShowWorkspace::refreshTile(Za4ThumbnailTile* tile, const TivroWorkspaceCardData& card, int index) {
  const Za4WorkspaceTileData data = workspaceTileFor(card, index, data_.cardState(index));
  if (auto* picture = pictures_.value(card.key)) picture->setCard(card);
  const Za4SlideBadges badges = za4SlideBadgesFor(card.slide, managedMedia_);
  const std::optional<QString> caption = za4SlideMediaCaptionFor(card.slide, data.selected, restore_);
  tile->setNumber(data.numberLabel);
  tile->setLabel(caption ? data.title + QStringLiteral(" \u00B7 ") + *caption : data.title);
  tile->setTally(data.tally);
  tile->setSelected(data.selected);
  tile->setAspectRatio(data.aspectRatio);
  const Za4Theme theme = themeForLayout();
  tile->setBarColor(data.accentColor ? std::optional<QColor>(QColor::fromRgba(themedGroupColor(*data.accentColor, theme.c().groups)))
                                     : std::nullopt);
  // The duration takes the place of the word "Selected", so a selected video shows its length
  // there and its selection through setSelected.
  if (badges.duration) {
    tile->setMeta(badges.duration, true);
  } else {
    tile->setMeta(data.selected ? std::optional<QString>(QStringLiteral("Selected")) : std::nullopt);
  }
  tile->setKindIcon(badges.kindIcon);
  tile->setLoops(badges.kindIcon && badges.loops);
  tile->setDuration(badges.duration);
  // Progress belongs to the live tile with a video icon; any other tile has it cleared, which also
  // removes the bar once the live cue moves on.
  const bool liveVideo = data.tally == Za4Tally::live && badges.kindIcon;
  tile->setProgress(liveVideo ? liveProgress_ : std::nullopt);
  // Builds the spoken label from the parts that apply, so a looping video without caption or
  // duration reads as its label followed by "video, loops".
  QStringList spoken{data.semanticLabel};
  if (caption) spoken << *caption;
  if (badges.kindIcon) spoken << QStringLiteral("video");
  if (badges.kindIcon && badges.loops) spoken << QStringLiteral("loops");
  if (badges.duration) spoken << *badges.duration;
  tile->setSemanticLabel(spoken.join(QStringLiteral(", ")));
  // Cards without a slide are inert.
  tile->setTooltip(card.slide ? tileTooltip(liveOnSelect_) : QString());
  tile->setEnabled(card.slide.has_value());
}

void Za4ShowWorkspace::tapCard(const QString& key) {
  const TivroWorkspaceCardData* card = cardForKey(key);
  if (!card || !card->slide) return;
  // A card with a slot is selected by that slot, even though it has a slide as well. If selectSlot
  // is unset, the click does nothing and doesn't fall back to the slide.
  if (card->slot) {
    if (actions_.selectSlot) actions_.selectSlot(*card->slot);
  } else if (actions_.selectSlide) {
    actions_.selectSlide(*card->slide);
  }
}

void Za4ShowWorkspace::doubleTapCard(const QString& key) {
  const TivroWorkspaceCardData* card = cardForKey(key);
  if (!card || !card->slide || !actions_.openSlide) return;
  actions_.openSlide(*card->slide, card->deckId.value_or(QString()));
}

// Steps through slides only while the grid is the body; elsewhere the keys go to the base class.
// Nothing is scrolled here: followCues does that when the moved cue arrives as new data.
void Za4ShowWorkspace::keyPressEvent(QKeyEvent* e) {
  if (bodyName_ == QStringLiteral("grid")) {
    switch (e->key()) {
      // The arrows the slide-stepping keys leave here (up and down, or any key unbound from
      // them) step the same way.
      case Qt::Key_Right:
      case Qt::Key_Down:
      case Qt::Key_PageDown:
        // Returning without the base class leaves the event accepted, so the arrow doesn't travel
        // on to a parent widget.
        runCommandFromKey(this, container_, QStringLiteral("presentation.nextSlide"));
        return;
      case Qt::Key_Left:
      case Qt::Key_Up:
      case Qt::Key_PageUp:
        runCommandFromKey(this, container_, QStringLiteral("presentation.previousSlide"));
        return;
      default: break;
    }
  }
  Za4Widget::keyPressEvent(e);
}

}  // namespace tivro

#include "moc_za4_show_workspace.cpp"
