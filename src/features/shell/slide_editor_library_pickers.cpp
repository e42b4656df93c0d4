/*
 * Serves the slide editor's two kinds of pick: file picks are forwarded to the wrapped pickers,
 * while library picks read the media records and show them in the media picker. Both are
 * coroutines, so they guard what they use against going away during a wait.
 */
#include "features/shell/slide_editor_library_pickers.h"

#include "features/media_library/state/media_activity_state.h"
#include "features/media_library/ui/za4_media_picker.h"
#include "features/slides/ui/editor/slide_editor_pickers.h"

#include <QPointer>
#include <QWidget>

namespace tivro {
namespace {

class LibraryPickers final : public SlideEditorPickers {
 public:
  explicit LibraryPickers(std::shared_ptr<SlideEditorPickers> files) : files_(std::move(files)) {}

  QCoro::Task<SlideEditorFileChoice> pickFile(SlideEditorFileKind kind) override {
    // This copy lives in the coroutine frame and keeps the wrapped pickers alive until the choice
    // is made, even if this object goes first. It must not be null.
    auto files = files_;
    QCoro::Task<SlideEditorFileChoice> picking = files->pickFile(kind);
    SlideEditorFileChoice choice = co_await std::move(picking);
    co_return choice;
  }

  QCoro::Task<std::optional<Za4MediaPick>> pickLibraryMedia(QWidget* context, ProviderContainer& container,
                                                            MediaItemType type) override {
    // Turns null if the widget is destroyed during the read below. A context that was null from
    // the start is allowed and goes on to the picker.
    QPointer<QWidget> over = context;
    ProviderContainer* c = &container;
    // Read fresh each time, so an import made a moment ago is offered.
    QCoro::Task<QList<MediaItemRecord>> reading = readPickableMedia(container.read(productionContentRepositoryProvider));
    const QList<MediaItemRecord> items = co_await std::move(reading);
    if (context && !over) co_return std::nullopt;  // the editor closed while the list was read
    QCoro::Task<std::optional<Za4MediaPick>> showing = showZa4MediaPicker(over, *c, items, type);
    std::optional<Za4MediaPick> pick = co_await std::move(showing);
    co_return pick;
  }

 private:
  std::shared_ptr<SlideEditorPickers> files_;
};

}  // namespace

std::shared_ptr<SlideEditorPickers> makeSlideEditorLibraryPickers(std::shared_ptr<SlideEditorPickers> files) {
  return std::make_shared<LibraryPickers>(std::move(files));
}

Override slideEditorLibraryPickersOverride() {
  return slideEditorPickersProvider.overrideWith(
      [](Ref&) { return makeSlideEditorLibraryPickers(makeSystemSlideEditorPickers()); });
}

}  // namespace tivro
