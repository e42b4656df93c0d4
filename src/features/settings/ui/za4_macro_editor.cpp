/*
 * Shows one macro for editing and turns changes to it into altered copies, which are validated and
 * then saved through the macro controller. The editor does not change its own macro_ when it
 * saves: new state arrives through setInputs, which rebuilds the content, or only refreshes the
 * header and notes while a trigger is being recorded. The header, recorder and step rows hold a
 * plain pointer to the editor and call back into it. Questions to the user run as detached
 * coroutines that hold a QPointer to the editor and test it again once the answer is there.
 */
#include "features/settings/ui/za4_macro_editor.h"

#include "features/settings/ui/za4_key_recorder_box.h"

#include "features/commands/macro_controller.h"
#include "features/settings/ui/setup_slot.h"
#include "features/settings/ui/za4_macro_dialogs.h"
#include "platform/log/log.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_keycaps.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace tivro {

namespace {

constexpr double kCompactBelow = 460;


// The Ignored policy lets the layout make the text narrower than it would like, so a long name or
// detail cannot force the whole row wider.
Za4TextView* oneLine(const QString& text, const Za4TextStyle& style, Za4Token color) {
  auto* view = new Za4TextView(text, style, color);
  view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return view;
}

}  // namespace

// The trigger: its key caps or "Not set", pressed to record; while recording, the box that
// takes the keys.
class Za4MacroTriggerRecorder : public Za4Pressable {
 public:
  explicit Za4MacroTriggerRecorder(Za4MacroEditor* editor) : Za4Pressable(editor), editor_(editor) {
    setObjectName(QStringLiteral("za4-macro-trigger"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap([editor] { editor->startRecording(); });
  }

  // The recorder only mirrors the editor's state. It does not switch recording on or off itself
  // but asks the editor, which comes back here through the header's sync.
  void setShown(const std::optional<ShortcutBinding>& trigger, bool recording) {
    trigger_ = trigger;
    recording_ = recording;
    const QString label = trigger ? trigger->keystroke.displayLabel(trigger->platform) : QStringLiteral("not set");
    setAccessibleName(QStringLiteral("Shortcut, ") + label + QStringLiteral(". Press to record."));
    // The size hint depends on both values, so the layout has to ask for it again, not just
    // repaint.
    updateGeometry();
    update();
  }
  QStringList caps() const { return trigger_ ? za4KeycapParts(trigger_->keystroke, trigger_->platform) : QStringList(); }

  // The size policy is fixed, so this is the size the recorder really gets. It must agree with
  // what paintEvent draws in each of the three states: recording, not set, and key caps.
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    if (recording_) return {static_cast<int>(t.px(112)), static_cast<int>(t.px(28))};
    if (!trigger_) {
      const QFontMetricsF m(t.font(Za4Type::label));
      return {static_cast<int>(m.horizontalAdvance(QStringLiteral("Not set")) + t.px(16)), static_cast<int>(t.px(28))};
    }
    // Unscaled, caps of 20 and 30 px give 8 + 22 + 32 + 6 = 68 px, each cap bringing a gap of 2.
    double w = t.px(8);
    for (const QString& cap : caps()) w += Za4Keycap{.label = cap}.sizeFor(t).width() + t.px(2);
    return {static_cast<int>(w + t.px(6)), static_cast<int>(t.px(28))};
  }

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
    // While recording every key is ours, as in a text field.
    if (query == Qt::ImEnabled) return recording_;
    return Za4Pressable::inputMethodQuery(query);
  }

 protected:
  // Recording looks at the event before the base class does. Otherwise Tab would move the focus
  // and other keys could act as a press of this control.
  bool event(QEvent* e) override {
    if (recording_ && za4TakeRecordingKey(this, e, [this](QKeyEvent& key) { editor_->recordKey(key); })) return true;
    return Za4Pressable::event(e);
  }

  void focusOutEvent(QFocusEvent* e) override {
    Za4Pressable::focusOutEvent(e);
    if (!recording_) return;
    // A click elsewhere or another window ends recording, unless the focus comes straight back.
    QTimer::singleShot(0, this, [this] {
      if (recording_ && !hasFocus()) editor_->stopRecording();
    });
  }

  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (recording_) {
      // The border is 2 px wide and centred on the box's edge, so the box is inset by 1 px: 1 +
      // 110 + 1 fills the 112 px that sizeHint asks for.
      const QRectF box(t.px(1), (height() - t.px(24)) / 2 + t.px(1), t.px(110), t.px(22));
      za4PaintPressKeysBox(p, box, t, TivroIcons::radioOn, t.color(&Za4Colors::danger));
      return;
    }
    const Za4PressState s = pressState();
    if (s.hovered || s.pressed || s.focusVisible) {
      QPainterPath tint;
      tint.addRoundedRect(QRectF(rect()), t.px(6), t.px(6));
      p.fillPath(tint, t.color(&Za4Colors::fill));
    }
    if (!trigger_) {
      p.setFont(t.font(Za4Type::label));
      p.setPen(t.color(&Za4Colors::text2));
      p.drawText(QRectF(rect()), Qt::AlignCenter, QStringLiteral("Not set"));
      return;
    }
    // Uses the same 2 px gap after each cap as sizeHint; a change to one needs the same change in
    // the other.
    double x = t.px(4);
    for (const QString& label : caps()) {
      const Za4Keycap cap{.label = label};
      const QSizeF size = cap.sizeFor(t);
      cap.paint(p, QPointF(x, (height() - size.height()) / 2), t, t.color(&Za4Colors::text));
      x += size.width() + t.px(2);
    }
  }

 private:
  Za4MacroEditor* editor_;
  std::optional<ShortcutBinding> trigger_;
  bool recording_ = false;
};

// The card's first row: name, trigger and the macro's actions, compact below 460 px.
class Za4MacroEditorHeader : public Za4Widget {
 public:
  explicit Za4MacroEditorHeader(Za4MacroEditor* editor) : Za4Widget(editor), editor_(editor) {
    setObjectName(QStringLiteral("za4-macro-editor-header"));
    setFixedHeight(40);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    name_ = oneLine(QString(), Za4Type::bodyStrong, &Za4Colors::text);
    triggerLabel_ = new Za4TextView(QStringLiteral("Trigger"), Za4Type::label, &Za4Colors::text2);
    recorder_ = new Za4MacroTriggerRecorder(editor);
    rename_ = new Za4Button(QStringLiteral("Rename"), Za4ButtonKind::gray, Za4ControlSize::small);
    rename_->setIcon(TivroIcons::edit);
    rename_->setObjectName(QStringLiteral("za4-macro-rename"));
    run_ = new Za4Button(QStringLiteral("Run"), Za4ButtonKind::gray, Za4ControlSize::small);
    run_->setIcon(TivroIcons::play);
    run_->setObjectName(QStringLiteral("za4-macro-run"));
    stop_ = new Za4Button(QStringLiteral("Stop"), Za4ButtonKind::gray, Za4ControlSize::small);
    stop_->setIcon(TivroIcons::stop);
    stop_->setObjectName(QStringLiteral("za4-macro-stop"));
    // Rename, Run and Stop each exist twice, as a labelled button and as an icon. All are made
    // once, and place() shows at most one of each pair, so resizing creates nothing.
    renameIcon_ = new Za4IconButton(TivroIcons::edit, QStringLiteral("Rename"), Za4ControlSize::small);
    runIcon_ = new Za4IconButton(TivroIcons::play, QStringLiteral("Run"), Za4ControlSize::small);
    stopIcon_ = new Za4IconButton(TivroIcons::stop, QStringLiteral("Stop"), Za4ControlSize::small);
    // The label is empty for now because it names the macro; sync fills it in.
    more_ = new Za4IconButton(TivroIcons::more, QString(), Za4ControlSize::small);
    more_->setObjectName(QStringLiteral("za4-macro-menu"));
    // The name alone has a stretch factor, so it takes the free width and is also the part that
    // gives way.
    row->addWidget(name_, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{triggerLabel_, recorder_, rename_, renameIcon_, run_, runIcon_, stop_,
                                                      stopIcon_, more_})
      row->addWidget(w, 0, Qt::AlignVCenter);
    rename_->setOnTap([editor] { editor->rename(); });
    renameIcon_->setOnTap([editor] { editor->rename(); });
    // Opens the menu at the lower left corner of the button, in screen coordinates.
    more_->setOnTap([this] { editor_->openMacroMenu(more_->mapToGlobal(QPoint(0, more_->height()))); });
  }

  // Brings everything the header shows up to date in one go. The run and stop handlers are set
  // again each time because they arrive with the call, and place() comes last because it reads
  // running_ and recording_.
  void sync(const MacroDefinition& macro, bool running, bool recording, const Za4MacroEditorActions& actions) {
    name_->setText(macro.name);
    more_->setLabel(QStringLiteral("More actions for ") + macro.name);
    recorder_->setShown(macro.trigger, recording);
    run_->setOnTap(actions.run);
    runIcon_->setOnTap(actions.run);
    stop_->setOnTap(actions.stop);
    stopIcon_->setOnTap(actions.stop);
    running_ = running;
    recording_ = recording;
    place();
  }
  Za4MacroTriggerRecorder* recorder() const { return recorder_; }
  // The limit goes through the theme's px before it is compared, so it follows the same scale as
  // the controls it makes room for.
  bool isCompact() const { return width() < themeForLayout().px(kCompactBelow); }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    Za4Widget::resizeEvent(e);
    place();
  }

 private:
  // Decides what is visible from the width and the two flags. While recording, only the name, the
  // recorder and the menu button remain. Otherwise, with a limit of 460 px and a running macro,
  // 500 px shows the "Trigger" label with the Rename and Stop buttons, while 400 px drops the
  // label and shows the two icons.
  void place() {
    const bool compact = isCompact();
    triggerLabel_->setVisible(!recording_ && !compact);
    const bool actions = !recording_;
    rename_->setVisible(actions && !compact);
    renameIcon_->setVisible(actions && compact);
    run_->setVisible(actions && !compact && !running_);
    runIcon_->setVisible(actions && compact && !running_);
    stop_->setVisible(actions && !compact && running_);
    stopIcon_->setVisible(actions && compact && running_);
  }

  Za4MacroEditor* editor_;
  Za4TextView* name_;
  Za4TextView* triggerLabel_;
  Za4MacroTriggerRecorder* recorder_;
  Za4Button *rename_, *run_, *stop_;
  Za4IconButton *renameIcon_, *runIcon_, *stopIcon_, *more_;
  bool running_ = false;
  bool recording_ = false;
};

namespace {

// The grip of a step row: dragging it drops the row where the pointer is let go.
class MacroStepHandle : public Za4Widget {
 public:
  // The index is the row's position when it was built. A rebuild makes new handles, so it is not
  // updated in place.
  MacroStepHandle(Za4MacroEditor* editor, qsizetype index) : editor_(editor), index_(index) {
    setObjectName(QStringLiteral("za4-macro-step-handle"));
    setCursor(Qt::OpenHandCursor);
    setFixedSize(16, 24);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Za4Theme t = theme();
    za4PaintGlyph(p, QRectF(0, 4, 16, 16), TivroIcons::dragHandle, t.color(&Za4Colors::text3));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!dragging_) return;
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    // Qt keeps sending mouse events to the widget that got the press, so the release arrives here
    // wherever the pointer is. Nothing moves during the drag; the drop position alone decides.
    const qsizetype to = editor_->stepIndexAt(e->globalPosition().toPoint());
    // Dropping a step on its own row, or a result of -1, changes nothing and so starts no save.
    if (to >= 0 && to != index_) editor_->moveStep(index_, to);
  }

 private:
  Za4MacroEditor* editor_;
  qsizetype index_;
  bool dragging_ = false;
};

// The step's icon on a small rounded tile.
class MacroStepTile : public Za4Widget {
 public:
  explicit MacroStepTile(TivroGlyph glyph) : glyph_(glyph) { setFixedSize(24, 24); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Za4Theme t = theme();
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(tile, t.color(&Za4Colors::fill));
    za4PaintGlyph(p, QRectF(5, 5, 14, 14), glyph_, t.color(&Za4Colors::text2));
  }

 private:
  TivroGlyph glyph_;
};

// One step as a row of fixed height. stepIndexAt relies on the rows being equally tall, so a row
// that grows with its content would break dropping.
class MacroStepRow : public QWidget {
 public:
  MacroStepRow(Za4MacroEditor* editor, qsizetype index, const MacroStep& step, const Za4CommandMap& commands)
      : editor_(editor), index_(index) {
    // What the user sees, and the object names, count from 1, while index_ and the calls to the
    // editor count from 0: index 0 is za4-macro-step-1.
    const QString number = QString::number(index + 1);
    const QString label = za4StepLabel(step, commands);
    setObjectName(QStringLiteral("za4-macro-step-") + number);
    setFixedHeight(40);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new MacroStepHandle(editor, index));
    auto* numberView = new Za4TextView(number, Za4Type::mono, &Za4Colors::text2);
    numberView->setFixedWidth(14);
    row->addWidget(numberView);
    row->addWidget(new MacroStepTile(za4StepIcon(step, commands)));
    auto* labelView = oneLine(label, Za4Type::body, &Za4Colors::text);
    labelView->setWeight(500);
    // Label and detail share the free width 2 to 3, since neither insists on its natural width: of
    // 500 px the label gets 200 and the detail 300.
    row->addWidget(labelView, 2);
    row->addWidget(oneLine(za4StepDetail(step, commands), Za4Type::label, &Za4Colors::text2), 3);
    auto* menu = new Za4IconButton(TivroIcons::more, QStringLiteral("More actions for step ") + number + QStringLiteral(", ") + label,
                                   Za4ControlSize::small);
    menu->setObjectName(QStringLiteral("za4-macro-step-menu-") + number);
    menu->setOnTap([editor, index, menu] { editor->openStepMenu(index, menu->mapToGlobal(QPoint(0, menu->height()))); });
    row->addWidget(menu);
  }
  qsizetype index() const { return index_; }

 protected:
  // A right click on the row opens the same menu as its button, but at the pointer.
  void contextMenuEvent(QContextMenuEvent* e) override { editor_->openStepMenu(index_, e->globalPos()); }

 private:
  Za4MacroEditor* editor_;
  qsizetype index_;
};

class MacroNoteLine : public QWidget {
 public:
  explicit MacroNoteLine(const Za4MacroNote& note) {
    setObjectName(QStringLiteral("za4-macro-note"));
    setAccessibleName(note.text);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    // Any tone other than info and warning is shown as danger. A warning colours only its icon;
    // its text stays as quiet as that of an info note.
    const Za4Token iconColor = note.tone == Za4NoteTone::info      ? &Za4Colors::info
                               : note.tone == Za4NoteTone::warning ? &Za4Colors::warning
                                                                   : &Za4Colors::danger;
    auto* icon = new Za4GlyphView(note.tone == Za4NoteTone::info ? TivroIcons::info : TivroIcons::warning, 16, iconColor);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new Za4TextView(note.text, Za4Type::label, note.tone == Za4NoteTone::danger ? &Za4Colors::danger : &Za4Colors::text2);
    text->setWrap(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Wrapped text gets taller as the row gets narrower, and a layout asks for that height only
    // when the policy says the height depends on the width.
    policy.setHeightForWidth(true);
    text->setSizePolicy(policy);
    row->addWidget(text, 1);
  }
};

}  // namespace

// The command map is built from the member commands_, because the parameter has been moved from by
// then. That needs commands_ to be declared before commandMap_ in the class.
Za4MacroEditor::Za4MacroEditor(ProviderContainer& container, MacroDefinition macro, std::vector<CommandDefinition> commands,
                               ShortcutPlatform platform, bool running, Za4MacroEditorActions actions, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      macro_(std::move(macro)),
      commands_(std::move(commands)),
      commandMap_(commandsById(commands_)),
      platform_(platform),
      running_(running),
      actions_(std::move(actions)) {
  setObjectName(QStringLiteral("za4-macro-editor"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  rebuild();
}

Za4MacroEditor::~Za4MacroEditor() = default;

// Looked up afresh on each call and meant for immediate use. Code that outlives the call takes a
// shared pointer through shared_from_this instead.
MacroController* Za4MacroEditor::controller() const { return &container_.read(macroControllerProvider.controller()); }

// The way saved changes come back in. A problem that is being shown is kept, since only problem_'s
// own callers clear it.
void Za4MacroEditor::setInputs(MacroDefinition macro, bool running) {
  macro_ = std::move(macro);
  running_ = running;
  // While recording the recorder keeps its place and its focus.
  if (!recording_) {
    rebuild();
    return;
  }
  syncHeader();
  rebuildNotes();
}

// Throws the content away and builds it anew from macro_, which spares the rows any updating in
// place: their indexes and labels are fixed when they are made.
void Za4MacroEditor::rebuild() {
  // Deleted later and not at once, because a rebuild can be set off by a handler of a widget
  // inside the old content, which must still exist when that handler returns.
  if (content_) content_->deleteLater();
  content_ = new QWidget(this);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(20);

  header_ = new Za4MacroEditorHeader(this);
  stepsColumn_ = new QWidget;
  stepsColumn_->setObjectName(QStringLiteral("za4-macro-steps"));
  auto* steps = new QVBoxLayout(stepsColumn_);
  steps->setContentsMargins(0, 0, 0, 0);
  steps->setSpacing(0);
  for (qsizetype i = 0; i < macro_.steps.size(); ++i) steps->addWidget(new MacroStepRow(this, i, macro_.steps.at(i), commandMap_));

  auto* addRow = new QWidget;
  addRow->setFixedHeight(36);
  auto* addLine = new QHBoxLayout(addRow);
  addLine->setContentsMargins(0, 0, 0, 0);
  auto* add = new Za4Button(QStringLiteral("Add step"), Za4ButtonKind::plain, Za4ControlSize::small);
  add->setIcon(TivroIcons::plus);
  add->setObjectName(QStringLiteral("za4-macro-add-step"));
  add->setOnTap([this] { addStep(); });
  addLine->addWidget(add);
  addLine->addStretch(1);

  notes_ = new SetupSlot;
  auto* card = new Za4SettingsSection(macro_.name + QStringLiteral(" · steps run in order"),
                                      {header_, stepsColumn_, addRow, notes_});
  column->addWidget(card);

  // The switch holds the id of the macro it was built for, so it still acts on that one if macro_
  // is replaced.
  const QString id = macro_.id;
  auto* enabled = new Za4ToggleRow(QStringLiteral("Enabled"), QStringLiteral("Off macros don’t run."), macro_.enabled,
                                   [this, id](bool on) {
                                     std::shared_ptr<MacroController> c = controller()->shared_from_this();
                                     // Switching on and off goes straight to the controller and
                                     // not through apply, so the editor runs no draft validation
                                     // for it.
                                     QCoro::Task<> change = c->setMacroEnabled(id, on);
                                     // Nobody awaits this task, so a failure has to be caught
                                     // inside it; it is logged and not shown among the notes.
                                     [](QCoro::Task<> task) -> QCoro::Task<> {
                                       try {
                                         co_await std::move(task);
                                       } catch (...) {
                                         logError(u"macros.enableFailed", std::current_exception());
                                       }
                                     }(std::move(change));
                                   });
  enabled->setObjectName(QStringLiteral("za4-macro-enabled"));
  // The copy is made from macro_ at the time of the tap, so edits that came in after the switch
  // was built are kept.
  auto* ask = new Za4ToggleRow(QStringLiteral("Ask before running"), QStringLiteral("Asks before the macro runs."),
                               macro_.requireConfirmation,
                               [this](bool on) { apply(macro_.copyWith({.requireConfirmation = on})); });
  ask->setObjectName(QStringLiteral("za4-macro-ask"));
  column->addWidget(new Za4SettingsSection(QStringLiteral("Options"), {enabled, ask}));
  column_->addWidget(content_);
  // Both fill in the header and the notes slot made above, so they have to come after them.
  syncHeader();
  rebuildNotes();
}

void Za4MacroEditor::syncHeader() {
  if (header_) header_->sync(macro_, running_, recording_, actions_);
}

// Collects the notes in the order they are shown: the recording hint, the last problem, then what
// validation says about the macro as it stands. The validation runs anew on each call.
std::vector<Za4MacroNote> Za4MacroEditor::shownNotes() const {
  std::vector<Za4MacroNote> notes;
  if (recording_) notes.push_back({Za4NoteTone::info, QStringLiteral("Press the new shortcut. Esc cancels.")});
  if (problem_) notes.push_back({Za4NoteTone::danger, *problem_});
  const MacroValidationResult validation = controller()->validateDraft(macro_, macro_.id);
  for (Za4MacroNote& note : za4MacroNotes(commandMap_, macro_, platform_, validation)) notes.push_back(std::move(note));
  return notes;
}

void Za4MacroEditor::rebuildNotes() {
  if (!notes_) return;
  const std::vector<Za4MacroNote> notes = shownNotes();
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(4);
  for (const Za4MacroNote& note : notes) column->addWidget(new MacroNoteLine(note));
  notes_->setContent(box);
  // An empty box would still leave its 4 px margins above and below, so the slot is hidden when
  // there is nothing to say.
  notes_->setVisible(!notes.empty());
}

// Passing no value clears the message. Either way the notes are rebuilt, and callers rely on that
// instead of doing it themselves.
void Za4MacroEditor::setProblem(std::optional<QString> problem) {
  problem_ = std::move(problem);
  rebuildNotes();
}

// Puts the whole editor into recording: the header trades its actions for the key box, and any
// earlier problem is cleared so that it is not taken for one with the new keys.
void Za4MacroEditor::startRecording() {
  recording_ = true;
  problem_.reset();
  syncHeader();
  rebuildNotes();
  emit recordingChanged();
  // Only the focused widget gets keys, so the recorder must have the focus. It is asked for one
  // turn of the event loop later, when recording may already be over, hence the second look at the
  // state.
  QTimer::singleShot(0, this, [self = QPointer<Za4MacroEditor>(this)] {
    if (self && self->recording_ && self->header_) self->header_->recorder()->setFocus(Qt::OtherFocusReason);
  });
}

void Za4MacroEditor::stopRecording() {
  // Escape and the loss of focus can both end the same recording; the later call then does nothing
  // and signals nothing.
  if (!recording_) return;
  recording_ = false;
  problem_.reset();
  syncHeader();
  rebuildNotes();
  emit recordingChanged();
}

// Gets the key events the recorder takes while recording. Holding Ctrl and then pressing K gives
// nothing for Ctrl alone and a chord for K, provided the keystroke is supported.
void Za4MacroEditor::recordKey(const QKeyEvent& event) {
  if (!recording_) return;
  const Za4RecordedKey key = za4RecordedKey(event);
  if (key.cancel) {
    stopRecording();
    return;
  }
  if (!key.keystroke) return;
  const ShortcutKeystroke keystroke = *key.keystroke;
  // Recording replaces only the keys: an existing trigger keeps its scope and context id, and a
  // first one is global without a context.
  const ShortcutBinding trigger{.platform = platform_,
                                .keystroke = keystroke,
                                .scope = macro_.trigger ? macro_.trigger->scope : ShortcutScope::global,
                                .contextId = macro_.trigger ? macro_.trigger->contextId : std::nullopt};
  const MacroDefinition changed = macro_.copyWith({.trigger = trigger});
  const MacroValidationResult validation = controller()->validateDraft(changed, macro_.id);
  // A chord that cannot be used is explained in the notes and recording stays on, so the user can
  // try another at once.
  if (std::optional<QString> problem = za4TriggerProblem(keystroke, trigger.platform, validation)) {
    setProblem(problem);
    return;
  }
  // Recording ends before the save starts, because setInputs rebuilds only when it is off. The
  // notes are not rebuilt here, as apply does that through setProblem whichever way it goes.
  recording_ = false;
  problem_.reset();
  syncHeader();
  emit recordingChanged();
  apply(changed);
}

// Changes to the trigger, the name, the steps and the ask switch all end here. The draft is
// validated first, and one with errors is not sent to the controller; macro_ stays as it was in
// both cases.
void Za4MacroEditor::apply(MacroDefinition changed) {
  MacroController* c = controller();
  const MacroValidationResult validation = c->validateDraft(changed, macro_.id);
  if (validation.hasErrors()) {
    // The trigger's own wording is preferred, since it can speak of the keys. When it finds no
    // problem with them, the first validation error is shown instead.
    if (changed.trigger)
      setProblem(za4TriggerProblem(changed.trigger->keystroke, changed.trigger->platform, validation)
                     .value_or(validation.firstErrorMessage()));
    else
      setProblem(validation.firstErrorMessage());
    return;
  }
  setProblem(std::nullopt);
  // The coroutine takes everything as parameters and captures nothing. A captured value would live
  // in the lambda object, which is gone after this statement, while parameters are kept in the
  // coroutine's frame until it ends. The other detached coroutines below follow the same rule.
  [](QPointer<Za4MacroEditor> editor, std::shared_ptr<MacroController> controller, MacroDefinition macro,
     QString editingId) -> QCoro::Task<> {
    try {
      QCoro::Task<> saving = controller->saveMacro(macro, editingId);
      co_await std::move(saving);
    } catch (...) {
      const QString words = za4MacroFailureWords(std::current_exception());
      // The editor may have been closed while the save was running, and then there is no place
      // left to show the words.
      if (editor) editor->setProblem(QStringLiteral("Couldn’t save: ") + words);
    }
  }(QPointer<Za4MacroEditor>(this), c->shared_from_this(), std::move(changed), macro_.id);
}

void Za4MacroEditor::setSteps(QList<MacroStep> steps) { apply(macro_.copyWith({.steps = std::move(steps)})); }

void Za4MacroEditor::moveStep(qsizetype from, qsizetype to) { setSteps(za4Reorder(macro_.steps, from, to)); }

// Turns a screen position into a row by its height alone; the horizontal position does not matter.
// With three rows in 120 px each is 40 px, so y = 95 gives row 2. Above or below the list the
// nearest end is taken: y = 500 gives 12, cut to 2.
qsizetype Za4MacroEditor::stepIndexAt(const QPoint& globalPosition) const {
  if (!stepsColumn_ || macro_.steps.isEmpty()) return -1;
  const QPoint local = stepsColumn_->mapFromGlobal(globalPosition);
  const qsizetype count = macro_.steps.size();
  // At least 1, because a column that has not been laid out yet may have no height, and the next
  // line divides by this.
  const int rowHeight = std::max(1, stepsColumn_->height() / int(count));
  return std::clamp<qsizetype>(local.y() / rowHeight, 0, count - 1);
}

void Za4MacroEditor::addStep() {
  [](QPointer<Za4MacroEditor> editor, std::shared_ptr<Za4MacroPageDialogs> dialogs) -> QCoro::Task<> {
    // QCoro tasks start running at once, so the editor is certainly still there for this line.
    // After the co_await it has to be tested.
    QCoro::Task<std::optional<MacroStep>> picking = dialogs->pickStep(editor, editor->commands_, QStringLiteral("Add step"));
    const std::optional<MacroStep> step = co_await std::move(picking);
    if (!editor || !step) co_return;
    // The steps are read only now, so a change that came in while the picker was open is kept and
    // the new step goes after it.
    QList<MacroStep> steps = editor->macro_.steps;
    steps << *step;
    editor->setSteps(std::move(steps));
  }(QPointer<Za4MacroEditor>(this), container_.read(za4MacroPageDialogsProvider));
}

void Za4MacroEditor::changeStep(qsizetype index) {
  [](QPointer<Za4MacroEditor> editor, std::shared_ptr<Za4MacroPageDialogs> dialogs, qsizetype i) -> QCoro::Task<> {
    QCoro::Task<std::optional<MacroStep>> picking = dialogs->pickStep(editor, editor->commands_, QStringLiteral("Change step"));
    const std::optional<MacroStep> chosen = co_await std::move(picking);
    // The list may have become shorter while the picker was open, so the index is tested against
    // the present one.
    if (!editor || !chosen || i >= editor->macro_.steps.size()) co_return;
    QList<MacroStep> steps = editor->macro_.steps;
    const MacroCommandStep* now = steps.at(i).command();
    const MacroCommandStep* picked = chosen->command();
    // The same command keeps the step as it is, arguments included.
    if (!(now && picked && now->commandId == picked->commandId)) steps[i] = *chosen;
    // Runs even when the same command was picked, so the unchanged list is validated and saved
    // once more.
    editor->setSteps(std::move(steps));
  }(QPointer<Za4MacroEditor>(this), container_.read(za4MacroPageDialogsProvider), index);
}

void Za4MacroEditor::changeWait(qsizetype index) {
  // Gives null for an index past the end and for a step that is not a wait, and no prompt opens
  // then.
  const MacroDelayStep* delay = index < macro_.steps.size() ? macro_.steps.at(index).delay() : nullptr;
  if (!delay) return;
  // The prompt starts with the present wait in the form za4FormatWait gives it, and the answer is
  // read back by za4ParseWait; the two have to understand each other.
  Za4NamePromptParams params{.title = QStringLiteral("Change wait"),
                             .message = QStringLiteral("Seconds, for example 0.5"),
                             .confirmLabel = QStringLiteral("Change"),
                             .initialText = za4FormatWait(delay->delayMs),
                             .hintText = QStringLiteral("Seconds")};
  [](QPointer<Za4MacroEditor> editor, std::shared_ptr<Za4MacroPageDialogs> dialogs, Za4NamePromptParams asked,
     qsizetype i) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> asking = dialogs->promptName(editor, asked);
    const std::optional<QString> text = co_await std::move(asking);
    if (!editor || !text || i >= editor->macro_.steps.size()) co_return;
    const std::optional<qint64> ms = za4ParseWait(*text);
    // The prompt has closed by now, so text that cannot be read is reported in the notes and the
    // wait keeps its old length.
    if (!ms) {
      editor->setProblem(QStringLiteral("Enter a wait such as 0.5 or 2 s."));
      co_return;
    }
    QList<MacroStep> steps = editor->macro_.steps;
    // In place: GCC 12 takes a temporary step assigned here for uninitialised.
    steps[i].value.emplace<MacroDelayStep>(MacroDelayStep{*ms});
    editor->setSteps(std::move(steps));
  }(QPointer<Za4MacroEditor>(this), container_.read(za4MacroPageDialogsProvider), params, index);
}

void Za4MacroEditor::rename() {
  Za4NamePromptParams params{.title = QStringLiteral("Rename macro"),
                             .message = QStringLiteral("Shown in the macro list."),
                             .confirmLabel = QStringLiteral("Rename"),
                             .initialText = macro_.name};
  [](QPointer<Za4MacroEditor> editor, std::shared_ptr<Za4MacroPageDialogs> dialogs, Za4NamePromptParams asked) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> asking = dialogs->promptName(editor, asked);
    const std::optional<QString> name = co_await std::move(asking);
    if (!editor || !name) co_return;
    // Applied to the macro as it is after the prompt, so only the name differs from its present
    // state.
    editor->apply(editor->macro_.copyWith({.name = *name}));
  }(QPointer<Za4MacroEditor>(this), container_.read(za4MacroPageDialogsProvider), params);
}

// The value strings tie each entry to a branch in the coroutine below. An entry without its branch
// would close the menu and do nothing.
void Za4MacroEditor::openMacroMenu(QPoint globalPosition) {
  using Action = TivroContextMenuAction<QString>;
  Za4MacroMenuEntries entries{
      Action{.value = QStringLiteral("run"), .label = QStringLiteral("Run")},
      Action{.value = QStringLiteral("rename"), .label = QStringLiteral("Rename…")},
      Action{.value = QStringLiteral("duplicate"), .label = QStringLiteral("Duplicate")},
      Action{.value = QStringLiteral("export"), .label = QStringLiteral("Export…")},
      TivroContextMenuDivider{},
      Action{.value = QStringLiteral("clearTrigger"), .label = QStringLiteral("Remove shortcut"), .enabled = bool(macro_.trigger)},
      Action{.value = QStringLiteral("delete"), .label = QStringLiteral("Delete…"), .tone = TivroContextMenuActionTone::danger},
  };
  [](QPointer<Za4MacroEditor> editor, std::shared_ptr<Za4MacroPageDialogs> dialogs, QPoint at,
     Za4MacroMenuEntries menu) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> choosing = dialogs->menu(editor, at, std::move(menu));
    const std::optional<QString> choice = co_await std::move(choosing);
    if (!editor || !choice) co_return;
    const Za4MacroEditorActions& a = editor->actions_;
    // Actions that the owner left unset are passed over. Removing the shortcut needs a flag of its
    // own, because a change that merely names no trigger keeps the old one.
    if (*choice == u"run" && a.run) a.run();
    else if (*choice == u"rename") editor->rename();
    else if (*choice == u"duplicate" && a.duplicate) a.duplicate();
    else if (*choice == u"export" && a.exportMacro) a.exportMacro();
    else if (*choice == u"clearTrigger") editor->apply(editor->macro_.copyWith({.clearTrigger = true}));
    else if (*choice == u"delete" && a.remove) a.remove();
  }(QPointer<Za4MacroEditor>(this), container_.read(za4MacroPageDialogsProvider), globalPosition, std::move(entries));
}

// Offers what can be done to one step. For a macro with a single step both moves and Remove are
// greyed out; for the first of three only Move up is.
void Za4MacroEditor::openStepMenu(qsizetype index, QPoint globalPosition) {
  using Action = TivroContextMenuAction<QString>;
  const qsizetype count = macro_.steps.size();
  if (index < 0 || index >= count) return;
  Za4MacroMenuEntries entries{
      Action{.value = QStringLiteral("up"), .label = QStringLiteral("Move up"), .enabled = index > 0},
      Action{.value = QStringLiteral("down"), .label = QStringLiteral("Move down"), .enabled = index < count - 1},
      TivroContextMenuDivider{},
  };
  // Only a wait gets this entry, while "Change step…" is there for waits and commands alike.
  if (macro_.steps.at(index).delay()) entries.push_back(Action{.value = QStringLiteral("wait"), .label = QStringLiteral("Change wait…")});
  entries.push_back(Action{.value = QStringLiteral("change"), .label = QStringLiteral("Change step…")});
  entries.push_back(Action{.value = QStringLiteral("dup"), .label = QStringLiteral("Duplicate step")});
  entries.push_back(TivroContextMenuDivider{});
  entries.push_back(Action{.value = QStringLiteral("remove"),
                           .label = QStringLiteral("Remove"),
                           .enabled = count > 1,
                           .tone = TivroContextMenuActionTone::danger});
  [](QPointer<Za4MacroEditor> editor, std::shared_ptr<Za4MacroPageDialogs> dialogs, QPoint at, Za4MacroMenuEntries menu,
     qsizetype i) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> choosing = dialogs->menu(editor, at, std::move(menu));
    const std::optional<QString> choice = co_await std::move(choosing);
    // A step may have gone while the menu was open. An index past the end is dropped, so that
    // nothing below reads outside the list.
    if (!editor || !choice || i >= editor->macro_.steps.size()) co_return;
    QList<MacroStep> steps = editor->macro_.steps;
    // The limits are tested again, because the greyed entries reflect the number of steps when the
    // menu was opened, not the number now.
    if (*choice == u"up" && i > 0) editor->setSteps(za4Reorder(steps, i, i - 1));
    else if (*choice == u"down" && i < steps.size() - 1) editor->setSteps(za4Reorder(steps, i, i + 1));
    else if (*choice == u"wait") editor->changeWait(i);
    else if (*choice == u"change") editor->changeStep(i);
    else if (*choice == u"dup") {
      // The copy goes right behind its original: duplicating B in A, B, C gives A, B, B, C.
      steps.insert(i + 1, steps.at(i));
      editor->setSteps(std::move(steps));
    } else if (*choice == u"remove" && steps.size() > 1) {
      // Reached only with two or more steps, so this menu cannot leave a macro without any.
      steps.removeAt(i);
      editor->setSteps(std::move(steps));
    }
  }(QPointer<Za4MacroEditor>(this), container_.read(za4MacroPageDialogsProvider), globalPosition, std::move(entries), index);
}

}  // namespace tivro

#include "moc_za4_macro_editor.cpp"
