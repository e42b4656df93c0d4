/*
 * Keeps a slide editor's last writes going after its view is gone, with the draft entry listed
 * meanwhile. Adopted writes are counted in running_: drain flushes the open editor and then polls
 * that count to zero, and setDraft reads it before letting the entry go. The coroutines hold a
 * shared pointer taken from self_, so instances have to come from makeSlideEditorWrites, which
 * fills it.
 */
#include "features/slides/ui/editor/slide_editor_writes.h"

#include "features/library_scope/state/editor_drafts.h"
#include "platform/async/timer_source.h"
#include "platform/log/log.h"

namespace tivro {

using namespace std::chrono_literals;

std::shared_ptr<SlideEditorWrites> makeSlideEditorWrites(Ref& ref) {
  auto writes = std::make_shared<SlideEditorWrites>(ref);
  writes->self_ = writes;
  return writes;
}

void SlideEditorWrites::setOpenEditor(const void* owner, OpenEditor editor) {
  owner_ = owner;
  open_ = std::move(editor);
}

void SlideEditorWrites::clearOpenEditor(const void* owner) {
  // A late call from an earlier owner must not wipe the entry of the editor that replaced it.
  if (owner_ != owner) return;
  owner_ = nullptr;
  open_ = {};
}

void SlideEditorWrites::adopt(QCoro::Task<bool> write) {
  ++running_;
  runAdopted(self_.lock(), std::move(write));
}

QCoro::Task<> SlideEditorWrites::runAdopted(std::shared_ptr<SlideEditorWrites> self, QCoro::Task<bool> write) {
  try {
    co_await std::move(write);
  } catch (...) {
    // Caught here so that the count below still drops; otherwise drain would wait forever.
    logError(u"slideEditor.adoptedWriteFailed", std::current_exception());
  }
  --self->running_;
  self->setDraft(false);
}

QCoro::Task<> SlideEditorWrites::drain() {
  auto self = self_.lock();
  if (self->open_.flush) {
    try {
      QCoro::Task<bool> flushing = self->open_.flush();
      co_await std::move(flushing);
    } catch (...) {
      logError(u"slideEditor.closeFlushFailed", std::current_exception());
    }
  }
  auto timers = self->ref_.read(timerSourceProvider);
  while (self->running_ > 0) co_await timers->sleep(10ms);
}

void SlideEditorWrites::setDraft(bool on) {
  auto& drafts = ref_.read(editorDraftsProvider.controller());
  if (drafts.isDisposed()) return;
  // With two adopted writes the first to finish finds running_ at 1 and leaves the entry; the last
  // one removes it.
  if (!on && (running_ > 0 || (open_.isDirty && open_.isDirty()))) return;
  QSet<QString> set = drafts.state();
  if (set.contains(kSlideEditorDraftId) == on) return;
  if (on) {
    set.insert(kSlideEditorDraftId);
  } else {
    set.remove(kSlideEditorDraftId);
  }
  drafts.replace(std::move(set));
}

const Provider<std::shared_ptr<SlideEditorWrites>> slideEditorWritesProvider(
    makeSlideEditorWrites, {.name = "slideEditorWrites"});

}  // namespace tivro
