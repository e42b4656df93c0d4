#pragma once
// The ids of editors that hold unsaved changes. The slide editor lists "slide-editor" while its
// edits are not written; the cloud restore waits while any id is listed.
#include "platform/state/state.h"

#include <QSet>
#include <QString>

namespace tivro {

class EditorDraftsController : public StateController<QSet<QString>> {
 public:
  EditorDraftsController() : StateController(QSet<QString>{}) {}
  // Replaces the whole set.
  void replace(QSet<QString> drafts) { setState(std::move(drafts)); }
  bool isDisposed() const { return !mounted(); }
};

extern const ControllerProvider<EditorDraftsController> editorDraftsProvider;

}  // namespace tivro
