#pragma once
// The scripture activity's left rail, bound to the state: the lookup, the translations, the
// books and chapters of the selection and the recents go in; picks go to the lookup.
#include "features/scripture/ui/scripture_selection_watch.h"
#include "features/scripture/ui/za4_scripture_sidebar.h"
#include "platform/state/state.h"

#include <QWidget>

namespace tivro {

class TivroScriptureSidebar : public QWidget {
  Q_OBJECT
 public:
  explicit TivroScriptureSidebar(ProviderContainer& container, QWidget* parent = nullptr);
  ~TivroScriptureSidebar() override;
  Za4ScriptureSidebar* sidebar() const { return sidebar_; }

 private:
  void queueBuild();
  void build();

  ProviderContainer& container_;
  Za4ScriptureSidebar* sidebar_;
  std::vector<ProviderSubscription> watches_;
  ScriptureSelectionWatch lists_;
  bool buildQueued_ = false;
};

}  // namespace tivro
