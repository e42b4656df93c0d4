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

extern const Provider<QString> classicTemplateDeckIdProvider;

// The classic deck first, then the stored ones in their order.
extern const Provider<QStringList> scriptureTemplateIdsProvider;

extern const Provider<QString> activeScriptureTemplateIdProvider;

void feedActiveScriptureTemplate(Ref& ref, StreamSink<ScriptureTemplate> sink);
void feedScriptureTemplateDeck(Ref& ref, StreamSink<std::optional<SlideDeck>> sink, const QString& deckId);

extern const StreamProvider<ScriptureTemplate> activeScriptureTemplateProvider;

// None for a deck that does not exist, except the classic one, which is made on demand.
extern const StreamProviderFamily<std::optional<SlideDeck>, QString> scriptureTemplateDeckProvider;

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

extern const Provider<std::shared_ptr<ScriptureTemplateActions>> scriptureTemplateActionsProvider;

}  // namespace tivro
