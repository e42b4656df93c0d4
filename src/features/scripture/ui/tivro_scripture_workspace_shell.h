#pragma once
// The scripture activity's centre, bound to the state: keeps the reference field and the
// lookup's text in step (typing waits 120 ms; Enter and the clear button go at once), turns the
// resolved passage into its slide plan on the active template, and runs what the workspace's
// controls ask for. Its field answers the focus-search command while it is shown.
#include "features/scripture/templates/scripture_templates.h"
#include "features/scripture/ui/scripture_selection_watch.h"
#include "features/scripture/ui/za4_scripture_workspace.h"
#include "platform/async/timer_source.h"
#include "platform/state/state.h"

#include <QWidget>
#include <map>

namespace tivro {

class TivroScriptureWorkspaceShell : public QWidget {
  Q_OBJECT
 public:
  explicit TivroScriptureWorkspaceShell(ProviderContainer& container, QWidget* parent = nullptr);
  ~TivroScriptureWorkspaceShell() override;

  Za4ScriptureWorkspace* workspace() const { return workspace_; }
  bool typingPending() const { return typingTimer_.isActive(); }
  // Every build so far and the builds that drew new slides, for the tests and the bench.
  int builds() const { return builds_; }
  int slidePlanBuilds() const { return planBuilds_; }
  // What the focus-search command runs: focus the field and select all of it.
  bool focusSearch();

 private:
  void queueBuild();
  void build();
  void syncReferenceField(const QString& input);
  void queueReferenceUpdate(const QStringList& books, const QString& text);
  void resolveReferenceImmediately(const QStringList& books, const QString& text);
  void editTemplate();
  Za4ScriptureTemplateBarParams templateBar(const std::optional<ScriptureTemplate>& active);
  QList<TivroWorkspaceCardData> cardsFor(const ScriptureResolvedPassage& passage,
                                         const std::optional<Slide>& templateSlide);

  ProviderContainer& container_;
  std::shared_ptr<SlideThumbnailCache> thumbnails_;
  Za4ScriptureWorkspace* workspace_;
  std::shared_ptr<TimerSource> timers_;
  TimerHandle typingTimer_;
  std::vector<ProviderSubscription> watches_;
  ScriptureSelectionWatch lists_;
  std::map<QString, ProviderSubscription> templateDeckWatches_;
  bool buildQueued_ = false;
  bool referenceSyncQueued_ = false;
  bool editPending_ = false;
  bool liveOnSelect_ = false;
  std::optional<ScriptureResolvedPassage> lastPassage_;
  // The slide plan of the last build, and what it was drawn from.
  std::optional<ScriptureResolvedPassage> planPassage_;
  std::optional<Slide> planTemplate_;
  QList<Slide> planSlides_;
  int searchToken_ = 0;
  int builds_ = 0;
  int planBuilds_ = 0;
};

}  // namespace tivro
