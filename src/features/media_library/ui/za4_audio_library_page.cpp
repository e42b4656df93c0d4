/*
 * Shows the audio tracks as a list that is rebuilt whole instead of patched. Subscriptions to the
 * library items, the playing key and the library damage all lead to rebuild(), which reads the
 * present values afresh and swaps the one body widget for an error text, an empty state or a
 * scrolling list. Taps run the other way: they start coroutines that call the library actions or
 * the playback controller, and their outcome reaches the list through the subscriptions. These
 * coroutines can outlive the page, so they hold shared or guarded pointers.
 */
#include "features/media_library/ui/za4_audio_library_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/media/models/media_duration.h"
#include "features/media_library/state/audio_library.h"
#include "features/media_library/state/media_lengths.h"
#include "platform/log/log.h"
#include "shared/database/library_damage_state.h"
#include "ui/components/tivro_context_menu_entries.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

const QString kAddAudioLabel = QStringLiteral("Add audio…");

// The key of the track the channel is playing now; none while paused, stopped or empty.
std::optional<QString> playingMediaKey(const AudioPlaybackState& s) { return s.playing ? s.mediaKey : std::nullopt; }

// Holds one track's row and tints it while that track plays.
class AudioTrackRow final : public Za4Widget {
 public:
  // The playing flag is fixed for the row's life. When another track starts, rebuild() makes new
  // rows, so nothing here has to repaint.
  AudioTrackRow(const QString& key, bool playing, QWidget* parent) : Za4Widget(parent), playing_(playing) {
    setObjectName(QStringLiteral("audio-item-") + key);
  }
  bool playing() const { return playing_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!playing_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(theme().color(&Za4Colors::accentTint));
    p.drawRoundedRect(QRectF(rect()), Za4Sidebar::rowRadius, Za4Sidebar::rowRadius);
  }

 private:
  bool playing_;
};

// Used for the header and for the empty state. The button comes back without a tap, so each caller
// must pass it to offerAdding().
Za4Button* addAudioButton(QWidget* parent) {
  auto* button = new Za4Button(kAddAudioLabel, Za4ButtonKind::gray, Za4ControlSize::medium, parent);
  button->setIcon(TivroIcons::plus);
  return button;
}

}  // namespace

// The buttons, the error line and bodyLayout_ must exist before rebuild() runs, since it writes to
// all of them. The first content comes from the call at the end.
Za4AudioLibraryPage::Za4AudioLibraryPage(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-audio-library-page"));
  startMediaLengths(container);  // videos and audio without a length get it from their files
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(12);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(new Za4GlyphView(TivroIcons::audio, 18, &Za4Colors::text, this));
  header->addWidget(new Za4TextView(QStringLiteral("Audio"), Za4Type::heading, &Za4Colors::text, this));
  header->addStretch(1);
  add_ = addAudioButton(this);
  add_->setObjectName(QStringLiteral("za4-audio-library-add"));
  header->addWidget(add_);
  column->addLayout(header);
  cannotChange_ = new Za4ErrorLine({}, 14, this);
  cannotChange_->setObjectName(QStringLiteral("za4-audio-library-cannot-change"));
  cannotChange_->hide();
  column->addWidget(cannotChange_);
  bodyLayout_ = new QVBoxLayout;
  bodyLayout_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(bodyLayout_, 1);

  // Generic, so that one callback fits three providers with different value types. It ignores the
  // value because rebuild() reads every provider itself.
  const auto changed = [this](const auto&) { rebuild(); };
  watches_.push_back(container.listen(audioLibraryItemsProvider, changed));
  // Watches only the playing key, not the whole playback state, whose position changes have no
  // bearing on the list.
  watches_.push_back(container.listen(audioPlaybackControllerProvider.select(&playingMediaKey), changed));
  watches_.push_back(container.listen(libraryDamageProvider, changed));
  rebuild();
}

Za4AudioLibraryPage::~Za4AudioLibraryPage() = default;

void Za4AudioLibraryPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), theme().color(&Za4Colors::canvas));
}

// The coroutine takes the actions as a parameter because parameters are kept in its frame, while
// captures would die with the temporary lambda at the first suspension. The shared pointer keeps
// the actions alive until the import ends, even if the page is gone by then.
void Za4AudioLibraryPage::addAudio() {
  const std::shared_ptr<AudioLibraryActions> actions = container_.read(audioLibraryActionsProvider);
  // The list reloads by itself; a failed import is only logged.
  [](std::shared_ptr<AudioLibraryActions> a) -> QCoro::Task<> {
    try {
      QCoro::Task<std::optional<MediaItemRecord>> adding = a->addAudio();
      co_await std::move(adding);
    } catch (...) {
      logError(u"audio.importFailed", std::current_exception());
    }
  }(actions);
}

// The block is read at the time of the call, so a button has to come through here again after the
// damage state changes. rebuild() does that for the header's button, and makes the empty state's
// button anew.
void Za4AudioLibraryPage::offerAdding(Za4Button* add) {
  // Drawn off while nothing can be written into the library, the reason with it.
  if (const std::optional<LibraryWriteBlock> block = container_.read(libraryDamageProvider)) {
    add->setOnTap({});
    add->setToolTip(block->reason);
  } else {
    add->setOnTap([this] { addAudio(); });
    add->setToolTip({});
  }
}

void Za4AudioLibraryPage::rebuild() {
  offerAdding(add_);
  const std::optional<LibraryWriteBlock> block = container_.read(libraryDamageProvider);
  cannotChange_->setMessage(block ? block->reason : QString());
  cannotChange_->setVisible(bool(block));
  const AsyncValue<QList<MediaItemRecord>> listed = container_.read(audioLibraryItemsProvider);
  playingKey_ = playingMediaKey(container_.read(audioPlaybackControllerProvider));
  // A rebuild can be set off from inside a row's own handler, as when a double-click changes the
  // playing key. deleteLater() lets that handler return before its row is destroyed.
  if (body_) {
    bodyLayout_->removeWidget(body_);
    body_->deleteLater();
    body_ = nullptr;
  }
  // On the first load there is nothing to show, so the body stays empty. A reload that still
  // carries the earlier list goes on and shows it.
  if (listed.isLoading() && !listed.value()) return;
  // Comes before the value is used, so an error replaces the list even when earlier tracks are
  // still at hand.
  if (listed.hasError()) {
    auto* text = new Za4TextView(QStringLiteral("Audio unavailable"), Za4Type::callout, &Za4Colors::text2, this);
    text->setAlignment(Qt::AlignCenter);
    body_ = text;
    bodyLayout_->addWidget(body_);
    return;
  }
  QList<MediaItemRecord> tracks;
  for (const MediaItemRecord& record : listed.valueOr({}))
    if (record.type == MediaItemType::audio) tracks << record;
  if (tracks.isEmpty()) {
    auto* empty = new Za4EmptyState(Za4EmptyState::Variant::hero, TivroIcons::audio, QStringLiteral("No audio imported yet"),
                                    QStringLiteral("Import a walk-in track or countdown bed to play it independently of the screens."),
                                    this);
    empty->setObjectName(QStringLiteral("za4-audio-library-empty"));
    auto* add = addAudioButton(empty);
    offerAdding(add);
    empty->setActions({add});
    empty->setAxis(Qt::Vertical);
    body_ = empty;
    bodyLayout_->addWidget(body_);
    return;
  }
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* list = new QWidget(scroll);
  list->setObjectName(QStringLiteral("za4-audio-list"));
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(1);
  for (const MediaItemRecord& record : tracks) {
    // playingKey_ is empty while nothing plays, and an empty optional equals no key, so then no
    // row is marked.
    const bool playing = playingKey_ == record.mediaKey;
    auto* holder = new AudioTrackRow(record.mediaKey, playing, list);
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    auto* row = new Za4TreeRow(TivroIcons::audio, record.displayName, holder);
    row->setExpandable(false);
    row->setTrailingText(formatMediaDuration(record.durationMs));
    if (playing) {
      row->setIconColor(theme().color(&Za4Colors::accentText));
      row->setTrailingIcon(TivroIcons::play);
    }
    row->setOnTap([] {});  // a single click only shows the hover
    // The record is captured by value because the row outlives the local track list. The tap only
    // starts playback; the mark appears when the playing key changes and the rows are rebuilt.
    row->setOnDoubleTap([this, record] {
      auto& controller = container_.read(audioPlaybackControllerProvider.controller());
      [](QCoro::Task<> playing) -> QCoro::Task<> {
        try {
          co_await std::move(playing);
        } catch (...) {
          logError(u"audio.playFailed", std::current_exception());
        }
      }(controller.playItem(record.filePath, record.mediaKey, record.displayName));
    });
    row->setOnContextMenu([this, record](const QPoint& at) { showRowMenu(record, at); });
    holderLayout->addWidget(row);
    rows->addWidget(holder);
  }
  // Takes up the spare height, so a short list stays at the top instead of spreading its rows.
  rows->addStretch(1);
  scroll->setWidget(list);
  za4StyleScrollArea(scroll, themeForLayout());
  body_ = scroll;
  bodyLayout_->addWidget(body_);
}

QWidget* Za4AudioLibraryPage::row(const QString& mediaKey) const {
  return findChild<QWidget*>(QStringLiteral("audio-item-") + mediaKey);
}

bool Za4AudioLibraryPage::rowMarkedPlaying(const QString& mediaKey) const {
  // The cast of a null row is null as well, so an unknown key gives false.
  const auto* holder = dynamic_cast<const AudioTrackRow*>(row(mediaKey));
  return holder && holder->playing();
}

// Runs menu, confirmation and removal as one coroutine that returns to the caller at its first
// wait. Track, position and entries are passed by value so that they last across the waits.
void Za4AudioLibraryPage::showRowMenu(const MediaItemRecord& record, const QPoint& globalPos) {
  // Its one choice removes the track from the library.
  if (container_.read(libraryDamageProvider)) return;
  std::vector<TivroContextMenuEntry<AudioRowAction>> entries;
  entries.push_back(TivroContextMenuAction<AudioRowAction>{
      .value = AudioRowAction::remove, .label = QStringLiteral("Remove"), .tone = TivroContextMenuActionTone::danger});
  QPointer<Za4AudioLibraryPage> self(this);
  [](QPointer<Za4AudioLibraryPage> page, MediaItemRecord track, QPoint at,
     std::vector<TivroContextMenuEntry<AudioRowAction>> menu) -> QCoro::Task<> {
    QCoro::Task<std::optional<AudioRowAction>> opening = showZa4Menu<AudioRowAction>(page, at, menu);
    const std::optional<AudioRowAction> chosen = co_await std::move(opening);
    // The page may have been deleted or hidden while the menu was open; the guarded pointer is
    // null in the first case. An empty choice also differs from remove and ends the flow here.
    if (chosen != AudioRowAction::remove || !page || !page->isVisible()) co_return;
    QCoro::Task<bool> asking = showZa4Confirm(
        page, QStringLiteral("Remove ") + track.displayName + QStringLiteral("?"),
        QStringLiteral("This deletes the copy Tivro keeps in its own storage. The track is removed from the audio list and "
                       "cannot be recovered from here."),
        QStringLiteral("Remove"), true);
    const bool confirmed = co_await std::move(asking);
    // The confirmation is a second wait, so the pointer has to be tested again before container_
    // is reached through it.
    if (!confirmed || !page) co_return;
    // Last use of the page. From here the coroutine holds only the actions and its own copy of the
    // track, so the removal can finish without the page.
    const std::shared_ptr<AudioLibraryActions> actions = page->container_.read(audioLibraryActionsProvider);
    try {
      QCoro::Task<> removing = actions->removeAudio(track);
      co_await std::move(removing);
    } catch (...) {
      logError(u"audio.removeFailed", std::current_exception());
    }
  }(self, record, globalPos, std::move(entries));
}

QWidget* makeAudioLibraryPage(ProviderContainer& container, QWidget* parent) {
  return new Za4AudioLibraryPage(container, parent);
}

}  // namespace tivro

#include "moc_za4_audio_library_page.cpp"
