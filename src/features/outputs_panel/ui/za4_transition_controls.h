#pragma once
// Shows a presentation's transition and offers to change it from menus: a type button and a
// duration button, or one compact button that offers both. It stores nothing: a real change of
// type or duration goes to the owner's handlers.
#include "shared/settings/presentation_transition.h"
#include "platform/state/state.h"
#include "ui/components/tivro_context_menu_entries.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace tivro {

class Za4PopUpButton;

inline constexpr int kTransitionPresetDurations[] = {200, 320, 500, 800, 1200};

// What a transition menu line chooses.
struct TransitionMenuChoice {
  enum class Kind { type, duration, custom } kind = Kind::type;
  PresentationTransitionType type = PresentationTransitionType::cut;
  int durationMs = 0;
  bool operator==(const TransitionMenuChoice&) const = default;
};

int clampTransitionMs(qint64 ms);
// The presets and the current clamped duration, ascending, without repeats.
QList<int> transitionDurationList(qint64 currentMs);
// Seconds with at most two decimals: "0.32 s", "0.5 s", "2 s".
QString transitionSecondsText(int ms);
QString transitionCompactLabel(const PresentationTransition& transition);

std::vector<TivroContextMenuEntry<TransitionMenuChoice>> transitionTypeMenu(const PresentationTransition& transition);
std::vector<TivroContextMenuEntry<TransitionMenuChoice>> transitionDurationMenu(const PresentationTransition& transition,
                                                                                 bool customAvailable);
std::vector<TivroContextMenuEntry<TransitionMenuChoice>> transitionCombinedMenu(const PresentationTransition& transition,
                                                                                 bool customAvailable);

struct Za4TransitionControlsActions {
  std::function<void(PresentationTransitionType)> onTypeChanged;
  std::function<void(int)> onDurationChanged;
  // Asks for a custom duration, given the current one; by default the duration dialog.
  std::function<QCoro::Task<std::optional<int>>(int)> pickCustomDuration;
};

// Handlers that change the open presentation's transition (nothing while none is open).
Za4TransitionControlsActions openPresentationTransitionActions(ProviderContainer& container);

class Za4TransitionControls : public QWidget {
  Q_OBJECT
 public:
  Za4TransitionControls(bool compact, Za4TransitionControlsActions actions, QWidget* parent = nullptr);

  void setTransition(const PresentationTransition& transition);
  void setEnabled(bool enabled);
  const PresentationTransition& transition() const { return transition_; }

  // Carries out a chosen menu line: only real changes reach the handlers.
  QCoro::Task<> apply(std::optional<TransitionMenuChoice> choice);

  Za4PopUpButton* typeButton() const { return type_; }          // none in the compact form
  Za4PopUpButton* durationButton() const { return duration_; }  // the compact form's only button
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void refresh();
  QCoro::Task<> openMenu(QWidget* anchor, std::vector<TivroContextMenuEntry<TransitionMenuChoice>> entries);

  bool compact_;
  bool enabled_ = true;
  Za4TransitionControlsActions actions_;
  PresentationTransition transition_;
  Za4PopUpButton* type_ = nullptr;
  Za4PopUpButton* duration_;
};

}  // namespace tivro
