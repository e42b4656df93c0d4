/*
 * Shows a row of editable name and text for each slide of the open deck, or a placeholder panel
 * when there are none to show. Three listeners bring the deck id, the deck and the workspace data
 * and lead to refresh, which reuses rows by slide id so that a field in use survives an update.
 * When only cues moved, refreshCueRows redraws the marks alone. Typing goes from the fields into
 * the row's SlideTextEditSession, whose save callback writes to the repository. Deleting a row
 * disposes its session, which writes a pending change.
 */
#include "features/show_workspace/ui/za4_edit_rows.h"

#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/show_workspace/models/workspace_tile.h"
#include "features/slides/state/slides_providers.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_tally.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <cmath>
#include <algorithm>

namespace tivro {
namespace {

// Everything is held by value in the coroutine, so a write started while its row is being deleted
// can still finish.
QCoro::Task<> storeSlideInDeck(std::shared_ptr<SlidesRepository> repository, QString deckId, Slide slide) {
  if (!repository) co_return;
  auto storing = repository->updateSlide(std::move(deckId), std::move(slide));
  co_await std::move(storing);
}

// The card of the slide's first appearance in the cue order with its cue state, else a neutral one.
TivroWorkspaceCardData rowCardFor(const TivroWorkspaceViewData& data, const Slide& slide) {
  const QList<TivroWorkspaceCardData>& cards = data.cards;
  for (int i = 0; i < cards.size(); ++i) {
    if (cards[i].key != slide.id) continue;
    TivroWorkspaceCardData card = cards[i];
    card.state = data.cardState(i);
    return card;
  }
  // The deck and the workspace data come through separate listeners, so a slide may have no card
  // yet; its row then shows no cue state until the data arrives.
  return {.key = slide.id, .title = slide.name, .slide = slide};
}

}  // namespace

EditRow::EditRow(std::unique_ptr<SlideTextEditSession> session, QWidget* parent)
    : QWidget(parent), session_(std::move(session)) {
  auto* inner = new QWidget;
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(8, 8, 8, 8);
  auto* left = new QVBoxLayout;
  bar_ = new QWidget(inner);
  bar_->setFixedSize(4, 24);
  bar_->setAutoFillBackground(true);
  number_ = new QLabel(inner);
  number_->setTextFormat(Qt::PlainText);
  QFont mono = number_->font();
  mono.setFamily(QStringLiteral("monospace"));
  // The hint makes Qt choose a fixed-width font where the family name above matches none.
  mono.setStyleHint(QFont::Monospace);
  number_->setFont(mono);
  left->addWidget(bar_);
  left->addWidget(number_);
  left->addStretch(1);
  auto* leftBox = new QWidget(inner);
  leftBox->setFixedWidth(28);
  leftBox->setLayout(left);
  row->addWidget(leftBox);

  auto* right = new QVBoxLayout;
  auto* first = new QHBoxLayout;
  name_ = new QLineEdit(inner);
  name_->setPlaceholderText(QStringLiteral("Slide name"));
  name_->setObjectName(QStringLiteral("za4-edit-row-name"));
  chip_ = new Za4TallyChip(Za4Tally::live, inner);
  first->addWidget(name_, 1);
  first->addWidget(chip_);
  right->addLayout(first);
  text_ = new QPlainTextEdit(inner);
  text_->setPlaceholderText(QStringLiteral("Slide text"));
  text_->setObjectName(QStringLiteral("za4-edit-row-text"));
  // From two to six lines high, following the text as it wraps.
  connect(text_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this] { fitTextHeight(); });
  fitTextHeight();
  noText_ = new QLabel(QStringLiteral("No text on this slide."), inner);
  noText_->setTextFormat(Qt::PlainText);
  right->addWidget(text_);
  right->addWidget(noText_);
  row->addLayout(right, 1);

  frame_ = new Za4TallyFrame(inner, Za4Tally::live, false, 8, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame_);

  // textEdited fires only for the user's typing, so setText in showSessionFields does not come
  // back as an edit. QPlainTextEdit has just textChanged, which fires for both; that is why
  // showSessionFields blocks its signals.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) { session_->setTitle(t); });
  connect(name_, &QLineEdit::returnPressed, this, [this] { session_->commit(); });
  connect(text_, &QPlainTextEdit::textChanged, this, [this] { session_->setBody(text_->toPlainText()); });
  name_->installEventFilter(this);
  text_->installEventFilter(this);
  session_->setOnFieldsReplaced([this] { showSessionFields(); });
  showSessionFields();
}

void EditRow::fitTextHeight() {
  // A QPlainTextEdit's document gives its height in wrapped lines, not pixels. One line is shown
  // as 2, and 9 are held to 6 with the scroll bar allowed.
  const int wrapped = int(std::ceil(text_->document()->size().height()));
  const int lines = std::clamp(wrapped, 2, 6);
  // The frame and padding around the text: what the field is taller than its viewport.
  const int chrome = text_->height() - text_->viewport()->height() +
                     int(std::ceil(2 * text_->document()->documentMargin()));
  text_->setVerticalScrollBarPolicy(wrapped > 6 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // Lines become pixels here: 4 lines at a spacing of 17 with 10 of chrome make a field 78 high.
  text_->setFixedHeight(lines * text_->fontMetrics().lineSpacing() + chrome);
}

EditRow::~EditRow() {
  // With the filters removed, focus changes during the teardown no longer reach the session that
  // is about to be disposed.
  name_->removeEventFilter(this);
  text_->removeEventFilter(this);
  session_->dispose();  // a change still waiting for its delay is written first
}

bool EditRow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    const bool in = event->type() == QEvent::FocusIn;
    if (watched == name_) session_->setTitleFocus(in);
    if (watched == text_) session_->setBodyFocus(in);
  }
  // The event is only observed: it is passed on, and the field still handles its own focus.
  return QWidget::eventFilter(watched, event);
}

void EditRow::showSessionFields() {
  // Setting the text moves the cursor and clears the undo history even when the text is the same,
  // so a field that already matches is left alone while the user types in it.
  if (name_->text() != session_->title()) name_->setText(session_->title());
  if (text_->toPlainText() != session_->body()) {
    // Without the blocker textChanged would hand this text back to the session as a new edit. The
    // document's layout is another object and still signals, so the height keeps following the
    // text.
    const QSignalBlocker quiet(text_);
    text_->setPlainText(session_->body());
  }
  const bool hasText = session_->textElement().has_value();
  text_->setVisible(hasText);
  noText_->setVisible(!hasText);
}

void EditRow::setSlide(const Slide& slide, int index, const TivroWorkspaceCardData& card) {
  // The session takes the new slide first, and the fields are then filled from the session rather
  // than from the slide, so it decides what they show.
  session_->didUpdateSlide(slide);
  showSessionFields();
  showCard(index, card);
}

void EditRow::showCard(int index, const TivroWorkspaceCardData& card) {
  const Za4WorkspaceTileData tile = workspaceTileFor(card, index);
  number_->setText(tile.numberLabel);
  QPalette palette = bar_->palette();
  const QColor neutral = QColor::fromRgba(Za4Theme::of(this).c().text3);
  palette.setColor(QPalette::Window, tile.accentColor ? QColor::fromRgba(*tile.accentColor) : neutral);
  bar_->setPalette(palette);
  chip_->setVisible(tile.tally.has_value());
  if (tile.tally) chip_->setTally(*tile.tally);
  // The marks are asked for when there is a tally or a selection, so a selected card without a
  // tally is framed as standby.
  frame_->setTally(tile.tally.value_or(Za4Tally::standby));
  frame_->setSelected(tile.selected);
  frame_->setMarksShown(tile.tally.has_value() || tile.selected);
}

Za4EditRows::Za4EditRows(ProviderContainer& container, ShowWorkspaceActions actions, QWidget* parent)
    : QWidget(parent), container_(container), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("za4-edit-rows"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(8);
  // Each listener fires at once, so refresh already runs during construction with some of the
  // fields unset; column_ has to exist before this point.
  watches_.push_back(container_.listen(
      activeDeckIdProvider,
      [this](const std::optional<QString>& id) {
        deckId_ = id;
        refresh();
      },
      {.fireImmediately = true}));
  watches_.push_back(container_.listen(
      activeSlideDeckProvider,
      [this](const AsyncValue<std::optional<SlideDeck>>& deck) {
        deck_ = deck;
        refresh();
      },
      {.fireImmediately = true}));
  watches_.push_back(container_.listen(
      tivroWorkspaceDataProvider,
      [this](const TivroWorkspaceViewData& data) {
        // The same cards (one shared list): a click or a key step moved a cue, nothing else.
        const bool onlyCues = state_ == QStringLiteral("rows") && data.cards.size() == data_.cards.size() &&
                              data.cards.constData() == data_.cards.constData();
        // Copied before data_ is overwritten, because refreshCueRows compares the new positions
        // with these. The pointer comparison above must also come first: while data_ holds the old
        // list, its memory cannot be reused for a new one.
        const WorkspaceCuePositions before = data_.cues;
        data_ = data;
        if (onlyCues) {
          refreshCueRows(before);
        } else {
          refresh();
        }
      },
      {.fireImmediately = true}));
}

Za4EditRows::~Za4EditRows() {
  // Stops the listeners first, so that none can rebuild rows while they are being deleted.
  watches_.clear();
  qDeleteAll(rows_);  // each row writes its pending change
  rows_.clear();
}

QList<EditRow*> Za4EditRows::rows() const {
  QList<EditRow*> ordered;
  // rows_ is a hash and has no order of its own; order_ supplies the deck's.
  for (const QString& id : order_) ordered << rows_.value(id);
  return ordered;
}

void Za4EditRows::showPlaceholder(const QString& state, const QString& title, const QString& message) {
  qDeleteAll(rows_);
  rows_.clear();
  order_.clear();
  // refresh runs for every change of its inputs, so the panel is kept while the state is the same.
  // The rows above are deleted in either case.
  if (state_ == state && placeholder_) return;
  delete placeholder_;
  auto* panel = new Za4EmptyState(Za4EmptyState::Variant::hero, TivroIcons::textBox, title, message, this);
  panel->setFixedHeight(320);
  placeholder_ = panel;
  column_->addWidget(panel);
  state_ = state;
}

void Za4EditRows::refreshCueRows(const WorkspaceCuePositions& before) {
  const QList<TivroWorkspaceCardData>& cards = data_.cards;
  for (const int index : data_.cues.changedSince(before, cards.size())) {
    // A row shows the card of its slide's first appearance, whose key is the slide id.
    EditRow* row = rows_.value(cards[index].key);
    // A later appearance of the same slide has another key and finds no row, so its cue changes
    // are passed over.
    if (!row) continue;
    TivroWorkspaceCardData card = cards[index];
    card.state = data_.cardState(index);
    // The number comes from the slide's place in the deck, not from its cue: the third slide is
    // passed as 2 even if its card is at cue index 6.
    row->showCard(int(order_.indexOf(cards[index].key)), card);
  }
}

void Za4EditRows::refresh() {
  // Each of these early returns goes through showPlaceholder, which deletes the rows and so lets
  // them write their pending changes.
  if (deck_.isLoading()) return showPlaceholder(QStringLiteral("loading"), QStringLiteral("Loading slides"),
                                                QStringLiteral("Preparing the slide list for editing."));
  if (deck_.error()) return showPlaceholder(QStringLiteral("failed"), QStringLiteral("Couldn\u2019t load slides"),
                                            QStringLiteral("Try reopening the presentation."));
  const std::optional<SlideDeck>* deck = deck_.value();
  // A null pointer means the provider has no value and an empty optional means no deck. The id is
  // required as well, because the rows save under it.
  if (!deck || !*deck || (*deck)->slides.isEmpty() || !deckId_) {
    return showPlaceholder(QStringLiteral("empty"), QStringLiteral("No slides to edit"),
                           QStringLiteral("Create or open slides to edit their text."));
  }
  delete placeholder_;
  placeholder_ = nullptr;
  state_ = QStringLiteral("rows");
  QList<Slide> slides = (*deck)->slides;
  // Sorted on a copy. Slides of equal order keep their stored sequence: a, b, c with orders 2, 1,
  // 1 become b, c, a.
  std::stable_sort(slides.begin(), slides.end(), [](const Slide& a, const Slide& b) { return a.order < b.order; });

  QHash<QString, EditRow*> kept;
  QList<QString> order;
  const auto repository = container_.read(slidesRepositoryProvider);
  const auto timers = container_.read(timerSourceProvider);
  const auto clock = container_.read(clockProvider);
  for (int i = 0; i < slides.size(); ++i) {
    const Slide& slide = slides[i];
    // take removes the row from rows_, so whatever is left there after the loop belongs to slides
    // that are gone.
    EditRow* row = rows_.take(slide.id);
    if (!row) {
      // Fixed when the row is made: if another deck has been opened since, a change written as
      // this row is deleted still goes to the deck it was typed in.
      const QString deckId = *deckId_;
      auto onSave = [repository, deckId](Slide changed) { return storeSlideInDeck(repository, deckId, std::move(changed)); };
      const std::function<void(const Slide&)> select = actions_.selectSlide;
      auto onFocus = [select, slide] {
        if (select) select(slide);
      };
      row = new EditRow(std::make_unique<SlideTextEditSession>(onSave, onFocus, slide, timers, clock), this);
      row->setObjectName(QStringLiteral("za4-edit-row-") + slide.id);
    }
    row->setSlide(slide, i, rowCardFor(data_, slide));
    // Inserting a widget the layout already holds moves it, so kept rows take their new places and
    // those about to be deleted end up behind them.
    column_->insertWidget(i, row);
    kept.insert(slide.id, row);
    order << slide.id;
  }
  qDeleteAll(rows_);  // slides that went away; each writes its pending change first
  rows_ = kept;
  order_ = order;
}

}  // namespace tivro

#include "moc_za4_edit_rows.cpp"
