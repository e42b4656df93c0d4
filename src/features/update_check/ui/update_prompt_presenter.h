#pragma once
// Shows the update check's decision as a modal dialog over the shell: never while something is
// on the audience output, each prompt at most once per run, and a blocking prompt only in a run
// that has not been live (it then waits for the next start).
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

#include "features/update_check/update_check_controller.h"
#include "platform/state/state.h"
#include "shared/widgets/single_child_host.h"
#include "ui/za4/za4_route.h"

namespace tivro {


// True while the audience output shows anything (a slide, media, props or a message).
bool audienceIsLive(Ref& ref);
extern const Provider<bool> updateLiveProvider;

// Ends the program through the main window's normal close path.
std::function<void()> defaultUpdateQuitApp(Ref& ref);
extern const Provider<std::function<void()>> updateQuitAppProvider;

class UpdatePromptPresenter : public SingleChildHost {
  Q_OBJECT
 public:
  UpdatePromptPresenter(ProviderContainer& container, QWidget* child, QWidget* parent = nullptr);
  ~UpdatePromptPresenter() override;

  // The prompt of the open dialog, and its route.
  std::optional<UpdatePrompt> showing() const { return showing_; }
  Za4Route* dialogRoute() const { return route_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void schedule();
  void consider();
  void present(const UpdatePrompt& prompt);
  void dialogClosed(Za4Route* route);

  ProviderContainer& container_;
  ProviderSubscription viewWatch_;
  ProviderSubscription liveWatch_;
  QSet<QString> shown_;  // "kind:version" of every prompt presented in this run
  std::optional<UpdatePrompt> showing_;
  QPointer<Za4Route> route_;
  bool liveSeen_ = false;
};

}  // namespace tivro
