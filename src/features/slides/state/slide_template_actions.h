#pragma once
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/settings/state/presentation_settings_controller.h"
#include "features/slides/state/slides_providers.h"

namespace tivro {

// Creating, copying, renaming and deleting templates, applying them, and carrying a template
// edit to the slides that still follow it. Keeps no state: the list lives in the workspace's
// presentation settings, the decks in its slides repository. Errors reach the caller.
// Thread affinity: the UI thread.
class SlideTemplateActions {
 public:
  explicit SlideTemplateActions(Ref ref) : ref_(ref) {}

  QCoro::Task<QString> create(QString name, std::optional<Slide> from = std::nullopt) const;
  QCoro::Task<QString> duplicate(QString templateId) const;
  QCoro::Task<> rename(QString templateId, QString name) const;
  // Takes the template off the list and empties its deck; followers keep their look.
  QCoro::Task<> deleteTemplate(QString templateId) const;
  QCoro::Task<> reset(QString deckId, QString slideId) const;
  QCoro::Task<> useForNewSlides(QString deckId, QString templateId) const;
  QCoro::Task<> applyToAll(QString deckId, QString templateId) const;
  QCoro::Task<> applyToSlide(QString deckId, QString slideId, QString templateId) const;
  QCoro::Task<> syncTemplateEdit(Slide newTemplateSlide, Slide oldTemplateSlide, QString templateId) const;

 private:
  Ref ref_;
};

extern const Provider<std::shared_ptr<SlideTemplateActions>> slideTemplateActionsProvider;

extern const Provider<QStringList> slideTemplateIdsProvider;

// None at first; then the template deck and each later version of it when the repository has it.
extern const StreamProviderFamily<std::optional<SlideDeck>, QString> slideTemplateDeckProvider;

}  // namespace tivro
