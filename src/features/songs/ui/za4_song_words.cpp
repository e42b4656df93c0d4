/*
 * Shows a song as one editable text beside a panel of its details, sections and arrangements. Both
 * widgets reach the same controller through the provider container. Edits go from a control's
 * handler to the controller, mostly as detached tasks, and the changed state comes back through a
 * watch that updates the text field or schedules a rebuild of the panel. The rebuild first tries
 * to refresh names in place, so that controls are not replaced while in use. The last part points
 * the slide editor's words hooks at these widgets and that controller.
 */
#include "features/songs/ui/za4_song_words.h"

#include "features/slides/ui/editor/slide_editor_words.h"
#include "features/songs/state/song_editor_controller.h"
#include "platform/async/deferred.h"
#include "ui/components/tivro_context_menu.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_color_well.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace tivro {
namespace {

constexpr int kPanelWidth = 300;

// Runs an operation whose end nobody waits for; a failure is dropped (nothing is shown).
void runDetached(QCoro::Task<> task) {
  // The task is a parameter and not a capture: a parameter is moved into the coroutine's own frame
  // and lives as long as it does, while the lambda object is gone at the end of this statement.
  [](QCoro::Task<> t) -> QCoro::Task<> {
    try {
      co_await std::move(t);
    } catch (...) {
    }
  }(std::move(task));
}

// Looked up by id at each use, so a handler needs to capture only the container and the id.
SongEditorController& controllerOf(ProviderContainer& container, const QString& presentationId) {
  return container.read(songEditorControllerProvider(presentationId).controller());
}

Za4TextView* sectionTitle(const QString& text, QWidget* parent) {
  return new Za4TextView(text, Za4Type::subheading, &Za4Colors::text, parent);
}

Za4Button* grayButton(const QString& label, const QString& key, QWidget* parent) {
  auto* button = new Za4Button(label, Za4ButtonKind::gray, Za4ControlSize::medium, parent);
  button->setObjectName(key);
  return button;
}

// A small label over an inline field that reports a committed edit.
QWidget* labelledField(const QString& label, const QString& value, const QString& key,
                       std::function<void(const QString&)> onCommit, QWidget* parent) {
  // The box is returned and not the field. Callers fetch the field with `findChild`, which is
  // unambiguous because the box holds just one.
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(new Za4TextView(label, Za4Type::label, &Za4Colors::text2, box));
  auto* field = new Za4CommitField(value, box);
  field->setObjectName(key);
  field->setOnCommit(std::move(onCommit));
  column->addWidget(field);
  return box;
}

// The rounded colour bar of an order row.
class OrderBar : public Za4Widget {
 public:
  OrderBar(std::optional<QColor> color, QWidget* parent) : Za4Widget(parent), color_(color) { setFixedSize(4, 14); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // No colour stands for an order entry whose section is missing. The fallback is read from the
    // theme at paint time and not stored.
    p.setBrush(color_.value_or(QColor::fromRgba(theme().colors->text3)));
    p.drawRoundedRect(rect(), 2, 2);
  }

 private:
  std::optional<QColor> color_;
};

}  // namespace

// ---- Words editor ----

Za4SongWordsEditor::Za4SongWordsEditor(ProviderContainer& container, QString presentationId, QString deckId,
                                       QWidget* parent)
    : Za4Widget(parent), container_(container), presentationId_(std::move(presentationId)) {
  setObjectName(QStringLiteral("za4-song-words"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(6);
  column->addWidget(sectionTitle(QStringLiteral("Words"), this));
  auto* hint = new Za4TextView(
      QStringLiteral("[Chorus] on its own line starts a section; a blank line starts a new slide."), Za4Type::callout,
      &Za4Colors::text2, this);
  hint->setWrap(true);
  column->addWidget(hint);
  field_ = new QPlainTextEdit(this);
  field_->setObjectName(QStringLiteral("za4-song-words-field"));
  field_->setFrameShape(QFrame::NoFrame);
  field_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  column->addWidget(field_, 1);
  blank_ = new Za4TextView(QStringLiteral("Type the words to update the slides."), Za4Type::callout,
                           &Za4Colors::text2, this);
  blank_->setObjectName(QStringLiteral("za4-song-words-blank"));
  column->addWidget(blank_);
  problem_ = new Za4TextView(QString(), Za4Type::callout, &Za4Colors::danger, this);
  problem_->setObjectName(QStringLiteral("za4-song-words-problem"));
  problem_->setWrap(true);
  column->addWidget(problem_);

  SongEditorController& controller = controllerOf(container_, presentationId_);
  // The controller outlives this widget, so its state may already hold a text from earlier. It is
  // shown before `textChanged` is connected.
  showState(controller.state());
  // Only typing counts as an edit, so replacements made by `showText` are skipped through
  // `replacing_`. Without that, merely showing a loaded text would mark it edited, and the next
  // flush would re-slice a song that nobody touched.
  connect(field_, &QPlainTextEdit::textChanged, this, [this] {
    if (!replacing_) controllerOf(container_, presentationId_).editText(field_->toPlainText());
  });
  // Follows the text (the loaded one, a header rewritten by a rename), the blank hint and a song
  // that could not be read.
  watches_.push_back(container_.listen(songEditorControllerProvider(presentationId_),
                                       [this](const SongEditorState& state) { showState(state); }));
  // Started last, so that the listener is in place when the loaded state arrives.
  runDetached(controller.load(std::move(deckId)));
}

Za4SongWordsEditor::~Za4SongWordsEditor() {
  // The watch goes first, because the flush changes the state and its callback would then reach a
  // widget that is being destroyed. The flush is detached since a destructor cannot wait for it.
  watches_.clear();
  runDetached(controllerOf(container_, presentationId_).flush());
}

void Za4SongWordsEditor::showState(const SongEditorState& state) {
  showText(state.text);
  blank_->setVisible(state.showBlankHint);
  // Nothing typed over a song whose stored words could not be read.
  field_->setReadOnly(!state.problem.isEmpty());
  problem_->setText(state.problem);
  problem_->setVisible(!state.problem.isEmpty());
}

void Za4SongWordsEditor::showText(const QString& text) {
  // Typed text comes straight back through the watch. Returning here when it is the same keeps the
  // cursor and the undo history, which `setPlainText` would reset.
  if (field_->toPlainText() == text) return;
  replacing_ = true;
  field_->setPlainText(text);
  replacing_ = false;
}

// ---- Song panel ----

Za4SongPanel::Za4SongPanel(ProviderContainer& container, QString presentationId, QWidget* parent)
    : Za4Widget(parent), container_(container), presentationId_(std::move(presentationId)) {
  setObjectName(QStringLiteral("za4-song-panel"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  content_ = new QWidget(scroll);
  content_->setAutoFillBackground(false);
  rows_ = new QVBoxLayout(content_);
  rows_->setContentsMargins(14, 12, 14, 16);
  rows_->setSpacing(8);
  scroll->setWidget(content_);
  scroll->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll);
  // Has to run before the first `rebuild`, which relies on `persistentRows_` to know which rows to
  // keep.
  buildDetails();
  // Only the song is selected: typing in the words field changes just the text and the hint of the
  // state, and so leaves the panel alone.
  watches_.push_back(container_.listen(songEditorControllerProvider(presentationId_).select(&SongEditorState::song),
                                       [this](const Song&) { scheduleRebuild(); }));
  rebuild();
}

void Za4SongPanel::buildDetails() {
  ProviderContainer* container = &container_;
  const QString presentationId = presentationId_;
  // Captures the container's address and the id by value, not the panel, so handlers that hold it
  // do not depend on the panel being alive.
  const auto songController = [container, presentationId]() -> SongEditorController& {
    return controllerOf(*container, presentationId);
  };
  rows_->addWidget(sectionTitle(QStringLiteral("Song details"), content_));
  struct Detail {
    const char* label;
    const char* key;
    // Ties each label to its member of `SongDetails`, so that one handler serves every row of the
    // table.
    QString SongDetails::*field;
  };
  static const Detail details[] = {
      {"Artist", "artist", &SongDetails::artist},          {"Author", "author", &SongDetails::author},
      {"Publisher", "publisher", &SongDetails::publisher}, {"Year", "year", &SongDetails::copyrightYear},
      {"CCLI song number", "ccli", &SongDetails::ccliNumber}, {"Notes", "notes", &SongDetails::notes},
  };
  const SongDetails current = controller().state().song.details;
  for (const Detail& d : details) {
    QString SongDetails::*field = d.field;
    QWidget* box = labelledField(QString::fromLatin1(d.label), current.*field,
                                 QStringLiteral("za4-song-detail-") + QLatin1String(d.key),
                                 [songController, field](const QString& text) {
                                   // Against the details as they are now: another field may have
                                   // been committed since this one was built.
                                   const SongDetails shown = songController().state().song.details;
                                   SongDetails next = shown;
                                   next.*field = text.trimmed();
                                   // The text is trimmed before the comparison, so turning "Grace"
                                   // into "Grace " stores nothing.
                                   if (next == shown) return;
                                   runDetached(songController().updateDetails(next));
                                 },
                                 content_);
    rows_->addWidget(box);
    detailFields_.push_back({field, box->findChild<Za4CommitField*>()});
  }
  // Counts the layout items made so far: one title and six fields give 7, so `rebuild` clears from
  // index 7 on.
  persistentRows_ = rows_->count();
}

// Ends the watch before the members its callback uses are destroyed.
Za4SongPanel::~Za4SongPanel() { watches_.clear(); }

SongEditorController& Za4SongPanel::controller() const { return controllerOf(container_, presentationId_); }

// Tries the arrangement picked in the panel, then the song's default, then the first one. Each id
// is checked against the song as it is now, so a deleted pick falls back by itself and `selected_`
// need not be cleared.
std::optional<QString> Za4SongPanel::shownArrangementId() const {
  const Song& song = controller().state().song;
  if (song.arrangementById(selected_)) return selected_;
  if (song.arrangementById(song.defaultArrangementId)) return song.defaultArrangementId;
  if (!song.arrangements.isEmpty()) return song.arrangements.first().id;
  return std::nullopt;
}

// Controls call the controller from their own handlers, and the new song arrives at once: the
// rebuild waits for the next turn so that no control is deleted inside its own handler.
void Za4SongPanel::scheduleRebuild() {
  // Several changes within one turn lead to a single rebuild.
  if (rebuildPending_) return;
  rebuildPending_ = true;
  deferCall(this, [this] {
    // The flag is down when `rebuildNow` has already done the work in the meantime.
    if (rebuildPending_) rebuild();
  });
}

void Za4SongPanel::rebuildNow() { rebuild(); }

// Collects what the rows are built from, apart from the names: ids, colours, the default, the
// shown arrangement and its order. Two equal shapes mean that the present rows still fit and at
// most names differ. Anything else a row comes to show must be added here or refreshed in
// `renameInPlace`, or it would go stale.
Za4SongPanel::Shape Za4SongPanel::shapeOf(const Song& song) const {
  Shape shape;
  for (const SongSection& section : song.sections) shape.sections.push_back({section.id, section.color});
  for (const SongArrangement& arrangement : song.arrangements) shape.arrangements.push_back(arrangement.id);
  shape.defaultArrangement = song.defaultArrangementId;
  shape.shown = shownArrangementId();
  if (const SongArrangement* current = song.arrangementById(shape.shown)) shape.order = current->sectionIds;
  return shape;
}

bool Za4SongPanel::renameInPlace(const Song& song) {
  // False asks `rebuild` for new rows, as on the first run, when `built_` is empty. The size
  // checks keep the indexing by position below within both lists.
  if (!built_ || *built_ != shapeOf(song) || sectionNames_.size() != song.sections.size() ||
      arrangementRows_.size() != song.arrangements.size())
    return false;
  for (qsizetype i = 0; i < song.sections.size(); ++i)
    if (sectionNames_[i]) sectionNames_[i]->setValue(song.sections[i].name);
  for (qsizetype i = 0; i < song.arrangements.size(); ++i)
    if (arrangementRows_[i]) arrangementRows_[i]->setLabel(song.arrangements[i].name);
  if (const SongArrangement* current = song.arrangementById(built_->shown)) {
    if (arrangementName_) arrangementName_->setValue(current->name);
    // Labels go by position, not by section: in the order verse, chorus, verse, renaming the verse
    // changes labels 0 and 2.
    for (qsizetype position = 0; position < orderLabels_.size() && position < current->sectionIds.size(); ++position) {
      const SongSection* section = nullptr;
      for (const SongSection& s : song.sections)
        if (s.id == current->sectionIds[position]) section = &s;
      if (orderLabels_[position]) orderLabels_[position]->setText(section ? section->name : QStringLiteral("Missing section"));
    }
  }
  return true;
}

void Za4SongPanel::rebuild() {
  // Lowered first, which also turns a deferred rebuild that is still waiting into a no-op.
  rebuildPending_ = false;
  // A local copy that `current` and `section` below point into. It is gone when the handlers run,
  // so they capture ids and lists by value.
  const Song song = controller().state().song;
  for (const auto& [field, box] : detailFields_) box->setValue(song.details.*field);
  // A renamed section or arrangement keeps its row, so Tab from one name to the next goes on.
  if (renameInPlace(song)) return;
  built_ = shapeOf(song);
  // The lists are emptied before the old rows are taken out, so that none of them refers to a row
  // on its way to deletion.
  sectionNames_.clear();
  arrangementRows_.clear();
  arrangementName_ = nullptr;
  orderLabels_.clear();
  // The details stay: a focused field keeps its focus and its typing while the song changes.
  while (QLayoutItem* item = rows_->count() > persistentRows_ ? rows_->takeAt(persistentRows_) : nullptr) {
    if (QWidget* w = item->widget()) {
      // Out of the tree at once (a control may still be running its handler): deleted later.
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    // `takeAt` hands the layout item over to the caller, and deleting the item does not delete its
    // widget, which is dealt with above. Spacings have no widget and end here.
    delete item;
  }
  ProviderContainer* container = &container_;
  const QString presentationId = presentationId_;
  const auto songController = [container, presentationId]() -> SongEditorController& {
    return controllerOf(*container, presentationId);
  };

  rows_->addSpacing(8);
  rows_->addWidget(sectionTitle(QStringLiteral("Sections"), content_));
  if (song.sections.isEmpty()) {
    auto* note = new Za4TextView(QStringLiteral("Start a line with [Verse 1] or [Chorus] in Words."), Za4Type::callout,
                                 &Za4Colors::text2, content_);
    note->setWrap(true);
    rows_->addWidget(note);
  }
  for (const SongSection& section : song.sections) {
    auto* row = new QWidget(content_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* well = new Za4ColorWell(quint32(section.color), section.name + QStringLiteral(" colour"), row);
    well->setSwatchOnly(true);
    well->setSwatches(sectionColorSwatches());
    // The handlers name the section by id, since its position may have changed by the time they
    // run.
    const QString id = section.id;
    well->setOnChanged([songController, id](quint32 color) { runDetached(songController().recolorSection(id, color)); });
    line->addWidget(well);
    auto* name = new Za4CommitField(section.name, row);
    name->setOnCommit([songController, id](const QString& text) { runDetached(songController().renameSection(id, text)); });
    sectionNames_.push_back(name);
    line->addWidget(name, 1);
    rows_->addWidget(row);
  }

  rows_->addSpacing(8);
  rows_->addWidget(sectionTitle(QStringLiteral("Arrangements"), content_));
  const std::optional<QString> shown = shownArrangementId();
  for (const SongArrangement& arrangement : song.arrangements) {
    auto* row = new Za4Button(arrangement.name, Za4ButtonKind::plainNeutral, Za4ControlSize::medium, content_);
    row->setObjectName(QStringLiteral("za4-song-arrangement-") + arrangement.id);
    row->setExpand(true);
    row->setSelected(shown == arrangement.id);
    if (song.defaultArrangementId == arrangement.id) row->setIcon(TivroIcons::check);
    const QString id = arrangement.id;
    // The pick lives in the panel and not in the song, so the watch does not fire for it and the
    // rebuild is requested here.
    row->setOnTap([this, id] {
      selected_ = id;
      scheduleRebuild();
    });
    arrangementRows_.push_back(row);
    rows_->addWidget(row);
  }
  auto* add = grayButton(QStringLiteral("New arrangement"), QStringLiteral("za4-song-arrangement-new"), content_);
  add->setIcon(TivroIcons::plus);
  // With two arrangements the new one is called "Arrangement 3". Only the name comes from this
  // count; the id is made by the controller.
  const int count = int(song.arrangements.size());
  QPointer<Za4SongPanel> self(this);
  add->setOnTap([self, songController, count] {
    [](QPointer<Za4SongPanel> panel, SongEditorController* controller, QString name) -> QCoro::Task<> {
      try {
        QCoro::Task<QString> adding = controller->addArrangement(name);
        const QString id = co_await std::move(adding);
        // The panel may have been closed while the song was being saved; the arrangement is stored
        // all the same.
        if (!panel) co_return;
        // The song changed before this point, and a rebuild for it may already have run with the
        // old pick, so another is requested once the new arrangement is selected.
        panel->selected_ = id;
        panel->scheduleRebuild();
      } catch (...) {
      }
    }(self, &songController(), QStringLiteral("Arrangement ") + QString::number(count + 1));
  });
  rows_->addWidget(add, 0, Qt::AlignLeft);

  // `shown` is none only for a song without arrangements, and the rest of the arrangement controls
  // are then left out.
  const SongArrangement* current = song.arrangementById(shown);
  if (current) {
    const QString id = current->id;
    QWidget* nameBox = labelledField(QStringLiteral("Name"), current->name, QStringLiteral("za4-song-arrangement-name-") + id,
                                     [songController, id](const QString& text) {
                                       runDetached(songController().renameArrangement(id, text));
                                     },
                                     content_);
    arrangementName_ = nameBox->findChild<Za4CommitField*>();
    rows_->addWidget(nameBox);
    // Each handler below works on its own copy of this order. That holds because a changed order
    // changes the shape, so the rows are built anew with handlers that carry the new order.
    const QList<QString> order = current->sectionIds;
    for (qsizetype position = 0; position < order.size(); ++position) {
      // An entry whose section is missing still gets a row, so that it can be moved or removed and
      // each row's position stays equal to its index in `order`.
      const SongSection* section = nullptr;
      for (const SongSection& s : song.sections)
        if (s.id == order[position]) {
          section = &s;
          break;
        }
      auto* row = new QWidget(content_);
      row->setObjectName(QStringLiteral("za4-song-order-%1").arg(position));
      row->setFixedHeight(28);
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(0, 0, 0, 0);
      line->setSpacing(8);
      // The stored colour is cut to 32 bits and read as alpha, red, green and blue: 0xFF3366CC is
      // opaque with red 0x33, green 0x66 and blue 0xCC.
      line->addWidget(new OrderBar(section ? std::optional(QColor::fromRgba(quint32(section->color))) : std::nullopt, row));
      auto* label = new Za4TextView(section ? section->name : QStringLiteral("Missing section"), Za4Type::body,
                                    &Za4Colors::text, row);
      orderLabels_.push_back(label);
      line->addWidget(label, 1);
      auto* up = new Za4IconButton(TivroIcons::chevronUp, QStringLiteral("Move up"), Za4ControlSize::small, row);
      up->setObjectName(QStringLiteral("za4-song-order-up-%1").arg(position));
      if (position > 0)  // a control without a tap handler is disabled
        up->setOnTap([songController, id, order, position] {
          // Position 2 of verse, chorus, bridge gives verse, bridge, chorus. Position 0 has no
          // handler, so `position - 1` is never negative.
          QList<QString> next = order;
          next.swapItemsAt(position - 1, position);
          runDetached(songController().setArrangementSections(id, next));
        });
      line->addWidget(up);
      auto* remove = new Za4IconButton(TivroIcons::close, QStringLiteral("Remove"), Za4ControlSize::small, row);
      remove->setObjectName(QStringLiteral("za4-song-order-remove-%1").arg(position));
      remove->setOnTap([songController, id, order, position] {
        QList<QString> next = order;
        // Removes by position and not by id: taking out position 3 of verse, chorus, verse, chorus
        // leaves the first chorus in place.
        next.removeAt(position);
        runDetached(songController().setArrangementSections(id, next));
      });
      line->addWidget(remove);
      rows_->addWidget(row);
    }

    auto* buttons = new QWidget(content_);
    auto* wrap = new Za4WrapLayout(buttons, 6, 6);
    wrap->setContentsMargins(0, 4, 0, 0);
    auto* addSection = grayButton(QStringLiteral("Add section"), QStringLiteral("za4-song-order-add"), buttons);
    addSection->setIcon(TivroIcons::plus);
    // A rebuild deletes this button, so the handler and the menu coroutine hold a pointer that
    // turns null with it.
    QPointer<Za4Button> anchor(addSection);
    // Without sections there is nothing to offer, so the button gets no handler and stays
    // disabled.
    if (song.hasSections()) addSection->setOnTap([anchor, songController, id, order] {
      if (!anchor) return;
      // The names as they are now: a section renamed since the rows were built keeps its row.
      std::vector<TivroContextMenuEntry<QString>> entries;
      for (const SongSection& s : songController().state().song.sections)
        entries.push_back(TivroContextMenuAction<QString>{.value = s.id, .label = s.name});
      const QPoint at = anchor->mapToGlobal(anchor->rect().bottomLeft());
      // The coroutine is suspended for as long as the menu is open. It owns copies of the id, the
      // order and the entries, so a rebuild behind the menu takes nothing away from it.
      [](QPointer<Za4Button> anchor, SongEditorController* controller, QString id, QList<QString> order,
         std::vector<TivroContextMenuEntry<QString>> entries, QPoint at) -> QCoro::Task<> {
        try {
          auto menu = showTivroContextMenu<QString>(anchor, at, entries);
          const std::optional<QString> chosen = co_await std::move(menu);
          if (!chosen) co_return;
          // Appended even when the section is already in the order, which is how a chorus comes to
          // follow every verse.
          order.push_back(*chosen);
          QCoro::Task<> storing = controller->setArrangementSections(id, order);
          co_await std::move(storing);
        } catch (...) {
        }
      }(anchor, &songController(), id, order, entries, at);
    });
    wrap->addWidget(addSection);
    const bool isDefault = song.defaultArrangementId == id;
    auto* makeDefault = grayButton(isDefault ? QStringLiteral("Default ✓") : QStringLiteral("Set as default"),
                                   QStringLiteral("za4-song-arrangement-default"), buttons);
    // Works as a toggle: pressed on the default arrangement it clears the default, otherwise it
    // sets this one.
    makeDefault->setOnTap([songController, id, isDefault] {
      runDetached(songController().setDefaultArrangement(isDefault ? std::nullopt : std::optional<QString>(id)));
    });
    wrap->addWidget(makeDefault);
    auto* remove = grayButton(QStringLiteral("Delete"), QStringLiteral("za4-song-arrangement-delete"), buttons);
    remove->setOnTap([songController, id] { runDetached(songController().deleteArrangement(id)); });
    wrap->addWidget(remove);
    rows_->addWidget(buttons);
  }
  // Takes up the spare height so that the rows stay at the top. It lies behind the persistent
  // rows, so the next full rebuild removes it and stretches do not pile up.
  rows_->addStretch(1);
}

// ---- Both, side by side ----

Za4SongWordsMode::Za4SongWordsMode(ProviderContainer& container, const QString& presentationId, const QString& deckId,
                                   QWidget* parent)
    : Za4Widget(parent) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  // The editor's constructor starts the load. The panel loads nothing itself and fills through its
  // watch on the same controller.
  words_ = new Za4SongWordsEditor(container, presentationId, deckId, this);
  panel_ = new Za4SongPanel(container, presentationId, this);
  panel_->setFixedWidth(kPanelWidth);
  line->addWidget(words_, 1);
  line->addWidget(panel_);
}

namespace {
// Reduces the presentation to its id, so that the watch below is about which song owns the deck
// and not about each edit of that song.
std::optional<QString> songPresentationIdOf(const std::optional<ContentPresentation>& presentation) {
  return presentation ? std::optional<QString>(presentation->id) : std::nullopt;
}
}  // namespace

Override songWordsModeOverride() {
  return slideEditorWordsProvider.overrideWith([](Ref& ref) {
    // Copied because the hooks are called after this function has returned, when the `ref`
    // parameter can no longer be used.
    const Ref reader = ref;
    SlideEditorWords words;
    words.songPresentationId = [reader](const QString& deckId) -> std::optional<QString> {
      // The hook can be called after its provider is gone. Nothing is read then, and the deck
      // counts as having no song.
      if (!reader.mounted()) return std::nullopt;
      const std::optional<ContentPresentation> owner = reader.read(songPresentationForDeckProvider(deckId));
      return owner ? std::optional<QString>(owner->id) : std::nullopt;
    };
    words.watchSongPresentation = [](ProviderContainer& container, const QString& deckId,
                                     std::function<void()> changed) {
      return container.listen(songPresentationForDeckProvider(deckId).select(&songPresentationIdOf),
                              [changed = std::move(changed)](const std::optional<QString>&) { changed(); });
    };
    words.flushSong = [reader](QString presentationId) -> QCoro::Task<> {
      // This hook is a plain function that returns a task, not a coroutine itself, so its capture
      // is used only before it returns. An unmounted reader gives a task that does nothing, so the
      // caller can await the result either way.
      if (!reader.mounted()) return []() -> QCoro::Task<> { co_return; }();
      return reader.read(songEditorControllerProvider(presentationId).controller()).flush();
    };
    words.wordsPanel = [](ProviderContainer& container, const QString& presentationId, const QString& deckId) -> QWidget* {
      // Made without a parent, so the caller has to place it in a widget or delete it. Deleting it
      // flushes the words through the editor's destructor.
      return new Za4SongWordsMode(container, presentationId, deckId);
    };
    return words;
  });
}

}  // namespace tivro

#include "moc_za4_song_words.cpp"
