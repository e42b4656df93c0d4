#pragma once
// The looks verse slides can take in the open library: the built-in classic deck, made the first
// time it is needed, and the user's copies. Which decks are templates and which is in force
// lives in the library's scripture settings; the decks themselves are unlisted slide decks.
#include "features/scripture/models/scripture_slide_generator.h"
#include "features/scripture/state/scripture_settings_controller.h"
#include "features/slides/state/slides_providers.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

// "scripture_template_classic", with "_" and the trimmed workspace id when there is one.
QString classicTemplateDeckIdFor(const std::optional<QString>& workspaceId);

struct ScriptureTemplate {
  QString deckId{};
  Slide slide{};  // the deck's first slide; the classic slide for an empty deck

  bool operator==(const ScriptureTemplate&) const = default;
};

// Stores the classic deck when the library has none.
QCoro::Task<> ensureClassicTemplateDeck(std::shared_ptr<SlidesRepository> repo, QString classicId);
// The template in force: the active deck, or the classic one when none is active or its deck
// is gone (the settings are left as stored).
QCoro::Task<ScriptureTemplate> readActiveScriptureTemplate(Ref ref);

inline const auto classicTemplateDeckIdProvider = Provider<QString>(
    [](Ref& ref) {
      const CurrentWorkspaceScope scope = ref.watch(currentWorkspaceScopeProvider);
      return classicTemplateDeckIdFor(scope.isReady ? std::optional(scope.workspaceId) : std::nullopt);
    },
    {.name = "classicTemplateDeckId"});

// The classic deck first, then the stored ones in their order.
inline const auto scriptureTemplateIdsProvider = Provider<QStringList>(
    [](Ref& ref) {
      const QString classic = ref.watch(classicTemplateDeckIdProvider);
      QStringList ids{classic};
      const QStringList stored = ref.watch(scriptureSettingsProvider.select(
          [](const ScriptureSettingsState& s) { return s.settings.templateDeckIds; }));
      for (const QString& id : stored)
        if (id != classic && !ids.contains(id)) ids << id;
      return ids;
    },
    {.name = "scriptureTemplateIds"});

inline const auto activeScriptureTemplateIdProvider = Provider<QString>(
    [](Ref& ref) {
      const QStringList ids = ref.watch(scriptureTemplateIdsProvider);
      const std::optional<QString> active = ref.watch(scriptureSettingsProvider.select(
          [](const ScriptureSettingsState& s) { return s.settings.activeTemplateDeckId; }));
      return active && ids.contains(*active) ? *active : ids.first();
    },
    {.name = "activeScriptureTemplateId"});

void feedActiveScriptureTemplate(Ref& ref, StreamSink<ScriptureTemplate> sink);
void feedScriptureTemplateDeck(Ref& ref, StreamSink<std::optional<SlideDeck>> sink, const QString& deckId);

inline const auto activeScriptureTemplateProvider =
    StreamProvider<ScriptureTemplate>(feedActiveScriptureTemplate, {.name = "activeScriptureTemplate"});

// None for a deck that does not exist, except the classic one, which is made on demand.
inline const auto scriptureTemplateDeckProvider = StreamProviderFamily<std::optional<SlideDeck>, QString>(
    feedScriptureTemplateDeck, {.name = "scriptureTemplateDeck"});

// The template bar's operations. Keeps no state; each reads the library's repository and
// settings when called. Errors of the repository and of the settings save reach the caller.
// Thread affinity: the UI thread.
class ScriptureTemplateActions {
 public:
  explicit ScriptureTemplateActions(Ref ref) : ref_(ref) {}

  QCoro::Task<> ensureClassic() const;
  // Listed last and in force at once; returns the new deck's id.
  QCoro::Task<QString> duplicate(QString deckId) const;
  // A blank name or a missing deck changes nothing.
  QCoro::Task<> rename(QString deckId, QString name) const;
  // Forgets a listed user template (its deck stays stored); false for the classic deck or an
  // id that is not listed.
  QCoro::Task<bool> remove(QString deckId) const;
  QCoro::Task<> setActive(QString deckId) const;

 private:
  Ref ref_;
};

inline const auto scriptureTemplateActionsProvider = Provider<std::shared_ptr<ScriptureTemplateActions>>(
    [](Ref& ref) { return std::make_shared<ScriptureTemplateActions>(ref); }, {.name = "scriptureTemplateActions"});

}  // namespace tivro
