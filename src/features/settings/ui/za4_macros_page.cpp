/*
 * Shows the stored macros as a list with an editor for one of them, and runs the tasks started
 * from the header, the rows and the editor. Everything visible is redrawn by rebuild() from the
 * macro controller's state; the page itself keeps only which macro is selected. The tasks are
 * coroutines that ask through the page dialogs, call the controller, then show a message or select
 * a macro. The page may be destroyed while one of them waits, so they hold it in a QPointer and
 * look at it again after a wait before using it.
 */
#include "features/settings/ui/za4_macros_page.h"
#include "state/settings/settings_keys.h"

#include "features/account/state/current_workspace_scope.h"
#include "features/commands/commands_providers.h"
#include "features/commands/macro_controller.h"
#include "features/settings/ui/setup_read_guard.h"
#include "features/settings/ui/setup_slot.h"
#include "features/settings/ui/za4_macro_dialogs.h"
#include "features/settings/ui/za4_macro_editor.h"
#include "platform/log/log.h"
#include "state/messages/shell_messages.h"
#include "state/settings/stored_read_problems.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_keycaps.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <stdexcept>

namespace tivro {

namespace {
// The rows the macros are read from.
const QStringList kMacroRows{kMacroStoreKey, kMacroRunHistoryKey, kMacroTemplatePacksKey, kMacroRemoteIndexKey};

QString quoted(const QString& name) { return u'“' + name + u'”'; }

// Returns a plain reference, good for use within one call. Code that waits in between takes
// shared_from_this() from it, so the controller outlives the wait.
MacroController& macrosOf(ProviderContainer& container) { return container.read(macroControllerProvider.controller()); }

// "Needs modifier": an outlined pill in the warning colour.
class MacroModifierChip : public Za4Widget {
 public:
  MacroModifierChip() {
    setObjectName(QStringLiteral("za4-macro-needs-modifier"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    const QFontMetricsF m(t.font(Za4Type::labelStrong));
    // The text is centred in paintEvent, so the extra 16 px come out as 8 px on each side of it.
    return {static_cast<int>(m.horizontalAdvance(kText) + t.px(16)), static_cast<int>(t.px(20))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor warning = t.color(&Za4Colors::warning);
    p.setPen(QPen(warning, t.px(1)));
    // Half of a 1 px stroke falls outside its path. The inset of 0.5 keeps the outline inside the
    // widget instead of letting the edge cut it.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height makes the short ends full half circles.
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setFont(t.font(Za4Type::labelStrong));
    p.drawText(QRectF(rect()), Qt::AlignCenter, kText);
  }

 private:
  // Measured in sizeHint and drawn in paintEvent; one shared text keeps the two in step.
  inline static const QString kText = QStringLiteral("Needs modifier");
};

// The key caps of a trigger, 2 px apart.
class MacroTriggerCaps : public Za4Widget {
 public:
  explicit MacroTriggerCaps(QStringList caps) : caps_(std::move(caps)) {
    setObjectName(QStringLiteral("za4-macro-row-keys"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    double w = 0;
    double h = 0;
    for (const QString& cap : caps_) {
      const QSizeF s = Za4Keycap{.label = cap}.sizeFor(t);
      // A gap is counted after the last cap too: with px(2) at 2, caps 20 and 30 wide give 54, not
      // 52.
      w += s.width() + t.px(2);
      h = std::max(h, s.height());
    }
    // Rounded up, since a cap's size may be fractional and cutting it down would clip the last
    // one.
    return {static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    double x = 0;
    for (const QString& label : caps_) {
      const Za4Keycap cap{.label = label};
      cap.paint(p, QPointF(x, 0), t, t.color(&Za4Colors::text));
      // The same step as in sizeHint. Change both together, or the caps no longer fit the fixed
      // size.
      x += cap.sizeFor(t).width() + t.px(2);
    }
  }

 private:
  QStringList caps_;
};

// One macro of the list; a right click opens its menu.
class MacroListRow : public Za4SelectableRow {
 public:
  // onMenu is called without a check on a right click, so it must hold a function.
  MacroListRow(QWidget* child, std::function<void(QPoint)> onMenu) : Za4SelectableRow(child, 48), onMenu_(std::move(onMenu)) {}

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override { onMenu_(e->globalPos()); }

 private:
  std::function<void(QPoint)> onMenu_;
};

// Builds the inside of one row from the macro as it is now; nothing here follows later changes,
// rebuild() makes new rows instead. The widget is returned without a parent, so the caller has to
// place it in one.
QWidget* macroRowContent(const MacroDefinition& macro, bool selected, const Za4CommandMap& commands) {
  auto* content = new QWidget;
  auto* line = new QHBoxLayout(content);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  line->addWidget(new Za4GlyphView(kZa4MacroIcon, 16, selected ? &Za4Colors::accent : &Za4Colors::text2));
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  auto* name = new Za4TextView(macro.enabled ? macro.name : macro.name + QStringLiteral(" · Off"), Za4Type::body,
                               macro.enabled ? &Za4Colors::text : &Za4Colors::text3);
  // With an ignored width a long name or summary does not widen the row. The text column takes
  // what the icon, the chip and the key caps leave, through its stretch of 1.
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* summary = new Za4TextView(za4MacroSummary(macro, commands), Za4Type::label, &Za4Colors::text2);
  summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  text->addWidget(name);
  text->addWidget(summary);
  line->addLayout(text, 1);
  if (za4MacroNeedsModifier(macro, commands)) line->addWidget(new MacroModifierChip);
  if (macro.trigger) line->addWidget(new MacroTriggerCaps(za4KeycapParts(macro.trigger->keystroke, macro.trigger->platform)));
  return content;
}

}  // namespace

QString za4MacroExportFileName(const QString& name) {
  QString clean;
  for (const QChar ch : name) {
    // Dropped, not replaced: "a/b" becomes "ab".
    if (ch == u'/' || ch == u'\\' || ch.category() == QChar::Other_Control) continue;
    clean += ch;
  }
  while (clean.startsWith(u'.')) clean.remove(0, 1);
  clean = clean.trimmed();
  // Reached by an empty name and by one made only of dots, separators or blanks, such as "...",
  // which would otherwise give a bare ".json".
  if (clean.isEmpty()) clean = QStringLiteral("Macro");
  return clean + QStringLiteral(".json");
}

// Each refusal is thrown as a runtime_error with a full sentence; import() catches it and puts the
// words in its message.
QString za4ReadMacroImportFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("The file could not be opened: " + file.errorString()).toStdString());
  if (file.size() > kMacroImportMaxBytes) throw std::runtime_error("The file is larger than 16 MB.");
  // Asks for one byte more than allowed. The size above may be out of date or unknown for some
  // kinds of file, and the extra byte shows that there was too much without reading the rest.
  const QByteArray bytes = file.read(kMacroImportMaxBytes + 1);
  if (bytes.size() > kMacroImportMaxBytes) throw std::runtime_error("The file is larger than 16 MB.");
  QStringDecoder decoder(QStringDecoder::Utf8);
  // The conversion to QString is what runs the decoder, so hasError() has an answer only after
  // this line.
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) throw std::runtime_error("The file is not UTF-8 text.");
  return text;
}

// commandMap_ is built from commands_ and its values are plain pointers. Members are initialised
// in the order the class declares them, so commands_ has to stay declared before the map, and must
// not be changed once the map exists. The commands and the platform are read once here; rebuild()
// does not read them again.
Za4MacrosPage::Za4MacrosPage(ProviderContainer& container, QWidget* parent, bool embedded)
    : Za4Widget(parent),
      container_(container),
      commands_(container.read(moduleRegistryProvider)->commands()),
      commandMap_(commandsById(commands_)),
      platform_(container.read(shortcutPlatformProvider)) {
  setObjectName(QStringLiteral("za4-macros-page"));
  header_ = new QWidget;
  header_->setObjectName(QStringLiteral("za4-macros-header"));
  auto* line = new QHBoxLayout(header_);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  count_ = new Za4TextView(QString(), Za4Type::bodyStrong, &Za4Colors::text);
  count_->setObjectName(QStringLiteral("za4-macros-count"));
  import_ = new Za4Button(QStringLiteral("Import…"), Za4ButtonKind::plain, Za4ControlSize::medium);
  import_->setObjectName(QStringLiteral("za4-macros-import"));
  import_->setOnTap([this] { import(); });
  // No tap is set here; rebuild() sets or clears it with the number of macros.
  exportAll_ = new Za4Button(QStringLiteral("Export all"), Za4ButtonKind::gray, Za4ControlSize::medium);
  exportAll_->setObjectName(QStringLiteral("za4-macros-export-all"));
  exportAll_->setIcon(TivroIcons::document);
  new_ = new Za4Button(QStringLiteral("New macro"), Za4ButtonKind::gray, Za4ControlSize::medium);
  new_->setObjectName(QStringLiteral("za4-macros-new"));
  new_->setIcon(TivroIcons::plus);
  new_->setOnTap([this] { newMacro(new_); });
  line->addWidget(count_, 1);
  line->addWidget(import_);
  line->addWidget(exportAll_);
  line->addWidget(new_);

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(20);
  list_ = new SetupSlot;
  // A fixed place for the editor, apart from the list. The list's content is replaced on each full
  // rebuild while the editor can stay where it is.
  editorHolder_ = new QWidget;
  auto* holder = new QVBoxLayout(editorHolder_);
  holder->setContentsMargins(0, 0, 0, 0);
  column->addWidget(list_);
  column->addWidget(editorHolder_);

  if (embedded) {
    page_ = new QWidget(this);
    auto* stack = new QVBoxLayout(page_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(header_);
    stack->addWidget(body);
  } else {
    page_ = new Za4SettingsPage({header_, body}, 720, this);
  }
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(page_);
  // The first fill is made by hand; the listener below takes care of later changes.
  rebuild();
  // Only the store, the active run and the load state are watched, the parts of the macro state
  // that rebuild() reads. The subscription is kept in a member because its callback uses this
  // page.
  watches_.push_back(container.listen(macroControllerProvider.select([](const MacroState& s) {
                                        return std::make_tuple(s.store, s.activeRun, s.load);
                                      }),
                                      [this](const auto&) { rebuild(); }));
}

Za4MacrosPage::~Za4MacrosPage() = default;

// A selected id that is no longer in the store is not an error: the first macro is shown in its
// place, and none only when the store is empty. Returned by value, so the result does not depend
// on the state read here.
std::optional<MacroDefinition> Za4MacrosPage::shownMacro() const {
  const MacroState state = container_.read(macroControllerProvider);
  if (selectedId_)
    if (const MacroDefinition* selected = state.store.macroById(*selectedId_)) return *selected;
  if (state.store.macros.isEmpty()) return std::nullopt;
  return state.store.macros.first();
}

void Za4MacrosPage::toast(const QString& text) { showShellMessage(container_, text); }

// The id is not checked. One that is not in the store yet makes shownMacro() fall back to the
// first macro, so callers save first and select afterwards.
void Za4MacrosPage::select(const QString& id) {
  selectedId_ = id;
  rebuild();
}

// Brings the whole page in line with the controller's state. There are three outcomes: still
// loading hides the page and leaves its content alone; a read problem or no macro shows a card and
// drops the editor; otherwise the rows are made anew and the editor is kept, updated or replaced.
// It may be called at any time after construction.
void Za4MacrosPage::rebuild() {
  const MacroState state = container_.read(macroControllerProvider);
  page_->setVisible(!state.load.isLoading());
  if (state.load.isLoading()) return;
  const QList<MacroDefinition>& macros = state.store.macros;
  const qsizetype n = macros.size();
  count_->setText(n == 1 ? QStringLiteral("1 macro") : QString::number(n) + QStringLiteral(" macros"));
  // Macros that couldn't be read are not counted as none.
  count_->setVisible(!state.load.hasProblem());
  // With no macros the button gets an empty function, so exportAll() is not reached from it.
  exportAll_->setOnTap(n > 0 ? std::function<void()>([this] { exportAll(); }) : std::function<void()>());
  // Macros that couldn't be read may be saved over by nothing made here.
  new_->setEnabled(state.load.canWrite());
  import_->setEnabled(state.load.canWrite());

  const std::optional<MacroDefinition> shown = shownMacro();
  // A read problem wins even when there is a macro to show, so a partly read list is not presented
  // as the whole one.
  if (state.load.hasProblem() || !shown) {
    // After a failed load the stored macros are still there: not "No macros yet", and nothing
    // may be made over them.
    const bool unreadable = state.load.hasProblem();
    auto* empty = unreadable ? storedReadProblemCard(QStringLiteral("your macros"),
                                                     storedRowProblems(container_.read(storedReadProblemsProvider),
                                                                       kMacroRows, settingsWorkspaceIdOf(container_)))
                             : new Za4EmptyState(Za4EmptyState::Variant::hero, kZa4MacroIcon, QStringLiteral("No macros yet"),
                                                 QStringLiteral("A macro runs several steps from one key."));
    empty->setObjectName(unreadable ? QStringLiteral("za4-macros-unreadable") : QStringLiteral("za4-macros-empty"));
    // The error card is as tall as its words; only the hero holds the page's height.
    if (!unreadable) empty->setMinimumHeight(240);
    if (!unreadable) {
      auto* create = new Za4Button(QStringLiteral("New macro"), Za4ButtonKind::prominent, Za4ControlSize::medium);
      create->setObjectName(QStringLiteral("za4-macros-empty-new"));
      // Passes the tapped button itself, so the menu opens under this one and not under the button
      // in the header.
      create->setOnTap([this, create] { newMacro(create); });
      auto* importHere = new Za4Button(QStringLiteral("Import…"), Za4ButtonKind::gray, Za4ControlSize::medium);
      importHere->setObjectName(QStringLiteral("za4-macros-empty-import"));
      importHere->setOnTap([this] { import(); });
      empty->setActions({create, importHere});
    }
    list_->setContent(empty);
    if (editor_) {
      editor_->hide();
      // A rebuild can follow from one of the editor's own actions, so deletion waits for the event
      // loop. Until then hide() keeps it off the screen, and the cleared pointer stops editor()
      // and the next rebuild from reaching it.
      editor_->deleteLater();
      editor_ = nullptr;
    }
    return;
  }

  QList<QWidget*> rows;
  for (const MacroDefinition& macro : macros) {
    const bool selected = macro.id == shown->id;
    // Copied for the callbacks below, which outlive this loop and the state it walks. An id also
    // still names the right macro after the list has changed order, which an index would not.
    const QString id = macro.id;
    auto* row = new MacroListRow(macroRowContent(macro, selected, commandMap_),
                                 [this, id](QPoint at) { openRowMenu(id, at); });
    row->setObjectName(QStringLiteral("za4-macro-row-") + macro.name);
    row->setSelected(selected);
    row->setOnTap([this, id] { select(id); });
    rows << row;
  }
  list_->setContent(new Za4SettingsSection(QStringLiteral("Macros"), rows));

  // Only a run of the shown macro counts. While another macro runs, this editor is told that
  // nothing is running.
  const bool running = state.activeRun && state.activeRun->macroId == shown->id;
  if (editor_ && editor_->macro().id == shown->id) {
    // The same macro keeps its editor widget. New inputs are handed over only when the macro or
    // its running state differs, so a rebuild caused by another macro leaves the editor untouched.
    if (editor_->macro() != *shown || running != editor_->isRunning()) editor_->setInputs(*shown, running);
  } else {
    if (editor_) {
      editor_->hide();
      editor_->deleteLater();
    }
    const QString id = shown->id;
    // The actions hold the id this editor was made for, which is why a different shown macro gets
    // a new editor and not just new inputs. Stopping takes no id: it cancels whichever run is
    // active.
    Za4MacroEditorActions actions{
        .run = [this, id] { run(id); },
        .stop = [this] { macrosOf(container_).cancelActiveRun(); },
        .duplicate = [this, id] { duplicate(id); },
        .exportMacro = [this, id] { exportOne(id); },
        .remove = [this, id] { remove(id); },
    };
    editor_ = new Za4MacroEditor(container_, *shown, commands_, platform_, running, std::move(actions));
    editorHolder_->layout()->addWidget(editor_);
  }
}

// Offers a blank macro and, below a divider, one entry for each template. The chosen entry comes
// back as a string: "blank", or "tpl:" followed by the template's id.
void Za4MacrosPage::newMacro(QWidget* below) {
  using Action = TivroContextMenuAction<QString>;
  Za4MacroMenuEntries entries{Action{.value = QStringLiteral("blank"), .label = QStringLiteral("Blank…")}};
  const QList<MacroTemplateDefinition> templates = templatesFromPacks(macrosOf(container_).availableTemplatePacks());
  if (!templates.isEmpty()) entries.push_back(TivroContextMenuDivider{});
  for (const MacroTemplateDefinition& t : templates)
    entries.push_back(Action{.value = QStringLiteral("tpl:") + t.id, .label = t.name});
  // Worked out before the first wait, while the button is sure to exist; a rebuild during the menu
  // may replace it.
  const QPoint at = below ? below->mapToGlobal(QPoint(0, below->height())) : mapToGlobal(QPoint(0, 0));
  // A QCoro task starts at once and runs on after its returned object is dropped. The values are
  // passed as parameters because those are kept in the coroutine, while captures would go with
  // this temporary lambda at the first wait. The container is a plain pointer and has to outlive
  // the task. The other tasks below follow the same pattern.
  [](QPointer<Za4MacrosPage> page, ProviderContainer* container, QPoint where, Za4MacroMenuEntries menu) -> QCoro::Task<> {
    std::shared_ptr<Za4MacroPageDialogs> dialogs = container->read(za4MacroPageDialogsProvider);
    QCoro::Task<std::optional<QString>> choosing = dialogs->menu(page, where, std::move(menu));
    const std::optional<QString> choice = co_await std::move(choosing);
    // No choice means the menu was closed: the task ends without a message.
    if (!page || !choice) co_return;
    std::shared_ptr<MacroController> controller = macrosOf(*container).shared_from_this();
    try {
      if (*choice == u"blank") {
        QCoro::Task<std::optional<MacroStep>> picking = dialogs->pickStep(page, page->commands_, QStringLiteral("First step"));
        const std::optional<MacroStep> step = co_await std::move(picking);
        if (!page || !step) co_return;
        QStringList names;
        // The names are read after the step is picked, so macros added while the dialog was open
        // count too. If "New macro" is taken, the new one becomes "New macro 2".
        for (const MacroDefinition& macro : controller->state().store.macros) names << macro.name;
        const QString name = za4NextMacroName(names);
        MacroDefinition macro{.id = controller->generateMacroId(name), .name = name, .steps = {*step}};
        QCoro::Task<> saving = controller->saveMacro(macro);
        co_await std::move(saving);
        // Selected only after the save has finished, when the store can be expected to know the
        // id.
        if (page) page->select(macro.id);
      } else if (choice->startsWith(u"tpl:")) {
        // Cuts off the four characters of the prefix: "tpl:abc" asks for the template "abc".
        QCoro::Task<MacroDefinition> creating = controller->createMacroFromTemplate(choice->mid(4));
        const MacroDefinition made = co_await std::move(creating);
        if (page) page->select(made.id);
      }
    } catch (...) {
      const QString words = za4MacroFailureWords(std::current_exception());
      if (page) page->toast(QStringLiteral("Couldn’t create the macro: ") + words);
    }
  }(QPointer<Za4MacrosPage>(this), &container_, at, std::move(entries));
}

// Runs in up to two requests. The first says the run is not confirmed; if the controller answers
// that it needs confirmation, the user is asked and the request is repeated as confirmed. Any
// other first answer is reported as it is.
void Za4MacrosPage::run(const QString& id) {
  [](QPointer<Za4MacrosPage> page, ProviderContainer* container, QString macroId) -> QCoro::Task<> {
    std::shared_ptr<MacroController> controller = macrosOf(*container).shared_from_this();
    const CommandContextSnapshot context = container->read(activeCommandContextProvider);
    try {
      QCoro::Task<MacroRunRequestResult> first = controller->executeMacroById(macroId, false, CommandSource::ui, context, *container);
      MacroExecutionResult result = (co_await std::move(first)).result;
      if (!page) co_return;
      if (result.status == MacroExecutionStatus::requiresConfirmation) {
        const MacroDefinition* macro = controller->state().store.macroById(macroId);
        // Decides the wording of the question only. A macro no longer in the store counts as not
        // live here.
        const bool live = macro && macroContainsLiveSteps(*macro, page->commandMap_);
        std::shared_ptr<Za4MacroPageDialogs> dialogs = container->read(za4MacroPageDialogsProvider);
        QCoro::Task<bool> asking =
            dialogs->confirm(page, QStringLiteral("Run ") + quoted(result.macroName) + u'?',
                             live ? QStringLiteral("It contains live steps.") : QStringLiteral("This macro asks before it runs."),
                             QStringLiteral("Run"), false, kZa4MacroIcon);
        const bool confirmed = co_await std::move(asking);
        if (!page || !confirmed) co_return;
        // Taken again, since the active context may have changed while the question was open; the
        // confirmed run should act on what is current.
        const CommandContextSnapshot now = container->read(activeCommandContextProvider);
        QCoro::Task<MacroRunRequestResult> second = controller->executeMacroById(macroId, true, CommandSource::ui, now, *container);
        result = (co_await std::move(second)).result;
        if (!page) co_return;
      }
      page->toast(za4MacroRunMessage(result));
    } catch (...) {
      const QString words = za4MacroFailureWords(std::current_exception());
      if (page) page->toast(QStringLiteral("Couldn’t run the macro: ") + words);
    }
  }(QPointer<Za4MacrosPage>(this), &container_, id);
}

// Selects the copy once the controller has made it, so the editor moves from the original to the
// copy.
void Za4MacrosPage::duplicate(const QString& id) {
  [](QPointer<Za4MacrosPage> page, ProviderContainer* container, QString macroId) -> QCoro::Task<> {
    std::shared_ptr<MacroController> controller = macrosOf(*container).shared_from_this();
    try {
      QCoro::Task<MacroDefinition> copying = controller->duplicateMacro(macroId);
      const MacroDefinition copy = co_await std::move(copying);
      if (page) page->select(copy.id);
    } catch (...) {
      const QString words = za4MacroFailureWords(std::current_exception());
      if (page) page->toast(QStringLiteral("Couldn’t duplicate: ") + words);
    }
  }(QPointer<Za4MacrosPage>(this), &container_, id);
}

// An id that is not in the store is ignored. The macro is copied into the task, because the store
// may change while the question is open and the name, trigger and id are still needed.
void Za4MacrosPage::remove(const QString& id) {
  const MacroState state = container_.read(macroControllerProvider);
  const MacroDefinition* macro = state.store.macroById(id);
  if (!macro) return;
  [](QPointer<Za4MacrosPage> page, ProviderContainer* container, MacroDefinition doomed) -> QCoro::Task<> {
    std::shared_ptr<Za4MacroPageDialogs> dialogs = container->read(za4MacroPageDialogsProvider);
    QCoro::Task<bool> asking = dialogs->confirm(
        page, QStringLiteral("Delete ") + quoted(doomed.name) + u'?',
        doomed.trigger ? QStringLiteral("Its shortcut stops working. You can’t undo this.") : QStringLiteral("You can’t undo this."),
        QStringLiteral("Delete"), true, TivroIcons::trash);
    const bool confirmed = co_await std::move(asking);
    if (!page || !confirmed) co_return;
    std::shared_ptr<MacroController> controller = macrosOf(*container).shared_from_this();
    // The place in the list is noted before deleting, so the selection can move to a neighbour. Of
    // A, B, C, deleting B (1) selects C, now at 1; deleting C (2) is clamped to 1 and selects B.
    // If the macro was not found, -1 is clamped to 0, the first one.
    qsizetype position = -1;
    const QList<MacroDefinition>& before = controller->state().store.macros;
    for (qsizetype i = 0; i < before.size(); ++i)
      if (before.at(i).id == doomed.id) position = i;
    QCoro::Task<> deleting = controller->deleteMacro(doomed.id);
    co_await std::move(deleting);
    if (!page) co_return;
    const QList<MacroDefinition>& after = controller->state().store.macros;
    if (after.isEmpty()) page->selectedId_.reset();
    else page->selectedId_ = after.at(std::clamp<qsizetype>(position, 0, after.size() - 1)).id;
    // Setting selectedId_ alone redraws nothing, and a rebuild caused by the deletion itself would
    // still have used the old selection.
    page->rebuild();
  }(QPointer<Za4MacrosPage>(this), &container_, *macro);
}

void Za4MacrosPage::exportOne(const QString& id) {
  const MacroDefinition* macro = container_.read(macroControllerProvider).store.macroById(id);
  const QString name = macro ? macro->name : id;
  ProviderContainer* c = &container_;
  // The JSON is not made here but by saveJson(), after a path is chosen, so closing the file
  // dialog costs nothing and the file holds the macros as they are at that moment.
  saveJson([c, id] { return macrosOf(*c).exportMacroJson(id); }, za4MacroExportFileName(name), name);
}

void Za4MacrosPage::exportAll() {
  ProviderContainer* c = &container_;
  saveJson([c] { return macrosOf(*c).exportStoreJson(); }, za4MacroExportFileName(QStringLiteral("Macros")),
           QStringLiteral("Macros"));
}

// The shared end of both exports: asks for a path, calls produce, writes the text as UTF-8 and
// reports under shownName. produce runs after a wait, so it must not hold references to the
// caller's locals.
void Za4MacrosPage::saveJson(std::function<QString()> produce, QString suggestedName, QString shownName) {
  [](QPointer<Za4MacrosPage> page, ProviderContainer* container, std::function<QString()> text, QString suggested,
     QString name) -> QCoro::Task<> {
    std::shared_ptr<Za4MacroPageDialogs> dialogs = container->read(za4MacroPageDialogsProvider);
    QCoro::Task<std::optional<QString>> choosing = dialogs->pickExportFile(page, QStringLiteral("Export macros"), suggested);
    const std::optional<QString> path = co_await std::move(choosing);
    if (!page || !path) co_return;
    try {
      // Inside the try, so an error thrown while making the JSON becomes a message like a failed
      // write.
      const QByteArray bytes = text().toUtf8();
      // QSaveFile writes to a temporary file and replaces the target only in commit(). If opening,
      // writing or committing fails, a file already at that path keeps its old content.
      QSaveFile file(*path);
      if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
      // The page needs no new look here or in the handler: nothing has waited since the check
      // above. A co_await added in between would need one.
      page->toast(QStringLiteral("Exported ") + quoted(name) + u'.');
    } catch (...) {
      page->toast(QStringLiteral("Export failed: ") + za4MacroFailureWords(std::current_exception()));
    }
  }(QPointer<Za4MacrosPage>(this), &container_, std::move(produce), std::move(suggestedName), std::move(shownName));
}

// Goes from picking a file through reading, review and confirmation to applying. Reading and
// review change no macros on this page's behalf; the import is applied only after the user agrees.
// Errors from any of these steps end in the one handler below.
void Za4MacrosPage::import() {
  [](QPointer<Za4MacrosPage> page, ProviderContainer* container) -> QCoro::Task<> {
    std::shared_ptr<Za4MacroPageDialogs> dialogs = container->read(za4MacroPageDialogsProvider);
    try {
      QCoro::Task<std::optional<QString>> choosing = dialogs->pickImportFile(page, QStringLiteral("Import macros"));
      const std::optional<QString> path = co_await std::move(choosing);
      if (!page || !path) co_return;
      std::shared_ptr<MacroController> controller = macrosOf(*container).shared_from_this();
      const MacroImportReview review = controller->buildImportReview(za4ReadMacroImportFile(*path));
      if (review.entries.isEmpty()) {
        // A file that could not be read as macros at all says why.
        for (const MacroImportIssue& issue : review.issues)
          if (issue.severity == MacroImportIssueSeverity::error) throw std::runtime_error(issue.message.toStdString());
      }
      const Za4ImportSummary summary = za4ImportSummary(review);
      // Nothing usable is told in a dialog, not as a failure. The last summary line is shown as
      // the reason, or a plain sentence when there is none.
      if (summary.count == 0) {
        QCoro::Task<> telling = dialogs->notice(page, QStringLiteral("Nothing to import"),
                                                summary.lines.isEmpty() ? QStringLiteral("The file has no macros.")
                                                                        : summary.lines.last());
        co_await std::move(telling);
        co_return;
      }
      const QString title = summary.count == 1 ? QStringLiteral("Import 1 macro?")
                                               : QStringLiteral("Import ") + QString::number(summary.count) + QStringLiteral(" macros?");
      QCoro::Task<bool> asking = dialogs->confirm(page, title, summary.lines.join(u'\n'), QStringLiteral("Import"), false,
                                                  TivroIcons::importItem);
      const bool confirmed = co_await std::move(asking);
      if (!page || !confirmed) co_return;
      // Applies the review the user has just confirmed; the file is not read a second time, so
      // changes to it meanwhile have no effect.
      QCoro::Task<MacroImportResult> applying = controller->applyImportReview(review);
      const MacroImportResult result = co_await std::move(applying);
      if (!page) co_return;
      // Counts what was really imported, which need not be the number asked about.
      const qsizetype n = result.imported.size();
      page->toast(n == 1 ? QStringLiteral("Imported 1 macro.") : QStringLiteral("Imported ") + QString::number(n) + QStringLiteral(" macros."));
      // The check is needed because first() must not be called on an empty list.
      if (n > 0) page->select(result.imported.first().id);
    } catch (...) {
      const QString words = za4MacroFailureWords(std::current_exception());
      if (page) page->toast(QStringLiteral("Import failed: ") + words);
    }
  }(QPointer<Za4MacrosPage>(this), &container_);
}

// Selects the macro before the menu opens, so the editor shows the one the menu will act on, even
// if the menu is then closed without a choice.
void Za4MacrosPage::openRowMenu(const QString& id, QPoint globalPosition) {
  select(id);
  using Action = TivroContextMenuAction<QString>;
  Za4MacroMenuEntries entries{
      Action{.value = QStringLiteral("run"), .label = QStringLiteral("Run")},
      Action{.value = QStringLiteral("duplicate"), .label = QStringLiteral("Duplicate")},
      Action{.value = QStringLiteral("export"), .label = QStringLiteral("Export…")},
      TivroContextMenuDivider{},
      Action{.value = QStringLiteral("delete"), .label = QStringLiteral("Delete…"), .tone = TivroContextMenuActionTone::danger},
  };
  [](QPointer<Za4MacrosPage> page, ProviderContainer* container, QString macroId, QPoint at,
     Za4MacroMenuEntries menu) -> QCoro::Task<> {
    std::shared_ptr<Za4MacroPageDialogs> dialogs = container->read(za4MacroPageDialogsProvider);
    QCoro::Task<std::optional<QString>> choosing = dialogs->menu(page, at, std::move(menu));
    const std::optional<QString> choice = co_await std::move(choosing);
    if (!page || !choice) co_return;
    // Each action starts its own task and this one ends without waiting for it. They work by id
    // and look the macro up again, so one deleted while the menu was open is handled there.
    // Deleting asks its own question first.
    if (*choice == u"run") page->run(macroId);
    else if (*choice == u"duplicate") page->duplicate(macroId);
    else if (*choice == u"export") page->exportOne(macroId);
    else if (*choice == u"delete") page->remove(macroId);
  }(QPointer<Za4MacrosPage>(this), &container_, id, globalPosition, std::move(entries));
}

}  // namespace tivro

#include "moc_za4_macros_page.cpp"
