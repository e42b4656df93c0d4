/*
 * Turns a transition into button labels and menu entries, and a chosen entry into a call to the
 * owner's handlers. An opened button builds its menu from the current transition, openMenu waits
 * for the choice, and apply acts on it. A choice does not change the stored transition here: the
 * labels follow when the owner calls setTransition. Each wait can outlast the widget, so the
 * coroutines check a guarded pointer before they use it again.
 */
#include "features/outputs_panel/ui/za4_transition_controls.h"

#include "features/outputs_panel/ui/transition_duration_dialog.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_pop_up_button.h"

#include <QPointer>
#include <algorithm>

namespace tivro {
namespace {

using Entry = TivroContextMenuEntry<TransitionMenuChoice>;
using Choice = TransitionMenuChoice;

void appendTypes(std::vector<Entry>& entries, const PresentationTransition& transition) {
  for (const TransitionKind& kind : kTransitionKinds) {
    entries.push_back(TivroContextMenuAction<Choice>{.value = {.kind = Choice::Kind::type, .type = kind.type},
                                                     .label = QString::fromLatin1(kind.label),
                                                     .checked = kind.type == transition.type});
  }
}

Entry customEntry(bool enabled) {
  return TivroContextMenuAction<Choice>{.value = {.kind = Choice::Kind::custom}, .label = QStringLiteral("Custom…"),
                                        .enabled = enabled};
}

}  // namespace

// Clamps before narrowing to int, so a huge value cannot overflow: 5000000000 gives 2000, and 90
// gives 120.
int clampTransitionMs(qint64 ms) { return int(std::clamp(ms, kMinTransitionDurationMs, kMaxTransitionDurationMs)); }

QList<int> transitionDurationList(qint64 currentMs) {
  QList<int> list(std::begin(kTransitionPresetDurations), std::end(kTransitionPresetDurations));
  const int current = clampTransitionMs(currentMs);
  // The current duration gets its own line when it is no preset: 400 gives 200, 320, 400, 500,
  // 800, 1200, while 500 adds nothing.
  if (!list.contains(current)) list.push_back(current);
  std::sort(list.begin(), list.end());
  return list;
}

QString transitionSecondsText(int ms) {
  // Two decimals are printed, then trailing zeros go, then a bare point: 1200 is "1.20" and ends
  // as "1.2 s"; 2000 is "2.00", then "2.", then "2 s". The point stops the loop before it reaches
  // zeros of the whole part.
  QString text = QString::number(ms / 1000.0, 'f', 2);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text + QStringLiteral(" s");
}

QString transitionCompactLabel(const PresentationTransition& transition) {
  if (transition.type == PresentationTransitionType::cut) return QStringLiteral("Cut");
  return transitionSecondsText(clampTransitionMs(transition.durationMs));
}

std::vector<Entry> transitionTypeMenu(const PresentationTransition& transition) {
  std::vector<Entry> entries;
  appendTypes(entries, transition);
  return entries;
}

std::vector<Entry> transitionDurationMenu(const PresentationTransition& transition, bool customAvailable) {
  std::vector<Entry> entries;
  // Clamped the same way as in the list, so exactly one line matches and is checked, even when the
  // stored duration is out of range.
  const int current = clampTransitionMs(transition.durationMs);
  for (const int ms : transitionDurationList(transition.durationMs)) {
    entries.push_back(TivroContextMenuAction<Choice>{.value = {.kind = Choice::Kind::duration, .durationMs = ms},
                                                     .label = QStringLiteral("%1 ms").arg(ms),
                                                     .checked = ms == current});
  }
  entries.push_back(TivroContextMenuDivider{});
  entries.push_back(customEntry(customAvailable));
  return entries;
}

std::vector<Entry> transitionCombinedMenu(const PresentationTransition& transition, bool customAvailable) {
  std::vector<Entry> entries;
  appendTypes(entries, transition);
  entries.push_back(TivroContextMenuDivider{});
  // A cut takes no time, so its durations and the custom line are listed but disabled. The stored
  // duration keeps its check mark.
  const bool timed = transition.type != PresentationTransitionType::cut;
  const int current = clampTransitionMs(transition.durationMs);
  for (const int ms : transitionDurationList(transition.durationMs)) {
    entries.push_back(TivroContextMenuAction<Choice>{.value = {.kind = Choice::Kind::duration, .durationMs = ms},
                                                     .label = transitionSecondsText(ms),
                                                     .checked = ms == current,
                                                     .enabled = timed});
  }
  entries.push_back(customEntry(timed && customAvailable));
  return entries;
}

Za4TransitionControls::Za4TransitionControls(bool compact, Za4TransitionControlsActions actions, QWidget* parent)
    : QWidget(parent), compact_(compact), actions_(std::move(actions)), duration_(new Za4PopUpButton(QString(), this)) {
  setObjectName(QStringLiteral("za4-transition-controls"));
  // Stays null in the compact form; sizeHint and resizeEvent use that to tell the forms apart.
  if (!compact_) type_ = new Za4PopUpButton(QString(), this);
  // An owner that gives no picker gets the duration dialog. This must come before refresh, which
  // reads whether a picker is set.
  if (!actions_.pickCustomDuration) {
    QPointer<Za4TransitionControls> self = this;
    actions_.pickCustomDuration = [self](int currentMs) -> QCoro::Task<std::optional<int>> {
      // This lambda is not a coroutine itself, so it has to return a task: an inner one that
      // finishes at once with none.
      if (!self) return []() -> QCoro::Task<std::optional<int>> { co_return std::nullopt; }();
      return showZa4TransitionDurationDialog(self, currentMs);
    };
  }
  refresh();
}

void Za4TransitionControls::setTransition(const PresentationTransition& transition) {
  if (transition_ == transition) return;
  transition_ = transition;
  refresh();
}

// Hides QWidget::setEnabled, which is not virtual: a call through a QWidget pointer does not reach
// this one and leaves enabled_ as it was.
void Za4TransitionControls::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  refresh();
}

QSize Za4TransitionControls::sizeHint() const {
  const QSize d = duration_->sizeHint();
  if (!type_) return d;
  const QSize t = type_->sizeHint();
  // The gap of 4 must match the one in resizeEvent.
  return {t.width() + 4 + d.width(), std::max(t.height(), d.height())};
}

void Za4TransitionControls::resizeEvent(QResizeEvent*) {
  if (!type_) {
    duration_->setGeometry(rect());
    return;
  }
  const int typeWidth = type_->sizeHint().width();
  type_->setGeometry(0, 0, typeWidth, height());
  // The duration button takes what the type button leaves: with a type width of 90, a width of 200
  // leaves 106 at x 94. A width below 94 would give a negative size, so it stops at 0.
  duration_->setGeometry(typeWidth + 4, 0, std::max(0, width() - typeWidth - 4), height());
}

// Must run after each change of the transition or the enabled flag, since labels and open handlers
// are set nowhere else.
void Za4TransitionControls::refresh() {
  QPointer<Za4TransitionControls> self = this;
  const bool custom = static_cast<bool>(actions_.pickCustomDuration);
  const auto opener = [self, custom](bool typeMenu) -> Za4PopUpButton::OpenHandler {
    // A plain lambda that hands back openMenu's task, not a coroutine. Its captures need not
    // survive the wait, so refresh may replace the handler while a menu is open.
    return [self, custom, typeMenu](QWidget* anchor) -> QCoro::Task<> {
      if (!self) return []() -> QCoro::Task<> { co_return; }();
      // Read when the menu opens, not when the handler was made. The reference is used up before
      // openMenu starts waiting, because the entries are built by value.
      const PresentationTransition& t = self->transition_;
      std::vector<Entry> entries = self->compact_ ? transitionCombinedMenu(t, custom)
                                   : typeMenu     ? transitionTypeMenu(t)
                                                  : transitionDurationMenu(t, custom);
      return self->openMenu(anchor, std::move(entries));
    };
  };
  if (compact_) {
    duration_->setIcon(TivroIcons::film);
    duration_->setLabel(transitionCompactLabel(transition_));
  } else {
    type_->setLabel(presentationTransitionTypeLabel(transition_.type));
    duration_->setLabel(QStringLiteral("%1 ms").arg(clampTransitionMs(transition_.durationMs)));
    type_->setOnOpen(enabled_ ? opener(true) : Za4PopUpButton::OpenHandler());
  }
  // While disabled, the button gets an empty handler in place of one that opens a menu.
  duration_->setOnOpen(enabled_ ? opener(false) : Za4PopUpButton::OpenHandler());
  // The size hint depends on the labels, so the layout has to ask again.
  updateGeometry();
}

QCoro::Task<> Za4TransitionControls::openMenu(QWidget* anchor, std::vector<Entry> entries) {
  QPointer<Za4TransitionControls> self = this;
  // The lower left corner of the button, in screen coordinates, so the menu opens right below it.
  const QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
  QCoro::Task<std::optional<Choice>> menu = showZa4Menu<Choice>(anchor, at, std::move(entries));
  const std::optional<Choice> choice = co_await std::move(menu);
  // The widget may have been deleted while the menu was open.
  if (!self) co_return;
  QCoro::Task<> applying = self->apply(choice);
  co_await std::move(applying);
}

// Takes the choice by value, so it lives in the coroutine through the wait for the picker. None
// means that nothing was chosen.
QCoro::Task<> Za4TransitionControls::apply(std::optional<TransitionMenuChoice> choice) {
  if (!choice) co_return;
  QPointer<Za4TransitionControls> self = this;
  // Choices are compared with the clamped duration: with 90 stored, choosing 120 counts as no
  // change and calls no handler.
  const int current = clampTransitionMs(transition_.durationMs);
  switch (choice->kind) {
    case Choice::Kind::type:
      // No member is touched after a handler returns, so the handler may update or even delete
      // this widget.
      if (choice->type != transition_.type && actions_.onTypeChanged) actions_.onTypeChanged(choice->type);
      co_return;
    case Choice::Kind::duration:
      if (choice->durationMs != current && actions_.onDurationChanged) actions_.onDurationChanged(choice->durationMs);
      co_return;
    case Choice::Kind::custom: {
      // A widget hidden by now asks for no custom duration.
      if (!actions_.pickCustomDuration || !isVisible()) co_return;
      QCoro::Task<std::optional<int>> picking = actions_.pickCustomDuration(current);
      const std::optional<int> picked = co_await std::move(picking);
      if (!self || !picked) co_return;
      // An owner's own picker may return any number, so it is clamped here too: 2500 becomes 2000.
      const int ms = clampTransitionMs(*picked);
      if (ms != current && self->actions_.onDurationChanged) self->actions_.onDurationChanged(ms);
      co_return;
    }
  }
}

Za4TransitionControlsActions openPresentationTransitionActions(ProviderContainer& container) {
  // Held as a pointer by both handlers, so the container must outlive the returned actions.
  ProviderContainer* c = &container;
  const auto change = [c](const PresentationTransitionChanges& changes) {
    auto& workflow = c->read(serviceWorkflowProvider.controller());
    // Read at each call, so a change goes to the presentation open at that moment, not the one
    // open when the handlers were made.
    const ServiceWorkflowState state = c->read(serviceWorkflowProvider);
    if (state.activePresentation.kind == PresentationKind::none) return;
    workflow.setActivePresentationTransition(state.activePresentation.transition.copyWith(changes));
  };
  // The picker is left empty, which makes the controls fall back to the duration dialog.
  return {
      .onTypeChanged = [change](PresentationTransitionType type) { change({.type = type}); },
      .onDurationChanged = [change](int ms) { change({.durationMs = ms}); },
  };
}

}  // namespace tivro

#include "moc_za4_transition_controls.cpp"
