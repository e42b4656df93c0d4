/*
 * Builds the step picker and the name prompt as dialog cards and wraps them, with confirmations,
 * notices, menus and file choosers, in coroutines a page can await. Each card comes from a plain
 * builder function that showZa4Dialog is given to call. Buttons, rows and keys end a card through
 * closeDialogOf, which pops the enclosing route with a value or with none. Picker rows pop a
 * MacroStep and the prompt pops a QString, the types their dialogs are shown for, so the two ends
 * have to change together.
 */
#include "features/settings/ui/za4_macro_dialogs.h"

#include "features/settings/ui/za4_macro_page_model.h"
#include "ui/components/tivro_context_menu.h"
#include "ui/foundation/open_file_dialog.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_field_box.h"
#include "ui/za4/za4_key_bindings.h"
#include "ui/za4/za4_search_field.h"
#include "ui/za4/za4_views.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tivro {
namespace {

// Closes the dialog `inside` lies in with `value`, or with nothing.
void closeDialogOf(QWidget* inside, std::optional<std::any> value) {
  // A null widget, or one that lies in no route, leaves nothing to close and the call does
  // nothing.
  if (Za4Route* route = inside ? Za4Route::of(inside) : nullptr) {
    if (value) route->pop(*value);
    else route->pop();
  }
}

// The object name follows the label, so "Cancel" becomes za4-dialog-cancel. Rewording a button
// therefore renames it for whoever looks it up.
Za4Button* dialogAction(const QString& label, Za4ButtonKind kind) {
  auto* button = new Za4Button(label, kind, Za4ControlSize::medium);
  button->setObjectName(QStringLiteral("za4-dialog-") + label.toLower());
  return button;
}

// The needle must already be lower case, because only the three fields are lowered here. An empty
// needle matches everything, which is how the unfiltered list comes about.
bool pickerMatches(const QString& needle, const QString& title, const QString& description, const QString& category) {
  return needle.isEmpty() || title.toLower().contains(needle) || description.toLower().contains(needle) ||
         category.toLower().contains(needle);
}

// One choice: icon, label, the detail at the right; hover and focus tinted.
class StepPickRow : public Za4Pressable {
 public:
  explicit StepPickRow(Za4StepPickerRow row) : row_(std::move(row)) {
    setObjectName(QStringLiteral("za4-step-pick-") + row_.label);
    setAccessibleName(row_.label);
    setFocusPolicy(Qt::StrongFocus);
    // The row stretches sideways, so the hint's width is only a starting point, while its height
    // is binding.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  const Za4StepPickerRow& row() const { return row_; }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    return {static_cast<int>(t.px(300)), static_cast<int>(t.px(32))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Za4PressState s = pressState();
    if (s.hovered || s.focusVisible || s.pressed) {
      QPainterPath box;
      box.addRoundedRect(QRectF(rect()), t.px(4), t.px(4));
      p.fillPath(box, t.color(&Za4Colors::fill));
    }
    const double pad = t.px(8);
    const double glyph = t.px(16);
    za4PaintGlyph(p, QRectF(pad, (height() - glyph) / 2, glyph, glyph), row_.icon, t.color(&Za4Colors::text2));
    const double left = pad + glyph + t.px(8);
    p.setFont(t.font(Za4Type::label));
    const QFontMetricsF small(p.font());
    // The detail gets at most 45 % of the row, so a long category cannot push the label out: in a
    // 400 px row it is cut at 180 px.
    const double detailWidth = std::min(small.horizontalAdvance(row_.detail), width() * 0.45);
    const QRectF detail(width() - pad - detailWidth, 0, detailWidth, height());
    p.setPen(t.color(&Za4Colors::text3));
    p.drawText(detail, Qt::AlignRight | Qt::AlignVCenter, small.elidedText(row_.detail, Qt::ElideRight, detailWidth));
    p.setFont(t.font(Za4Type::body));
    const QFontMetricsF body(p.font());
    // Kept from going negative on a very narrow row. With unscaled sizes, a 60 px row with a full
    // detail would give 25 - 8 - 32 = -15.
    const double labelWidth = std::max(0.0, detail.left() - t.px(8) - left);
    p.setPen(t.color(&Za4Colors::text));
    p.drawText(QRectF(left, 0, labelWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
               body.elidedText(row_.label, Qt::ElideRight, labelWidth));
  }

 private:
  Za4StepPickerRow row_;
};

// The list region of the picker, filled again on every change of the search.
class StepPickerList : public QWidget {
 public:
  // Keeps the full command list for its whole life, because every search filters from the start
  // and not from the previous result.
  StepPickerList(std::vector<CommandDefinition> commands, QWidget* parent = nullptr)
      : QWidget(parent), commands_(std::move(commands)) {
    stack_ = new QStackedLayout(this);
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->viewport()->setAutoFillBackground(false);
    empty_ = new Za4EmptyState(Za4EmptyState::Variant::hero, TivroIcons::search, QStringLiteral("No steps match"),
                               QStringLiteral("Try a command name such as Go Live."));
    empty_->setObjectName(QStringLiteral("za4-step-picker-empty"));
    stack_->addWidget(scroll_);
    stack_->addWidget(empty_);
    // A fixed height keeps the dialog from changing size as results come and go or the empty state
    // takes over.
    setFixedHeight(320);
    // The first fill, unfiltered. It needs both pages of the stack, so it comes after they are
    // added.
    setSearch(QString());
  }

  // Builds a new content widget for each search instead of editing rows in place. QScrollArea
  // deletes its old widget in setWidget, so no pointer to a row may be kept across a search.
  void setSearch(const QString& search) {
    const QList<Za4StepPickerRow> rows = za4StepPickerRows(commands_, search);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const Za4StepPickerRow& row : rows) {
      if (row.header) {
        auto* header = new Za4TextView(za4ShortcutGroupLabel(*row.header), Za4Type::labelStrong, &Za4Colors::text2);
        header->setContentsMargins(8, 8, 8, 4);
        column->addWidget(header);
        continue;
      }
      auto* pick = new StepPickRow(row);
      // Copied out of the row because the tap handler runs long after the loop and the rows list
      // are gone.
      const MacroStep step = row.step;
      pick->setOnTap([pick, step] { closeDialogOf(pick, std::any(step)); });
      column->addWidget(pick);
    }
    // Takes the spare height, so that a few rows stay together at the top.
    column->addStretch(1);
    scroll_->setWidget(content);
    // The cast gives the conditional one pointer type, since the two page classes do not convert
    // to each other.
    stack_->setCurrentWidget(rows.isEmpty() ? static_cast<QWidget*>(empty_) : scroll_);
  }

 private:
  std::vector<CommandDefinition> commands_;
  QStackedLayout* stack_;
  QScrollArea* scroll_;
  Za4EmptyState* empty_;
};

// The prompt's one-line field: a 32 px box with 8 px corners.
class NamePromptField : public Za4FieldBox {
 public:
  explicit NamePromptField(QWidget* parent = nullptr) : Za4FieldBox(8, parent) {
    setObjectName(QStringLiteral("za4-name-prompt-field"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    return {static_cast<int>(t.px(300)), static_cast<int>(t.px(32))};
  }

 protected:
  QRect textRect() const override {
    const int pad = static_cast<int>(themeForLayout().px(10));
    // Padding on both sides: unscaled, a 300 px field leaves 280 px for text, and a field under 20
    // px leaves zero, not a negative width.
    return QRect(pad, 0, std::max(0, width() - 2 * pad), height());
  }
  QColor boxFill(const Za4Theme& t) const override { return t.color(&Za4Colors::fill); }
  double boxRadius(const Za4Theme& t) const override { return t.px(8); }
};

}  // namespace

QList<Za4StepPickerRow> za4StepPickerRows(const std::vector<CommandDefinition>& commands, const QString& search) {
  // Normalised once for the whole list, as pickerMatches expects: "  Go " searches for "go".
  const QString needle = search.trimmed().toLower();
  QList<Za4StepPickerRow> rows;
  // The wait is filtered like a command, though it has no category: "pause" finds it by its
  // description, "live" leaves it out. Choosing it adds a wait of 500 ms, which can be changed
  // later from the step's menu.
  if (pickerMatches(needle, QStringLiteral("Wait"), QStringLiteral("Pause before the next step"), QString()))
    rows << Za4StepPickerRow{.label = QStringLiteral("Wait"),
                             .detail = QStringLiteral("Pause before the next step"),
                             .icon = TivroIcons::timer,
                             .step = MacroDelayStep{500}};
  const Za4CommandMap byId = commandsById(commands);
  // This list sets the order of the groups whatever the order of the commands; inside a group the
  // commands keep the order they came in. A group that is not named here is not offered at all.
  for (const Za4ShortcutGroup group : {Za4ShortcutGroup::live, Za4ShortcutGroup::navigation, Za4ShortcutGroup::content}) {
    QList<Za4StepPickerRow> members;
    for (const CommandDefinition& command : commands) {
      if (!command.macroEligible || za4ShortcutGroupOf(command) != group) continue;
      if (!pickerMatches(needle, command.title, command.description, command.category)) continue;
      const MacroStep step = MacroCommandStep{command.id};
      members << Za4StepPickerRow{.label = command.title,
                                  .detail = command.category,
                                  .icon = za4StepIcon(step, byId),
                                  .step = step};
    }
    // Skipping empty groups keeps bare headers out of a search. It also lets the result be empty,
    // which is what StepPickerList tests before it shows "No steps match".
    if (members.isEmpty()) continue;
    rows << Za4StepPickerRow{.header = group};
    rows << members;
  }
  return rows;
}

// Joins a search field and the list in a card whose one button is Cancel, because tapping a row is
// already the choice.
QWidget* za4BuildStepPicker(const std::vector<CommandDefinition>& commands, const QString& title) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* search = new Za4SearchField(QStringLiteral("Search steps"));
  search->setObjectName(QStringLiteral("za4-step-picker-search"));
  auto* list = new StepPickerList(commands);
  // The handler holds a plain pointer to the list; both widgets sit in the same body, so they go
  // away together.
  search->setOnChanged([list](const QString& text) { list->setSearch(text); });
  column->addWidget(search);
  column->addWidget(list);

  auto* cancel = dialogAction(QStringLiteral("Cancel"), Za4ButtonKind::gray);
  auto* card = new Za4AlertDialog({.title = title, .message = QStringLiteral("Steps run one after another."), .maxWidth = 440},
                                  body, {cancel});
  card->setObjectName(QStringLiteral("za4-step-picker"));
  cancel->setOnTap([card] { closeDialogOf(card, std::nullopt); });
  auto* keys = new Za4KeyBindings(card);
  // Escape ends the card as Cancel does, without a value, so the waiting caller gets none.
  keys->bind(Qt::Key_Escape, [card] { closeDialogOf(card, std::nullopt); });
  // The search takes the keys once the card is on screen.
  QTimer::singleShot(0, search, [editor = QPointer<QWidget>(search->editor())] {
    if (editor) editor->setFocus(Qt::OtherFocusReason);
  });
  return card;
}

// The parameters are taken by value, because references could dangle once the coroutine is
// suspended on the dialog.
QCoro::Task<std::optional<MacroStep>> showZa4StepPicker(QWidget* context, std::vector<CommandDefinition> commands,
                                                        QString title) {
  const std::vector<CommandDefinition> listed = std::move(commands);
  const QString shownTitle = title;
  // The builder holds its own copies of the list and the title, so it does not depend on when, or
  // how often, it is called.
  std::function<QWidget*()> build = [listed, shownTitle] { return za4BuildStepPicker(listed, shownTitle); };
  co_return co_await showZa4Dialog<MacroStep>(context, std::move(build));
}

QWidget* za4BuildNamePrompt(const Za4NamePromptParams& params) {
  auto* field = new NamePromptField;
  Za4TextEditor* editor = field->editor();
  editor->setText(params.initialText);
  // With everything selected, the first key typed replaces the old text, while an arrow key keeps
  // it for editing.
  editor->selectAll();
  editor->setPlaceholderText(params.hintText);
  editor->setAccessibleName(params.hintText);

  auto* cancel = dialogAction(QStringLiteral("Cancel"), Za4ButtonKind::gray);
  auto* confirm = dialogAction(params.confirmLabel, Za4ButtonKind::prominent);
  auto* card = new Za4AlertDialog({.title = params.title, .message = params.message, .maxWidth = 420}, field,
                                  {cancel, confirm});
  card->setObjectName(QStringLiteral("za4-name-prompt"));
  // Confirm and Enter share this handler. "  Intro " closes the card with "Intro", while blank
  // text leaves it open, so an empty name cannot come out of the prompt.
  const auto submit = [card, editor] {
    const QString text = editor->text().trimmed();
    if (!text.isEmpty()) closeDialogOf(card, std::any(text));
  };
  cancel->setOnTap([card] { closeDialogOf(card, std::nullopt); });
  confirm->setOnTap(submit);
  // The card is the connection's context, so the handler is dropped with the card it captures.
  QObject::connect(editor, &QLineEdit::returnPressed, card, submit);
  QTimer::singleShot(0, editor, [editor = QPointer<QWidget>(editor)] {
    if (editor) editor->setFocus(Qt::OtherFocusReason);
  });
  return card;
}

// As in showZa4StepPicker, the builder owns a copy of the parameters for as long as it may be
// called.
QCoro::Task<std::optional<QString>> showZa4NamePrompt(QWidget* context, Za4NamePromptParams params) {
  const Za4NamePromptParams shown = std::move(params);
  std::function<QWidget*()> build = [shown] { return za4BuildNamePrompt(shown); };
  co_return co_await showZa4Dialog<QString>(context, std::move(build));
}

QCoro::Task<std::optional<MacroStep>> Za4MacroPageDialogs::pickStep(QWidget* context,
                                                                    std::vector<CommandDefinition> commands, QString title) {
  QCoro::Task<std::optional<MacroStep>> picking = showZa4StepPicker(context, std::move(commands), std::move(title));
  co_return co_await std::move(picking);
}

QCoro::Task<std::optional<QString>> Za4MacroPageDialogs::promptName(QWidget* context, Za4NamePromptParams params) {
  QCoro::Task<std::optional<QString>> asking = showZa4NamePrompt(context, std::move(params));
  co_return co_await std::move(asking);
}

// There are only two outcomes here, unlike the optional results of the pickers.
QCoro::Task<bool> Za4MacroPageDialogs::confirm(QWidget* context, QString title, QString message, QString confirmLabel,
                                               bool destructive, TivroGlyph icon) {
  QCoro::Task<bool> asking =
      showZa4Confirm(context, std::move(title), std::move(message), std::move(confirmLabel), destructive, icon);
  co_return co_await std::move(asking);
}

QCoro::Task<> Za4MacroPageDialogs::notice(QWidget* context, QString title, QString message) {
  QCoro::Task<> telling = showZa4Notice(context, std::move(title), std::move(message));
  co_await std::move(telling);
}

QCoro::Task<std::optional<QString>> Za4MacroPageDialogs::menu(QWidget* context, QPoint globalPosition,
                                                              Za4MacroMenuEntries entries) {
  QCoro::Task<std::optional<QString>> choosing = showTivroContextMenu<QString>(context, globalPosition, std::move(entries));
  co_return co_await std::move(choosing);
}

QCoro::Task<std::optional<QString>> Za4MacroPageDialogs::pickImportFile(QWidget* context, QString title) {
  // The chooser is given the asking widget's window and not the widget itself; without a context
  // it gets no parent.
  QCoro::Task<std::optional<QString>> choosing =
      openOneFile(context ? context->window() : nullptr, title, QStringLiteral("JSON (*.json)"));
  co_return co_await std::move(choosing);
}

QCoro::Task<std::optional<QString>> Za4MacroPageDialogs::pickExportFile(QWidget* context, QString title,
                                                                        QString suggestedName) {
  QCoro::Task<std::optional<QString>> choosing = saveOneFile(context ? context->window() : nullptr, title,
                                                             std::move(suggestedName), QStringLiteral("JSON (*.json)"));
  co_return co_await std::move(choosing);
}

// Handed out as a shared pointer, so a coroutine that holds it keeps the object alive while a
// dialog is open.
const Provider<std::shared_ptr<Za4MacroPageDialogs>> za4MacroPageDialogsProvider(
    [](Ref&) { return std::make_shared<Za4MacroPageDialogs>(); }, {.name = "macroPageDialogs"});

}  // namespace tivro
