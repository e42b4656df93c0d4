/*
 * Lists commands with their keys in one card per group, records new keys in place, manages
 * presets, and shows the macros page beside or below. Service changes, searches, filters and
 * recording steps lead to rebuild, which makes the rows anew from the shortcuts service and the
 * page's own state: search text, group, recorded command and last outcome. A pressed key goes from
 * the recorder through recorderKey and record to save, or back into the row as a conflict or
 * warning with buttons. Dialogs and writes run in coroutines that hold the page by QPointer, since
 * it may be gone when they resume.
 */
#include "features/settings/ui/za4_shortcuts_page.h"
#include "state/settings/settings_keys.h"

#include "features/account/state/current_workspace_scope.h"
#include "features/commands/commands_providers.h"
#include "features/commands/shortcuts_providers.h"
#include "features/settings/ui/setup_read_guard.h"
#include "features/settings/ui/za4_key_recorder_box.h"
#include "features/settings/ui/za4_macro_dialogs.h"
#include "features/settings/ui/za4_macro_page_model.h"
#include "features/settings/ui/za4_macros_page.h"
#include "state/messages/shell_messages.h"
#include "state/settings/stored_read_problems.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_hold_button.h"
#include "ui/za4/za4_keycaps.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_search_field.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_views.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

namespace tivro {

namespace {

// Both limits are compared with the width left after the page's side gaps, so macros move beside
// the shortcuts when the page itself is 1148 wide (1100 + 2 × 24).
constexpr int kBesideFrom = 1100;     // macros beside the shortcuts from this width
constexpr int kTwoColumnsFrom = 720;  // the live card in a column of its own from this width
constexpr int kPageGap = 24;
const QString kPresetMessage = QStringLiteral("Shortcut presets keep a full set of keys.");

QString inQuotes(const QString& text) { return u'“' + text + u'”'; }

// Read again for each change, so a coroutine that resumes after a dialog asks for the controller
// then and does not carry a reference across the wait.
KeyboardShortcutsController& shortcutsOf(ProviderContainer& container) {
  return container.read(keyboardShortcutsProvider.controller());
}

// The failure toasts on this page take their wording from the macro helper, so the same error
// reads alike in both places.
QString shortcutFailureWords(const std::exception_ptr& error) { return za4MacroFailureWords(error); }

// A line of text in one colour after a glyph, wrapping; the first words may be set apart.
QWidget* shortcutNoteLine(TivroGlyph glyph, Za4Token glyphColor, const QString& lead, Za4Token leadColor,
                          const QString& rest, Za4Token restColor, const Za4Theme& t) {
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(new Za4GlyphView(glyph, 14, glyphColor), 0, Qt::AlignTop);
  auto* text = new QLabel;
  text->setWordWrap(true);
  // One label has to carry two colours and two weights and still wrap as a single paragraph, which
  // plain text cannot do.
  text->setTextFormat(Qt::RichText);
  text->setFont(t.font(Za4Type::label));
  // The words are escaped because command titles and messages may hold characters such as < or &,
  // which rich text would take as markup. The three values go into one arg call, so a "%1" inside
  // the words is not replaced in turn.
  const auto span = [&](const QString& words, Za4Token color, int weight) {
    return QStringLiteral("<span style=\"color:%1;font-weight:%2\">%3</span>")
        .arg(t.color(color).name(), QString::number(weight), words.toHtmlEscaped());
  };
  text->setText((lead.isEmpty() ? QString() : span(lead, leadColor, 600)) + span(rest, restColor, 400));
  row->addWidget(text, 1);
  return line;
}

// The key caps of one chord, 2 px apart.
Za4Keycaps* shortcutCaps(const QStringList& parts) {
  // The caps widget takes the chord as one string, so the parts "Ctrl" and "L" go in as "Ctrl+L".
  auto* caps = new Za4Keycaps;
  caps->setRow(Za4KeycapRow{.shortcut = parts.join(u'+'), .size = Za4KeycapSize::small});
  caps->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return caps;
}

// The box that takes the keys while a command is recorded. Every key is its own while it has
// focus, as in a text field, so no shortcut of the window runs.
class ShortcutKeyRecorder final : public Za4Widget {
 public:
  explicit ShortcutKeyRecorder(Za4ShortcutsPage* page) : page_(page) {
    setObjectName(QStringLiteral("za4-shortcut-recorder"));
    // Strong focus lets both a click and the Tab key reach the box. It records only while it has
    // the focus.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Press keys"));
  }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    const QFontMetricsF m(t.font(Za4Type::label));
    return {int(std::ceil(m.horizontalAdvance(QStringLiteral("Press keys…")) + t.px(36))), int(t.px(24))};
  }
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
    // Answers as a text field does, so that the platform treats the focused box as a place for
    // typed input.
    if (query == Qt::ImEnabled) return true;
    return Za4Widget::inputMethodQuery(query);
  }

 protected:
  bool event(QEvent* e) override {
    // Keys are taken here and not in keyPressEvent, because QWidget::event would first use Tab to
    // move the focus. Events the helper does not take go on to the base class as usual.
    if (za4TakeRecordingKey(this, e, [this](QKeyEvent& key) { page_->recorderKey(key); })) return true;
    return Za4Widget::event(e);
  }
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(t.px(1), t.px(1), -t.px(1), -t.px(1));
    za4PaintPressKeysBox(p, box, t, TivroIcons::textBox, t.color(&Za4Colors::text2));
  }

 private:
  Za4ShortcutsPage* page_;
};

// One command with its keys: a click records, a right click opens its menu.
class ShortcutCommandRow final : public Za4Pressable {
 public:
  ShortcutCommandRow(std::function<void(QPoint)> onMenu) : onMenu_(std::move(onMenu)) {
    // Tab reaches the row, but a click does not give it the focus. The click starts recording, and
    // the focus then belongs to the recorder.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    // The layout decides only the width. The height is always the scaled 32, so rows stay even
    // whatever chips or caps they hold.
    const QSize inner = layout() ? layout()->sizeHint() : QSize();
    return {inner.width(), int(themeForLayout().px(32))};
  }
  // A minimum width of zero lets the row shrink with its card instead of forcing the page wider
  // than the scroll view.
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
  // The command's name keeps its room: where the chip with the key would take it, the chip
  // drops the key, which the keycaps beside it show anyway.
  void fitChip(Za4TextView* title, QHBoxLayout* end, Za4HoldChip* chip, QString full, QString brief) {
    // Keeps pointers to the row's own children, which the layout must already be going to hold.
    // Rows without a live key rule never call this, so chip_ stays null and resizeEvent leaves
    // early.
    title_ = title;
    end_ = end;
    chip_ = chip;
    fullChip_ = std::move(full);
    briefChip_ = std::move(brief);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    Za4Pressable::resizeEvent(e);
    if (!chip_ || !layout()) return;
    const QMargins m = layout()->contentsMargins();
    // Adds up what the row needs with the full chip. With margins of 12 + 12, a title of 120 and
    // spacing of 8 it starts at 152; a chip of 90, a gap of 6 and caps of 40 bring it to 288. From
    // a width of 288 the full label is used, below that the brief one.
    int need = m.left() + m.right() + title_->sizeHint().width() + layout()->spacing();
    for (int i = 0; i < end_->count(); ++i) {
      QLayoutItem* item = end_->itemAt(i);
      // Measures the full label and not the one now shown. Otherwise the sum would depend on the
      // last choice, and the chip could switch back and forth at the same width.
      if (item->widget() == chip_) need += chip_->sizeHintFor(fullChip_).width();
      else if (item->widget()) need += item->widget()->isHidden() ? 0 : item->widget()->sizeHint().width();
      else need += item->sizeHint().width();
      // Spacing is counted for a widget that follows another item. Plain spacers add only their
      // own width, taken just above.
      if (i > 0 && item->widget()) need += end_->spacing();
    }
    chip_->setLabel(need <= width() ? fullChip_ : briefChip_);
  }
  void contextMenuEvent(QContextMenuEvent* e) override { onMenu_(e->globalPos()); }
  void paintEvent(QPaintEvent*) override {
    const Za4PressState s = pressState();
    // A resting row paints nothing, so the card behind it shows through.
    if (!s.hovered && !s.focusVisible) return;
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath fill;
    fill.addRoundedRect(QRectF(rect()), t.px(6), t.px(6));
    p.fillPath(fill, t.color(&Za4Colors::fill));
  }

 private:
  std::function<void(QPoint)> onMenu_;
  Za4TextView* title_ = nullptr;
  QHBoxLayout* end_ = nullptr;
  Za4HoldChip* chip_ = nullptr;
  QString fullChip_, briefChip_;
};

// The row being recorded: its top line in the accent tint with the selected bar, and under it
// (on the second surface) what the recording led to.
class ShortcutRecordingRow final : public Za4Widget {
 public:
  ShortcutRecordingRow(QWidget* recorder, bool withLines) : recorder_(recorder), withLines_(withLines) {
    setObjectName(QStringLiteral("za4-shortcut-recording-area"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  // Also read by buildRecordingRow for the height of its top line, so the tinted band and the line
  // over it always match.
  int topHeight() const { return int(themeForLayout().px(32)); }

 protected:
  void mousePressEvent(QMouseEvent*) override {
    // A click anywhere on the row puts the focus back in the recorder, which keeps the recording
    // alive: focusMoved ends it when the focus settles elsewhere.
    if (recorder_) recorder_->setFocus(Qt::MouseFocusReason);
  }
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The backdrop for the lines goes under the whole row and has to be painted first, since the
    // tint is laid over its top part.
    if (withLines_) {
      QPainterPath all;
      all.addRoundedRect(QRectF(rect()), t.px(6), t.px(6));
      p.fillPath(all, t.color(&Za4Colors::s2));
    }
    const QRectF top(0, 0, width(), topHeight());
    QPainterPath tint;
    tint.addRoundedRect(top, t.px(6), t.px(6));
    p.fillPath(tint, t.color(&Za4Colors::accentTint));
    za4PaintSelectedBar(p, top, t);
  }

 private:
  // The recorder may be deleted before this row is, and the pointer then turns null instead of
  // dangling.
  QPointer<QWidget> recorder_;
  bool withLines_;
};

// The bold lead-in "Safety rules. " and the rules, on a card.
QWidget* shortcutSafetyNote(const Za4Theme& t) {
  QWidget* note = shortcutNoteLine(
      TivroIcons::info, &Za4Colors::info, QStringLiteral("Safety rules. "), &Za4Colors::text,
      QStringLiteral("Clear All Live Layers needs a 1 s hold or a second press within 1 s. Toggle Black needs a 1 s hold. "
                     "The control on screen fills while you hold. New live shortcuts must use a modifier key, and a "
                     "single key on a Clear command asks first."),
      &Za4Colors::text2, t);
  note->setContentsMargins(12, 10, 12, 10);
  auto* card = new Za4SettingsSection(std::nullopt, {note});
  card->setObjectName(QStringLiteral("za4-shortcut-safety-note"));
  return card;
}

// Puts into words what the row shows with caps and a chip. A title "Go" with two keys and a hold
// rule reads "Go, Ctrl+L or F5, hold 1 second".
QString rowSpokenLabel(const CommandShortcutState& state, ShortcutPlatform platform) {
  QStringList keys;
  for (const ShortcutBinding& binding : state.bindings) keys << binding.keystroke.displayLabel(platform);
  QString spoken = state.definition.title + QStringLiteral(", ") + (keys.isEmpty() ? QStringLiteral("not set") : keys.join(" or "));
  if (const std::optional<LiveKeyRule> rule = state.definition.liveKeyRule) {
    spoken += *rule == LiveKeyRule::holdOrSecondPress ? QStringLiteral(", hold 1 second or press twice")
                                                      : QStringLiteral(", hold 1 second");
  }
  return spoken;
}

}  // namespace

// Without a key this gives the brief chip text that a narrow row falls back to. With F5 and the
// rule that allows a second press, the full form is "Hold 1 s · F5 ×2" and the brief one "Hold 1 s
// · ×2".
QString za4HoldChipLabel(LiveKeyRule rule, const std::optional<QString>& key) {
  if (rule == LiveKeyRule::holdOrSecondPress)
    return key ? QStringLiteral("Hold 1 s · ") + *key + QStringLiteral(" ×2") : QStringLiteral("Hold 1 s · ×2");
  return key ? QStringLiteral("Hold 1 s · ") + *key : QStringLiteral("Hold 1 s");
}

// Spells out what the chip shortens, since signs such as "×2" say little when read aloud. The
// cases must stay matched with those of za4HoldChipLabel.
QString za4HoldChipSpoken(LiveKeyRule rule, const std::optional<QString>& key) {
  if (rule == LiveKeyRule::holdOrSecondPress)
    return key ? QStringLiteral("Hold ") + *key + QStringLiteral(" for 1 second or press it twice")
               : QStringLiteral("Hold 1 second or press twice");
  return key ? QStringLiteral("Hold ") + *key + QStringLiteral(" for 1 second") : QStringLiteral("Hold 1 second");
}

QString za4ConflictDetail(const Za4RecordConflict& conflict, ShortcutPlatform platform) {
  if (conflict.conflicts.empty()) return {};
  // The key and the scope come from the first conflict, while the titles are gathered from all of
  // them. The list must not be empty here, which the test above ensures.
  const ShortcutConflict& first = conflict.conflicts.front().conflict;
  const QString key = first.binding.keystroke.displayLabel(platform);
  QStringList titles;
  for (const ShortcutConflictDetails& details : conflict.conflicts) {
    const QString title = inQuotes(details.otherCommand.title);
    // One command can clash through more than one binding, but its title is named once.
    if (!titles.contains(title)) titles << title;
  }
  // The wording follows the buttons: when both bindings may stay, buildRecordingRow offers Keep
  // both and the text says "also runs". The text opens with a dot because it comes right after the
  // word Conflict, as in "Conflict · Ctrl+L is already used by “Go”."
  if (!conflict.keepBothOverrides)
    return QStringLiteral(" · ") + key + QStringLiteral(" is already used by ") + titles.join(QStringLiteral(", ")) + u'.';
  return QStringLiteral(" · ") + key + QStringLiteral(" also runs ") + titles.join(QStringLiteral(", ")) +
         QStringLiteral(" in ") + first.otherBinding.scopeLabel() + u'.';
}

// Makes the parts that last as long as the page: header, tools, safety note and macros. Only the
// cards in body_ are replaced later. The platform is read once here and used for key labels and
// changes from then on.
Za4ShortcutsPage::Za4ShortcutsPage(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container), platform_(container.read(shortcutPlatformProvider)) {
  setObjectName(QStringLiteral("za4-shortcuts-page"));
  const Za4Theme t = themeForLayout();

  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The content takes the width of the viewport. With the horizontal bar switched off, anything
  // wider would be cut off and out of reach.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  content_ = new QWidget;
  content_->setAutoFillBackground(false);
  scroll_->setWidget(content_);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(kPageGap, kPageGap, kPageGap, kPageGap);
  column->setSpacing(16);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  preset_ = new Za4PopUpButton(QString());
  preset_->setObjectName(QStringLiteral("za4-shortcut-preset"));
  preset_->setOnOpen([this](QWidget*) { return openPresetMenu(); });
  restore_ = new Za4Button(QStringLiteral("Restore defaults"), Za4ButtonKind::plain, Za4ControlSize::medium);
  restore_->setObjectName(QStringLiteral("za4-shortcut-restore"));
  // The task is dropped on purpose: it starts at once and runs on alone, and a failure of the
  // write is caught inside it and shown as a toast.
  restore_->setOnTap([this] { (void)restoreDefaults(); });
  export_ = new Za4Button(QStringLiteral("Export"), Za4ButtonKind::gray, Za4ControlSize::medium);
  export_->setObjectName(QStringLiteral("za4-shortcut-export"));
  export_->setIcon(TivroIcons::document);
  export_->setOnTap([this] { (void)exportPreset(); });
  header->addWidget(preset_);
  header->addStretch(1);
  header->addWidget(restore_);
  header->addWidget(export_);
  column->addLayout(header);

  // The tools wrap onto a second line in a narrow or zoomed window rather than pushing the
  // page wider than its scroll view.
  auto* toolsRow = new QWidget;
  auto* tools = new Za4WrapLayout(toolsRow, 12, 8);
  tools->setContentsMargins(0, 0, 0, 0);
  QSizePolicy toolsPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  toolsPolicy.setHeightForWidth(true);
  toolsRow->setSizePolicy(toolsPolicy);
  search_ = new Za4SearchField(QStringLiteral("Search shortcuts"));
  search_->setObjectName(QStringLiteral("za4-shortcut-search"));
  search_->setFixedWidth(320);
  search_->setOnChanged([this](const QString& text) { setSearch(text); });
  // An invalid QVariant stands for All, and the groups travel as integers. The change handler and
  // setGroupFilter translate both ways by the same rule.
  QList<Za4Segment> segments{{.value = QVariant(), .label = QStringLiteral("All")}};
  for (Za4ShortcutGroup group : {Za4ShortcutGroup::live, Za4ShortcutGroup::navigation, Za4ShortcutGroup::content})
    segments << Za4Segment{.value = int(group), .label = za4ShortcutGroupLabel(group)};
  filter_ = new Za4SegmentedControl(segments, QVariant());
  filter_->setObjectName(QStringLiteral("za4-shortcut-groups"));
  filter_->setOnChanged([this](const QVariant& value) {
    setGroupFilter(value.isValid() ? std::optional(Za4ShortcutGroup(value.toInt())) : std::nullopt);
  });
  count_ = new Za4TextView(QString(), Za4Type::label, &Za4Colors::text2);
  count_->setObjectName(QStringLiteral("za4-shortcut-count"));
  tools->addWidget(search_);
  tools->addWidget(filter_);
  tools->addWidget(count_);
  column->addWidget(toolsRow);

  column->addWidget(shortcutSafetyNote(t));

  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("za4-shortcut-body"));
  column->addWidget(body_);
  column->addStretch(1);
  // Made once and kept through each rebuild, so the macros page holds its own state while the
  // shortcut cards come and go. arrangeCards only moves it.
  macros_ = new Za4MacrosPage(container, body_, true);
  macros_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  watches_.push_back(container.listen(shortcutsServiceProvider, [this](const auto&) { rebuild(); }));
  watches_.push_back(container.listen(storedReadProblemsProvider, [this](const auto&) { rebuild(); }));
  // Watches the preset's name alone and changes just the label. The keys of a new preset reach the
  // rows through the service listener above.
  watches_.push_back(container.listen(keyboardShortcutsProvider.select([](const KeyboardShortcutsState& s) {
                                        return s.activePreset().name;
                                      }),
                                      [this](const QString& name) { preset_->setLabel(name); }));
  // Goes straight to the chips without a rebuild, which would replace the very chip that is
  // filling while the key is held.
  watches_.push_back(container.listen(liveKeyGuardProvider, [this](const LiveKeyGuardState& guard) {
    for (const auto& [id, chip] : chips_)
      if (chip) chip->setHolding(guard.holding(id));
  }));
  // Listens to the whole application, because the focus can go from the recorder to a widget
  // anywhere in it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget*) { focusMoved(); });
  preset_->setLabel(container.read(keyboardShortcutsProvider).activePreset().name);
  // Has to come last: rebuild uses the header buttons, the count and the body, and arrangeCards
  // places macros_.
  rebuild();
}

// Its rows are deleted after this body, and a row that held the focus moves it: the page must
// not hear that as itself.
Za4ShortcutsPage::~Za4ShortcutsPage() { disconnect(qApp, &QApplication::focusChanged, this, nullptr); }

QString Za4ShortcutsPage::countText() const { return count_->text(); }

QStringList Za4ShortcutsPage::groupCards() const {
  QStringList out;
  for (Za4ShortcutGroup group : cardGroups_) out << za4ShortcutGroupLabel(group);
  return out;
}

QStringList Za4ShortcutsPage::recordingLines() const { return recordingLines_; }

QStringList Za4ShortcutsPage::recordingButtons() const {
  QStringList out;
  for (const auto& [label, button] : recordingButtons_) out << label;
  return out;
}

// A label that is not on offer does nothing. The return right after the run matters, because the
// run may clear the list this loop is walking.
void Za4ShortcutsPage::pressRecordingButton(const QString& label) {
  for (const auto& [name, run] : recordingButtons_)
    if (name == label) {
      const std::function<void()> keep = run;  // the run rebuilds the row and its buttons
      keep();
      return;
    }
}

void Za4ShortcutsPage::toast(const QString& text) { showShellMessage(container_, text); }

// Serves both the field's own edits and calls from elsewhere. The text is stored before it is put
// into the field, so if the field reports it back, the test for equal text ends the round.
void Za4ShortcutsPage::setSearch(const QString& text) {
  if (searchText_ == text) return;
  searchText_ = text;
  if (search_->text() != text) search_->setText(text);
  rebuild();
}

// Works like setSearch: the new group is stored before the control is told, so a report of the
// same group stops at the first test.
void Za4ShortcutsPage::setGroupFilter(std::optional<Za4ShortcutGroup> group) {
  if (groupFilter_ == group) return;
  groupFilter_ = group;
  filter_->setSelected(group ? QVariant(int(*group)) : QVariant());
  rebuild();
}

// Reads recording_ and outcome_ but does not change them, so a rebuild set off by a provider in
// the middle of a recording brings back the same recording row with its lines and buttons.
void Za4ShortcutsPage::rebuild() {
  // The shared pointer keeps this service alive to the end of the call, even if the provider
  // should exchange it meanwhile.
  const std::shared_ptr<const ShortcutsService> shortcuts = container_.read(shortcutsServiceProvider);
  // Keys that could not be read are not listed as the defaults they would show.
  const QList<ProblemWords> problems = storedRowProblems(container_.read(storedReadProblemsProvider),
                                                 {kShortcutPresetsKey, kShortcutOverridesKey},
                                                 settingsWorkspaceIdOf(container_));
  // When stored keys could not be read the command list is left empty, so no row is made and no
  // recording can be started from one.
  const std::vector<CommandDefinition> commands =
      problems.isEmpty() ? container_.read(moduleRegistryProvider)->commands() : std::vector<CommandDefinition>{};
  // Nothing that would save over them is offered meanwhile.
  preset_->setEnabled(problems.isEmpty());
  restore_->setEnabled(problems.isEmpty());
  // Nor are the defaults exported or counted as the operator's.
  export_->setEnabled(problems.isEmpty());
  count_->setVisible(problems.isEmpty());

  // The map is ordered by the group's number, so the cards keep a fixed order whatever order the
  // commands come in. Within a card the rows follow the registry, and a group without a match gets
  // no card.
  QMap<int, QList<QWidget*>> rowsByGroup;
  // buildRow and buildRecordingRow append to the chips, buttons and lines, so these must be
  // emptied before the loop or they would still name widgets of the old cards.
  listed_.clear();
  chips_.clear();
  recordingButtons_.clear();
  recordingLines_.clear();
  // Remembered to see later whether the old box held the focus. recorder_ is cleared because the
  // recorded command may now be filtered out, and then no new box is made.
  QPointer<QWidget> oldRecorder = recorder_;
  recorder_ = nullptr;
  recordingRow_ = nullptr;
  for (const CommandDefinition& command : commands) {
    const Za4ShortcutGroup group = za4ShortcutGroupOf(command);
    if (groupFilter_ && *groupFilter_ != group) continue;
    const CommandShortcutState state = shortcuts->commandState(command.id);
    if (!za4ShortcutMatches(state, platform_, searchText_)) continue;
    listed_ << command.id;
    rowsByGroup[int(group)] << (recording_ == command.id ? buildRecordingRow(state) : buildRow(state));
  }
  // Counts what passed both the group filter and the search, not all commands. Zero takes the
  // plural, "0 shortcuts".
  count_->setText(listed_.size() == 1 ? QStringLiteral("1 shortcut") : QString::number(listed_.size()) + QStringLiteral(" shortcuts"));

  const QList<QWidget*> old = cards_;
  QWidget* oldEmpty = empty_;
  cards_.clear();
  cardGroups_.clear();
  empty_ = nullptr;
  for (auto it = rowsByGroup.begin(); it != rowsByGroup.end(); ++it) {
    const auto group = Za4ShortcutGroup(it.key());
    auto* card = new Za4SettingsSection(za4ShortcutGroupLabel(group), it.value());
    card->setObjectName(QStringLiteral("za4-panel-card-") + za4ShortcutGroupLabel(group));
    // Ignoring the width hint leaves column widths to the layout's stretch factors, so a card with
    // long contents does not push its neighbour aside.
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cards_ << card;
    cardGroups_ << group;
  }
  // Tested before the empty list, since unreadable keys also leave no cards and "No shortcuts
  // match" would then give the wrong reason.
  if (!problems.isEmpty()) {
    auto* unreadable = storedReadProblemCard(QStringLiteral("your keyboard shortcuts"), problems);
    empty_ = unreadable;
  } else if (cards_.isEmpty()) {
    auto* empty = new Za4EmptyState(Za4EmptyState::Variant::hero, TivroIcons::search, QStringLiteral("No shortcuts match"),
                                    QStringLiteral("Try a command name or a key such as Ctrl+L."));
    empty->setObjectName(QStringLiteral("za4-shortcut-empty"));
    empty->setMinimumHeight(240);
    empty_ = empty;
  }
  arrangeCards();
  // The new recorder takes the focus before the old one goes, so focus never leaves the row.
  if (recorder_ && isVisible()) {
    recorder_->setFocus(Qt::OtherFocusReason);
  } else if (oldRecorder && oldRecorder->hasFocus()) {
    // Kept on the page: passed on to the next row, the focus would scroll the list to it.
    setFocus(Qt::OtherFocusReason);
  }
  // Later, since a row's own tap may have led here; out of the page at once, so nothing finds it.
  for (QWidget* card : old) {
    card->hide();
    card->setParent(nullptr);
    card->deleteLater();
  }
  if (oldEmpty) {
    oldEmpty->hide();
    oldEmpty->setParent(nullptr);
    oldEmpty->deleteLater();
  }
}

void Za4ShortcutsPage::arrangeCards() {
  // With a page width of 1148 this is 1100: macros go beside, and the groups get (1100 − 24) × 2 /
  // 3 = 717, which is one column. At 1152 it is 1104, the groups get 720 and split in two. Below
  // 1100 the groups have the full width, so 720 is enough there too.
  const int width = std::max(0, this->width() - 2 * kPageGap);
  macrosBeside_ = width >= kBesideFrom;
  const int groupsWidth = macrosBeside_ ? (width - kPageGap) * 2 / 3 : width;
  twoColumns_ = groupsWidth >= kTwoColumnsFrom && cards_.size() > 1;

  // A widget can have only one layout, so the old one must go before the next is set. Deleting a
  // layout leaves its widgets alone, and the cards and macros are simply added again.
  delete body_->layout();
  QBoxLayout* outer = macrosBeside_ ? static_cast<QBoxLayout*>(new QHBoxLayout(body_)) : new QVBoxLayout(body_);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(kPageGap);
  auto* groups = new QHBoxLayout;
  groups->setSpacing(kPageGap);
  auto* left = new QVBoxLayout;
  left->setSpacing(kPageGap);
  groups->addLayout(left, 1);
  // In one column right is the same layout as left, so the loop below needs no separate case. The
  // stretch at the end checks for this so as not to be added twice.
  QVBoxLayout* right = left;
  if (twoColumns_) {
    right = new QVBoxLayout;
    right->setSpacing(kPageGap);
    groups->addLayout(right, 1);
  }
  if (empty_) left->addWidget(empty_);
  for (qsizetype i = 0; i < cards_.size(); ++i) {
    // In two columns the first card (live, when listed) stands alone on the left.
    (twoColumns_ && i > 0 ? right : left)->addWidget(cards_[i]);
  }
  left->addStretch(1);
  if (right != left) right->addStretch(1);
  // The stretch of 2 to 1 has to agree with the two thirds used for groupsWidth, or the columns
  // would be chosen for a width the groups do not get.
  outer->addLayout(groups, 2);
  // Beside the groups the macros keep their own height at the top. Below them they fill the row.
  outer->addWidget(macros_, 1, macrosBeside_ ? Qt::AlignTop : Qt::Alignment());
  // Shown at once and not left to the layout, which would do it later through the event loop.
  // rebuild gives the recorder the focus right after this call, and a widget that is not visible
  // yet cannot take it.
  for (QWidget* card : cards_) card->show();
  if (empty_) empty_->show();
  macros_->show();
}

void Za4ShortcutsPage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  scroll_->setGeometry(rect());
  za4StyleScrollArea(scroll_, themeForLayout());
  // Must use the same sums as arrangeCards. If they drift apart, the comparison below would
  // rearrange the cards on each resize or miss a change.
  const int width = std::max(0, this->width() - 2 * kPageGap);
  const bool beside = width >= kBesideFrom;
  const int groupsWidth = beside ? (width - kPageGap) * 2 / 3 : width;
  const bool two = groupsWidth >= kTwoColumnsFrom && cards_.size() > 1;
  // The layout is made again only when a limit is crossed. Within the same arrangement the
  // existing one just stretches.
  if (beside != macrosBeside_ || two != twoColumns_) arrangeCards();
}

QWidget* Za4ShortcutsPage::buildRow(const CommandShortcutState& state) {
  // Copied because the tap and menu callbacks live as long as the row, while the state belongs to
  // the caller.
  const QString id = state.definition.id;
  auto* row = new ShortcutCommandRow([this, id](QPoint at) { (void)openRowMenu(id, at); });
  row->setObjectName(QStringLiteral("za4-shortcut-row-") + state.definition.title);
  row->setOnTap([this, id] { startRecording(id); });
  za4SetAccessibleRole(row, QAccessible::Button);
  row->setAccessibleName(rowSpokenLabel(state, platform_));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(12, 0, 12, 0);
  line->setSpacing(8);
  auto* title = new Za4TextView(state.definition.title, Za4Type::body, &Za4Colors::text);
  // The title gives way when room is short and takes what is left over otherwise. Its size hint
  // still reports the full text, and fitChip relies on that.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  line->addWidget(title, 1);
  auto* end = new QHBoxLayout;
  end->setSpacing(6);
  if (const std::optional<LiveKeyRule> rule = state.definition.liveKeyRule) {
    // The chip names only the first key. Further ones appear just as caps.
    const std::optional<QString> key =
        state.bindings.isEmpty() ? std::nullopt : std::optional(state.bindings.first().keystroke.displayLabel(platform_));
    auto* chip = new Za4HoldChip(za4HoldChipLabel(*rule, key), za4HoldChipSpoken(*rule, key));
    row->fitChip(title, end, chip, za4HoldChipLabel(*rule, key), za4HoldChipLabel(*rule, std::nullopt));
    chip->setDestructive(id == u"presentation.clearAll");
    // A rebuild can happen while the key is down, and the new chip then starts out as held instead
    // of waiting for the next change of the guard.
    chip->setHolding(container_.read(liveKeyGuardProvider).holding(id));
    // Registered so that the guard's listener can find the chip by its command.
    chips_.push_back({id, chip});
    end->addWidget(chip);
  }
  if (state.isCustomized) {
    auto* edited = new Za4TextView(QStringLiteral("Edited"), Za4Type::label, &Za4Colors::text3);
    edited->setObjectName(QStringLiteral("za4-shortcut-edited"));
    end->addWidget(edited);
  }
  if (state.bindings.isEmpty()) {
    end->addWidget(new Za4TextView(QStringLiteral("Not set"), Za4Type::label, &Za4Colors::text3));
  } else {
    for (qsizetype i = 0; i < state.bindings.size(); ++i) {
      // Comes on top of the layout's spacing, so that two chords stand further apart than the caps
      // within one.
      if (i > 0) end->addSpacing(6);
      end->addWidget(shortcutCaps(za4KeycapParts(state.bindings[i].keystroke, platform_)));
    }
  }
  line->addLayout(end);
  return row;
}

QWidget* Za4ShortcutsPage::buildRecordingRow(const CommandShortcutState& state) {
  const Za4Theme t = themeForLayout();
  auto* recorder = new ShortcutKeyRecorder(this);
  // Any outcome adds lines under the top one, and with them the second surface and the bottom
  // margin. A fresh recording has none and is as high as an ordinary row.
  const bool withLines = outcome_.blocked || outcome_.conflict || outcome_.warning;
  auto* area = new ShortcutRecordingRow(recorder, withLines);
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, withLines ? 10 : 0);
  column->setSpacing(6);

  auto* top = new QWidget;
  top->setFixedHeight(area->topHeight());
  auto* line = new QHBoxLayout(top);
  line->setContentsMargins(12, 0, 8, 0);
  line->setSpacing(8);
  auto* title = new Za4TextView(state.definition.title, Za4Type::body, &Za4Colors::text);
  title->setWeight(500);
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  line->addWidget(title, 1);
  line->addWidget(new Za4TextView(state.bindings.size() >= 2 ? QStringLiteral("Adds a key · Esc to cancel")
                                                              : QStringLiteral("Esc to cancel"),
                                  Za4Type::label, &Za4Colors::text3));
  line->addWidget(recorder);
  column->addWidget(top);

  // Each line is added twice: as a widget, and as plain words for recordingLines(). The side
  // margins match those of the title above.
  const auto addLine = [&](QWidget* note, const QString& words) {
    note->setContentsMargins(12, 0, 12, 0);
    column->addWidget(note);
    recordingLines_ << words;
  };
  // A blocked key comes with no buttons. The recorder stays ready for another key or Esc.
  if (outcome_.blocked)
    addLine(shortcutNoteLine(TivroIcons::warning, &Za4Colors::danger, {}, &Za4Colors::danger, *outcome_.blocked,
                             &Za4Colors::danger, t),
            *outcome_.blocked);
  if (outcome_.conflict) {
    const QString detail = za4ConflictDetail(*outcome_.conflict, platform_);
    addLine(shortcutNoteLine(TivroIcons::warning, &Za4Colors::warning, QStringLiteral("Conflict"), &Za4Colors::warning, detail,
                             &Za4Colors::text, t),
            QStringLiteral("Conflict") + detail);
  }
  // record sets at most one outcome, so this is either the warning that belongs to the conflict or
  // the one that stands alone. A conflict without a warning of its own gives no line here.
  const std::optional<QString> warning =
      outcome_.conflict ? outcome_.conflict->warning : outcome_.warning ? std::optional(outcome_.warning->message) : std::nullopt;
  if (warning)
    addLine(shortcutNoteLine(TivroIcons::warning, &Za4Colors::warning, {}, &Za4Colors::text, *warning, &Za4Colors::text, t),
            *warning);

  if (outcome_.conflict || outcome_.warning) {
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->setSpacing(8);
    // The widget gets a copy of the action before the original is moved into recordingButtons_, so
    // a tap and pressRecordingButton do the same.
    const auto button = [&](const QString& label, Za4ButtonKind kind, std::function<void()> onTap) {
      auto* b = new Za4Button(label, kind, Za4ControlSize::small);
      b->setOnTap(onTap);
      buttons->addWidget(b);
      recordingButtons_.push_back({label, std::move(onTap)});
    };
    if (outcome_.conflict && outcome_.conflict->keepBothOverrides) {
      // The overrides are copied into the action because save ends the recording first, and that
      // empties outcome_ before anything is written.
      const KeyboardShortcutOverrides both = *outcome_.conflict->keepBothOverrides;
      button(QStringLiteral("Keep both"), Za4ButtonKind::gray, [this, both] { save(both); });
    }
    if (outcome_.conflict) {
      const KeyboardShortcutOverrides replace = outcome_.conflict->replaceOverrides;
      button(QStringLiteral("Replace"), Za4ButtonKind::gray, [this, replace] { save(replace); });
    }
    if (outcome_.warning) {
      const KeyboardShortcutOverrides anyway = outcome_.warning->overrides;
      button(QStringLiteral("Use anyway"), Za4ButtonKind::gray, [this, anyway] { save(anyway); });
    }
    button(QStringLiteral("Cancel"), Za4ButtonKind::plain, [this] { stopRecording(); });
    buttons->addStretch(1);
    column->addLayout(buttons);
  }
  // Set at the end for others to use: rebuild gives recorder_ the focus, and focusMoved compares
  // with recordingRow_.
  recorder_ = recorder;
  recordingRow_ = area;
  return area;
}

void Za4ShortcutsPage::startRecording(const QString& commandId) {
  recording_ = commandId;
  // Messages left from another command or an earlier key must not appear under the new row.
  outcome_ = {};
  rebuild();
  // Sets the focus once more after the current event, because the click or the closing menu that
  // led here may still move it. By then another recording may have begun or this one ended, hence
  // the tests.
  QTimer::singleShot(0, this, [self = QPointer<Za4ShortcutsPage>(this), commandId] {
    if (self && self->isVisible() && self->recording_ == commandId && self->recorder_)
      self->recorder_->setFocus(Qt::OtherFocusReason);
  });
}

void Za4ShortcutsPage::stopRecording() {
  // Makes the call harmless when nothing is recorded. save and the menus rely on this and call it
  // without asking, and no needless rebuild follows.
  if (!recording_) return;
  recording_.reset();
  outcome_ = {};
  rebuild();
}

void Za4ShortcutsPage::focusMoved() {
  if (!recording_ || !recordingRow_) return;
  // Focus that leaves the row for good ends recording; coming straight back (a rebuilt row, a
  // click on one of its buttons) keeps it.
  QTimer::singleShot(0, this, [self = QPointer<Za4ShortcutsPage>(this), id = *recording_] {
    // Checked again after the wait: if the recording has passed to another command, this older
    // focus change must not end it.
    if (!self || !self->isVisible() || self->recording_ != id || !self->recordingRow_) return;
    QWidget* focus = QApplication::focusWidget();
    // No focus at all also counts as having left, so the recording ends when the application
    // itself loses the focus.
    if (focus && (focus == self->recordingRow_ || self->recordingRow_->isAncestorOf(focus))) return;
    self->stopRecording();
  });
}

// A key event that gives neither a cancel nor a keystroke is passed over and the recording goes
// on.
void Za4ShortcutsPage::recorderKey(QKeyEvent& event) {
  if (!recording_) return;
  const Za4RecordedKey key = za4RecordedKey(event);
  // This replaces the recorder that sent the key, but its card is deleted only later, so it still
  // exists when control returns to its event().
  if (key.cancel) stopRecording();
  else if (key.keystroke) record(*recording_, *key.keystroke);
}

void Za4ShortcutsPage::record(const QString& commandId, const ShortcutKeystroke& keystroke) {
  const KeyboardShortcutsState keys = container_.read(keyboardShortcutsProvider);
  const std::vector<CommandDefinition> commands = container_.read(moduleRegistryProvider)->commands();
  // Works out the result from the active preset's defaults and overrides and saves nothing. A key
  // without objections goes straight on to save; the other results wait in outcome_ for the user.
  const Za4RecordOutcome outcome =
      za4RecordShortcut(keys.activePresetDefaults, commandId, commands, keystroke, keys.activePresetOverrides, platform_);
  if (const auto* saved = std::get_if<Za4RecordSaved>(&outcome)) {
    save(saved->overrides);
    return;
  }
  // Emptied first, so the lines of the previous key go away. The result holds one alternative, so
  // at most one field is set again.
  outcome_ = {};
  if (const auto* blocked = std::get_if<Za4RecordBlocked>(&outcome)) outcome_.blocked = blocked->message;
  if (const auto* conflict = std::get_if<Za4RecordConflict>(&outcome)) outcome_.conflict = *conflict;
  if (const auto* warning = std::get_if<Za4RecordWarning>(&outcome)) outcome_.warning = *warning;
  rebuild();
}

// Takes the overrides by value, because stopRecording clears the buttons and the outcome the
// caller may have read them from. The row closes at once and does not wait for the write.
void Za4ShortcutsPage::save(KeyboardShortcutOverrides overrides) {
  stopRecording();
  // The lambda captures nothing and gets all it needs as parameters, which are kept in the
  // coroutine's frame. Captures would live in the temporary lambda, which is gone by the time the
  // coroutine resumes. The other coroutines here are built the same way.
  [](QPointer<Za4ShortcutsPage> page, ProviderContainer* container, KeyboardShortcutOverrides next) -> QCoro::Task<> {
    try {
      QCoro::Task<> saving = shortcutsOf(*container).replaceOverrides(std::move(next));
      co_await std::move(saving);
    } catch (...) {
      const QString words = shortcutFailureWords(std::current_exception());
      // The page may have been closed during the save. The write is not tied to it, only the
      // message is.
      if (page) page->toast(QStringLiteral("Couldn’t save the shortcut: ") + words);
    }
  }(QPointer<Za4ShortcutsPage>(this), &container_, std::move(overrides));
}

QCoro::Task<> Za4ShortcutsPage::openRowMenu(const QString& commandId, QPoint globalPosition) {
  if (recording_) return []() -> QCoro::Task<> { co_return; }();  // no menu while a key is being recorded
  // A snapshot for the whole menu: the entries are numbered from its bindings, and the choice is
  // applied to the same bindings later.
  const CommandShortcutState state = container_.read(shortcutsServiceProvider)->commandState(commandId);
  using Action = TivroContextMenuAction<QString>;
  Za4MacroMenuEntries entries{
      Action{.value = QStringLiteral("record"), .label = QStringLiteral("Record shortcut")},
      Action{.value = QStringLiteral("reset"), .label = QStringLiteral("Reset to default"), .enabled = state.isCustomized},
  };
  if (!state.bindings.isEmpty()) entries.push_back(TivroContextMenuDivider{});
  // The value carries the position, so the second key becomes "remove:1".
  for (qsizetype i = 0; i < state.bindings.size(); ++i)
    entries.push_back(Action{.value = QStringLiteral("remove:") + QString::number(i),
                             .label = QStringLiteral("Remove ") + state.bindings[i].keystroke.displayLabel(platform_)});
  return [](QPointer<Za4ShortcutsPage> page, ProviderContainer* container, CommandShortcutState shown, QPoint at,
     Za4MacroMenuEntries menu) -> QCoro::Task<> {
    std::shared_ptr<Za4MacroPageDialogs> dialogs = container->read(za4MacroPageDialogsProvider);
    QCoro::Task<std::optional<QString>> choosing = dialogs->menu(page, at, std::move(menu));
    const std::optional<QString> choice = co_await std::move(choosing);
    // Ends quietly when the menu was dismissed or the page went away while it was open.
    if (!page || !choice) co_return;
    const QString id = shown.definition.id;
    const ShortcutPlatform platform = page->platform_;
    try {
      if (*choice == u"record") {
        page->startRecording(id);
      } else if (*choice == u"reset") {
        QCoro::Task<> resetting = shortcutsOf(*container).resetCommand(id, platform);
        co_await std::move(resetting);
      } else if (choice->startsWith(u"remove:")) {
        // Starts from the list the menu was built from, so the number still means the key the user
        // saw. The remaining keys are written as a whole, and removing the last one stores an
        // empty list.
        QList<ShortcutBinding> kept = shown.bindings;
        const qsizetype index = choice->mid(7).toLongLong();
        if (index >= 0 && index < kept.size()) kept.removeAt(index);
        QCoro::Task<> setting = shortcutsOf(*container).setBindings(id, platform, kept);
        co_await std::move(setting);
      }
    } catch (...) {
      const QString words = shortcutFailureWords(std::current_exception());
      if (page) page->toast(QStringLiteral("Couldn’t change the shortcut: ") + words);
    }
  }(QPointer<Za4ShortcutsPage>(this), &container_, state, globalPosition, std::move(entries));
}

QCoro::Task<> Za4ShortcutsPage::openPresetMenu() {
  const KeyboardShortcutsState keys = container_.read(keyboardShortcutsProvider);
  const ShortcutPreset active = keys.activePreset();
  using Action = TivroContextMenuAction<QString>;
  Za4MacroMenuEntries entries;
  // The prefix keeps preset ids apart from the fixed entries, so a preset whose id is "rename" is
  // still taken as a preset.
  for (const ShortcutPreset& preset : keys.presets())
    entries.push_back(Action{.value = QStringLiteral("preset:") + preset.id, .label = preset.name, .checked = preset.id == active.id});
  entries.push_back(TivroContextMenuDivider{});
  entries.push_back(Action{.value = QStringLiteral("duplicate"), .label = QStringLiteral("Duplicate…")});
  // Shipped presets can be chosen and duplicated, but not renamed or deleted.
  entries.push_back(Action{.value = QStringLiteral("rename"), .label = QStringLiteral("Rename…"), .enabled = !active.isShipped});
  entries.push_back(Action{.value = QStringLiteral("delete"),
                           .label = QStringLiteral("Delete…"),
                           .enabled = !active.isShipped,
                           .tone = TivroContextMenuActionTone::danger});
  entries.push_back(TivroContextMenuDivider{});
  entries.push_back(Action{.value = QStringLiteral("import"), .label = QStringLiteral("Import…")});
  // The lower left corner of the button, so the menu opens right under it.
  const QPoint at = preset_->mapToGlobal(QPoint(0, preset_->height()));
  return [](QPointer<Za4ShortcutsPage> page, ProviderContainer* container, ShortcutPreset shown, QPoint where,
     Za4MacroMenuEntries menu) -> QCoro::Task<> {
    std::shared_ptr<Za4MacroPageDialogs> dialogs = container->read(za4MacroPageDialogsProvider);
    QCoro::Task<std::optional<QString>> choosing = dialogs->menu(page, where, std::move(menu));
    const std::optional<QString> choice = co_await std::move(choosing);
    if (!page || !choice || !page->isVisible()) co_return;
    // A pending conflict or warning holds overrides worked out for the preset as it was. Saving
    // them after a switch would put them into another preset.
    page->stopRecording();
    try {
      if (choice->startsWith(u"preset:")) {
        // Cuts off "preset:", which is 7 characters long, and leaves the id.
        QCoro::Task<> switching = shortcutsOf(*container).switchActivePreset(choice->mid(7));
        co_await std::move(switching);
      } else if (*choice == u"duplicate") {
        QCoro::Task<std::optional<QString>> asking =
            dialogs->promptName(page, {.title = QStringLiteral("Duplicate ") + inQuotes(shown.name),
                                       .message = kPresetMessage,
                                       .confirmLabel = QStringLiteral("Duplicate"),
                                       .initialText = shown.name + QStringLiteral(" copy"),
                                       .hintText = QStringLiteral("Preset name")});
        const std::optional<QString> name = co_await std::move(asking);
        // Each wait can outlast the page, so it is tested again after this second dialog. A
        // cancelled prompt ends here too, and nothing is changed.
        if (!page || !name) co_return;
        QCoro::Task<QString> copying = shortcutsOf(*container).duplicateActivePreset(*name);
        co_await std::move(copying);
      } else if (*choice == u"rename") {
        QCoro::Task<std::optional<QString>> asking = dialogs->promptName(page, {.title = QStringLiteral("Rename preset"),
                                                                                 .message = kPresetMessage,
                                                                                 .confirmLabel = QStringLiteral("Rename"),
                                                                                 .initialText = shown.name,
                                                                                 .hintText = QStringLiteral("Preset name")});
        const std::optional<QString> name = co_await std::move(asking);
        if (!page || !name) co_return;
        // Goes by the id from when the menu opened, so the preset named in the menu is the one
        // renamed. Deleting does the same.
        QCoro::Task<> renaming = shortcutsOf(*container).renameUserPreset(shown.id, *name);
        co_await std::move(renaming);
      } else if (*choice == u"delete") {
        QCoro::Task<bool> asking = dialogs->confirm(page, QStringLiteral("Delete ") + inQuotes(shown.name) + u'?',
                                                    QStringLiteral("Tivro Default becomes the active preset."),
                                                    QStringLiteral("Delete"), true, TivroIcons::textBox);
        const bool confirmed = co_await std::move(asking);
        if (!page || !confirmed) co_return;
        QCoro::Task<> deleting = shortcutsOf(*container).deleteUserPreset(shown.id);
        co_await std::move(deleting);
      } else if (*choice == u"import") {
        // importPreset catches its own failures and shows them as failed imports, so they do not
        // reach the handler below.
        QCoro::Task<> importing = page->importPreset();
        co_await std::move(importing);
      }
    } catch (...) {
      const QString words = shortcutFailureWords(std::current_exception());
      if (page) page->toast(QStringLiteral("Couldn’t change the preset: ") + words);
    }
  }(QPointer<Za4ShortcutsPage>(this), &container_, active, at, std::move(entries));
}

QCoro::Task<> Za4ShortcutsPage::restoreDefaults() {
  // Read before the dialog opens, because the question names the preset whose changes would be
  // lost.
  const QString name = container_.read(keyboardShortcutsProvider).activePreset().name;
  return [](QPointer<Za4ShortcutsPage> page, ProviderContainer* container, QString active) -> QCoro::Task<> {
    std::shared_ptr<Za4MacroPageDialogs> dialogs = container->read(za4MacroPageDialogsProvider);
    QCoro::Task<bool> asking = dialogs->confirm(
        page, QStringLiteral("Restore default shortcuts?"),
        QStringLiteral("Every change in ") + inQuotes(active) + QStringLiteral(" goes back to its default keys."),
        QStringLiteral("Restore"), true, TivroIcons::textBox);
    const bool confirmed = co_await std::move(asking);
    if (!page || !confirmed) co_return;
    // Only after the confirmation, so that saying no leaves the page as it was. An outcome still
    // on screen would hold overrides from before the reset.
    page->stopRecording();
    try {
      QCoro::Task<> restoring = shortcutsOf(*container).resetActivePresetToDefaults();
      co_await std::move(restoring);
    } catch (...) {
      const QString words = shortcutFailureWords(std::current_exception());
      if (page) page->toast(QStringLiteral("Couldn’t restore the defaults: ") + words);
    }
  }(QPointer<Za4ShortcutsPage>(this), &container_, name);
}

QCoro::Task<> Za4ShortcutsPage::exportPreset() {
  const QString name = container_.read(keyboardShortcutsProvider).activePreset().name;
  return [](QPointer<Za4ShortcutsPage> page, ProviderContainer* container, QString active) -> QCoro::Task<> {
    std::shared_ptr<Za4MacroPageDialogs> dialogs = container->read(za4MacroPageDialogsProvider);
    QCoro::Task<std::optional<QString>> choosing =
        dialogs->pickExportFile(page, QStringLiteral("Export shortcuts"), za4MacroExportFileName(active));
    const std::optional<QString> path = co_await std::move(choosing);
    if (!page || !path) co_return;
    try {
      const QByteArray bytes = shortcutsOf(*container).exportPresetJson().toUtf8();
      // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
      // export leaves an earlier file of that name as it was.
      QSaveFile file(*path);
      // The steps run in order and the first failure stops them. A short write counts as one, and
      // the file's own error text becomes the message.
      if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
      page->toast(QStringLiteral("Exported ") + inQuotes(active) + u'.');
    } catch (...) {
      // No test of the page is needed here or in the success toast, since nothing is awaited after
      // the check above.
      page->toast(QStringLiteral("Export failed: ") + shortcutFailureWords(std::current_exception()));
    }
  }(QPointer<Za4ShortcutsPage>(this), &container_, name);
}

QCoro::Task<> Za4ShortcutsPage::importPreset() {
  return [](QPointer<Za4ShortcutsPage> page, ProviderContainer* container) -> QCoro::Task<> {
    std::shared_ptr<Za4MacroPageDialogs> dialogs = container->read(za4MacroPageDialogsProvider);
    try {
      QCoro::Task<std::optional<QString>> choosing = dialogs->pickImportFile(page, QStringLiteral("Import shortcuts"));
      const std::optional<QString> path = co_await std::move(choosing);
      if (!page || !path) co_return;
      // The file is read inside the try block, so an exception from reading it ends in the same
      // toast as one from the import.
      QCoro::Task<ShortcutPresetImportResult> importing = shortcutsOf(*container).importPresetJson(za4ReadMacroImportFile(*path));
      const ShortcutPresetImportResult result = co_await std::move(importing);
      if (!page) co_return;
      // The result brings only an id, so the name is looked up in the presets as they are after
      // the import. If the id is not found, the toast says "preset".
      QString name = QStringLiteral("preset");
      for (const ShortcutPreset& preset : container->read(keyboardShortcutsProvider).presets())
        if (preset.id == result.presetId) name = preset.name;
      page->toast(QStringLiteral("Imported ") + inQuotes(name) + u'.');
    } catch (...) {
      const QString words = shortcutFailureWords(std::current_exception());
      if (page) page->toast(QStringLiteral("Import failed: ") + words);
    }
  }(QPointer<Za4ShortcutsPage>(this), &container_);
}

}  // namespace tivro

#include "moc_za4_shortcuts_page.cpp"
