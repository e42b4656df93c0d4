#pragma once
// What an operator does with a resolved passage: preview it, send it live, add it to the service,
// save it as slides, or show one chosen verse slide. Each success is remembered in the recents.
#include "features/scripture/models/scripture_passage.h"
#include "features/slides/models/slide.h"
#include "platform/state/state.h"
#include "shared/settings/presentation_transition.h"

#include <QList>
#include <memory>
#include <qcoro/qcorotask.h>

namespace tivro {

class ScriptureActionExecutor {
 public:
  virtual ~ScriptureActionExecutor() = default;
  virtual QCoro::Task<> preview(ScriptureResolvedPassage passage) const = 0;
  // On the runtime's selected output.
  virtual QCoro::Task<> goLive(ScriptureResolvedPassage passage) const = 0;
  virtual QCoro::Task<> addToService(ScriptureResolvedPassage passage) const = 0;
  virtual QCoro::Task<> createSlides(ScriptureResolvedPassage passage) const = 0;
  // Stages `shown` as they are, previews `chosen` and, with `goLive`, takes it to the audience.
  virtual QCoro::Task<> showSlide(ScriptureResolvedPassage passage, bool goLive, Slide chosen,
                                  QList<Slide> shown) const = 0;
};

// Keeps no state; each call reads what it needs when it runs. Failures reach the caller and
// leave no recent. UI thread only.
class ScriptureActions : public ScriptureActionExecutor {
 public:
  explicit ScriptureActions(Ref ref) : ref_(ref) {}

  QCoro::Task<> preview(ScriptureResolvedPassage passage) const override;
  QCoro::Task<> goLive(ScriptureResolvedPassage passage) const override;
  QCoro::Task<> addToService(ScriptureResolvedPassage passage) const override;
  QCoro::Task<> createSlides(ScriptureResolvedPassage passage) const override;
  QCoro::Task<> showSlide(ScriptureResolvedPassage passage, bool goLive, Slide chosen, QList<Slide> shown) const override;

 private:
  Ref ref_;
};

// The transition scripture is shown with from now on; also the open one's while the transient
// passage is open.
void setScriptureTransition(ProviderContainer& container, const PresentationTransition& transition);

extern const Provider<std::shared_ptr<ScriptureActionExecutor>> scriptureActionsProvider;

}  // namespace tivro
