/*
 * Both public calls go through one pass, `run`, which differs only in whether it writes, so the
 * dry run counts by the same rules that saving uses. The pass lists the presentations, patches the
 * stored JSON text of each song or lyrics one in turn, then handles the saved section presets. A
 * failed listing ends it. A later failure is counted and the pass goes on, so a saving run can
 * finish with part of the library changed.
 */
#include "features/songs/state/section_recolour_service.h"

#include "features/content/state/content_providers.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "features/songs/models/section_presets.h"
#include "platform/async/detail/completion.h"

namespace tivro {
namespace {

using PresentationList = QList<ContentPresentation>;

// The first value of the workspace's listing; failures reach the caller.
QCoro::Task<PresentationList> listPresentations(std::shared_ptr<PresentationsRepository> repository) {
  auto first = std::make_shared<detail::Completion<PresentationList>>();
  PresentationTypeSet types;
  for (PresentationType type : kAllPresentationTypes) types.insert(type);
  // The watch sits in a local so that it lives across the co_await below. It may report more than
  // once, and `isDone` lets only the first value or error through.
  SqlWatch watch = repository->watchPresentationsOfTypes(
      types,
      [first](PresentationList list) {
        if (!first->isDone()) first->setValue(std::move(list));
      },
      [first](const SqlError& error) {
        if (!first->isDone()) first->setError(std::make_exception_ptr(error));
      });
  PresentationList list = co_await *first;
  co_return list;
}

}  // namespace

QCoro::Task<SectionRecolourCounts> SectionRecolourService::count() {
  QCoro::Task<SectionRecolourCounts> counting = run(false);
  co_return co_await std::move(counting);
}

QCoro::Task<SectionRecolourCounts> SectionRecolourService::apply() {
  try {
    QCoro::Task<SectionRecolourCounts> applying = run(true);
    SectionRecolourCounts counts = co_await std::move(applying);
    co_return counts;
  } catch (...) {
    co_return SectionRecolourCounts{.failures = 1};
  }
}

QCoro::Task<SectionRecolourCounts> SectionRecolourService::run(bool save) {
  SectionRecolourCounts counts;
  std::shared_ptr<PresentationsRepository> repository;
  PresentationList listed;
  try {
    repository = ref_.read(presentationsRepositoryProvider);
    QCoro::Task<PresentationList> listing = listPresentations(repository);
    listed = co_await std::move(listing);
  } catch (...) {
    co_return SectionRecolourCounts{.failures = 1, .readFailed = true};
  }

  for (const ContentPresentation& presentation : listed) {
    if (presentation.type != PresentationType::song && presentation.type != PresentationType::lyrics) continue;
    try {
      QCoro::Task<std::optional<QString>> reading = repository->getSongJson(presentation.id);
      const std::optional<QString> stored = co_await std::move(reading);
      // There are three outcomes. No patch means unreadable text; a patch with 0 replaced leaves
      // the song unwritten and uncounted; a patch with 3 replaced adds 3 to `sectionsUpdated` and
      // 1 to `songsUpdated`.
      const std::optional<SongColourPatch> patch = patchRetiredSectionColours(stored);
      if (!patch) {
        ++counts.songsUnreadable;
        continue;
      }
      if (patch->replaced == 0) continue;
      if (save) {
        QCoro::Task<> writing = repository->updateSongJson(presentation.id, patch->text);
        co_await std::move(writing);
      }
      // Reached only once any write has succeeded: a throw above adds to `failures` alone, so no
      // song counts as both updated and failed.
      counts.sectionsUpdated += patch->replaced;
      ++counts.songsUpdated;
    } catch (...) {
      ++counts.failures;
    }
  }

  try {
    PresentationSettingsController& settings = ref_.read(presentationSettingsProvider.controller());
    QCoro::Task<> loading = settings.loaded();
    co_await std::move(loading);
    const std::optional<std::vector<SongSectionPreset>> saved = ref_.read(presentationSettingsProvider).settings.sectionPresets;
    // Without saved presets the built-in ones are in force, and they have today's colours.
    if (saved) {
      auto [presets, replaced] = withRetiredPresetColoursReplaced(*saved);
      counts.presetsUpdated = replaced;
      if (save && replaced > 0) {
        PresentationSettingsController& writer = ref_.read(presentationSettingsProvider.controller());
        QCoro::Task<> storing = writer.setSectionPresets(presets);
        co_await std::move(storing);
      }
    }
  } catch (...) {
    // `presetsUpdated` is set before the presets are written, so a failed write has to take it
    // back.
    counts.presetsUpdated = 0;
    ++counts.failures;
  }
  co_return counts;
}

const Provider<std::shared_ptr<SectionRecolourService>> sectionRecolourServiceProvider(
    [](Ref& ref) { return std::make_shared<SectionRecolourService>(ref); }, {.name = "sectionRecolourService"});

}  // namespace tivro
