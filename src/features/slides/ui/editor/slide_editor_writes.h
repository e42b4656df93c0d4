#pragma once
// Slide editor writes that outlive the editor's view: when the view goes other than through
// Done (another activity, a library switch, a deleted slide, the window closing), its pending
// edit is handed here and written; "slide-editor" leaves the drafts only after that write.
// The main window's close sequence awaits `drain` before the database closes. UI thread only.
#include "platform/state/state.h"

#include <QSet>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace tivro {

class EditorDraftsController;

class SlideEditorWrites {
 public:
  explicit SlideEditorWrites(Ref ref) : ref_(ref) {}

  // The open editor's own flush and dirty flag, for the close sequence; one editor at a time.
  struct OpenEditor {
    std::function<QCoro::Task<bool>()> flush{};
    std::function<bool()> isDirty{};
  };
  void setOpenEditor(const void* owner, OpenEditor editor);
  void clearOpenEditor(const void* owner);

  // Runs `write` to its end on its own.
  void adopt(QCoro::Task<bool> write);
  int running() const { return running_; }

  // Writes what the open editor holds and waits for every adopted write.
  QCoro::Task<> drain();

  // Lists or removes "slide-editor"; removal waits while adopted writes run or the open editor
  // is dirty.
  void setDraft(bool on);

 private:
  static QCoro::Task<> runAdopted(std::shared_ptr<SlideEditorWrites> self, QCoro::Task<bool> write);

  Ref ref_;
  const void* owner_ = nullptr;
  OpenEditor open_{};
  int running_ = 0;
  std::weak_ptr<SlideEditorWrites> self_;
  friend std::shared_ptr<SlideEditorWrites> makeSlideEditorWrites(Ref& ref);
};

std::shared_ptr<SlideEditorWrites> makeSlideEditorWrites(Ref& ref);

extern const Provider<std::shared_ptr<SlideEditorWrites>> slideEditorWritesProvider;

inline const QString kSlideEditorDraftId = QStringLiteral("slide-editor");

}  // namespace tivro
