#include "features/template_bin/model/template_bin_state.h"

#include <algorithm>

#include "features/content/models/content_ids.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/shell_actions/tivro_shell_actions.h"

namespace tivro {

std::optional<Slide> Za4TemplateTarget::selectedSlide() const {
  if (!selectedSlideId) return std::nullopt;
  for (const Slide& slide : slides)
    if (slide.id == *selectedSlideId) return slide;
  return std::nullopt;
}

std::optional<Za4TemplateTarget> templateTargetOf(Ref& ref) {
  const AsyncValue<std::optional<SlideDeck>> deck = ref.watch(activeSlideDeckProvider);
  const std::optional<SlideDeck>* loaded = deck.value();
  if (!loaded || !*loaded || isUnlistedDeckId((*loaded)->id)) return std::nullopt;
  const std::optional<QString> selected =
      ref.watch(presentationRuntimeProvider.select(&PresentationRuntimeState::selectedSlideId));
  const SlideDeck& d = **loaded;
  return Za4TemplateTarget{.deckId = d.id, .slides = d.slides, .selectedSlideId = selected, .templateId = d.templateId};
}

EditSlideTemplate editSlideTemplateOf(Ref& ref) {
  std::shared_ptr<TivroShellActions> actions = ref.watch(tivroShellActionsProvider);
  return [actions](QString templateId, Slide slide) -> QCoro::Task<> {
    auto opening = actions->openSlide(std::move(slide), std::move(templateId));
    co_await std::move(opening);
  };
}

QString templateFilterText(const QString& typed) { return typed.trimmed().toLower(); }

bool templatePassesFilter(const QString& name, const QString& filterText) {
  return filterText.isEmpty() || name.toLower().contains(filterText);
}

QString templateTileTooltip(const QString& name, bool canApply) {
  return name + (canApply ? QStringLiteral(" · double-click to apply to the selected slide")
                          : QStringLiteral(" · select a slide, then double-click to apply"));
}

QString templateTileSpokenLabel(const QString& name, bool inUse) {
  return name + QStringLiteral(", slide template") + (inUse ? QStringLiteral(", used by this presentation") : QString());
}

QString applyToAllLabel(qsizetype slideCount) {
  if (slideCount == 1) return QStringLiteral("Apply to the slide");
  return QStringLiteral("Apply to all ") + QString::number(slideCount) + QStringLiteral(" slides");
}

TemplateBinHeaderFit templateBinHeaderFit(double space) {
  const bool compact = space < 300;
  return {.compact = compact, .fieldWidth = std::clamp(space - (compact ? 60.0 : 140.0), 0.0, 160.0)};
}

const StateProvider<Za4BinTab> za4BinTabProvider([](Ref&) { return Za4BinTab::media; }, {.name = "za4BinTab"});

const StateProvider<QString> za4TemplateFilterProvider([](Ref&) { return QString(); }, {.name = "za4TemplateFilter"});

const Provider<std::optional<Za4TemplateTarget>> za4TemplateTargetProvider(
    templateTargetOf, {.name = "za4TemplateTarget"});

const Provider<EditSlideTemplate> za4EditSlideTemplateProvider(editSlideTemplateOf, {.name = "za4EditSlideTemplate"});

}  // namespace tivro
