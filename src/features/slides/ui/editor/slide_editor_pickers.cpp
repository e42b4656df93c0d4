/*
 * Asks the user for a file through the system dialog and reports the result as an outcome with a
 * path. The dialog's filter depends on the kind of file, and a provider hands out the shared
 * picker object.
 */
#include "features/slides/ui/editor/slide_editor_pickers.h"

#include "ui/foundation/open_file_dialog.h"

#include <QApplication>

namespace tivro {
namespace {

class SystemPickers final : public SlideEditorPickers {
 public:
  QCoro::Task<SlideEditorFileChoice> pickFile(SlideEditorFileKind kind) override {
    QWidget* window = QApplication::activeWindow();
    // The dialog needs a parent window; with none active nothing is opened.
    if (!window) co_return SlideEditorFileChoice{.outcome = SlideEditorFileChoice::Outcome::unavailable};
    const QString title =
        kind == SlideEditorFileKind::images ? QStringLiteral("Choose a picture") : QStringLiteral("Choose a video");
    QCoro::Task<std::optional<QString>> picking = openOneFile(window, title, slideEditorFileFilter(kind));
    const std::optional<QString> path = co_await std::move(picking);
    // The default outcome is cancelled, so a dismissed dialog needs no field set.
    if (!path) co_return SlideEditorFileChoice{};
    co_return SlideEditorFileChoice{.outcome = SlideEditorFileChoice::Outcome::chosen, .path = *path};
  }
  QCoro::Task<std::optional<Za4MediaPick>> pickLibraryMedia(QWidget*, ProviderContainer&, MediaItemType) override {
    // An engaged optional with an empty pick, since nullopt would read as cancelled. It completes
    // without showing anything.
    co_return std::optional<Za4MediaPick>(Za4MediaPick{});
  }
};

}  // namespace

QString slideEditorFileFilter(SlideEditorFileKind kind) {
  return kind == SlideEditorFileKind::images ? QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.gif)")
                                             : QStringLiteral("Videos (*.mp4 *.mov *.m4v *.avi *.mkv *.webm)");
}

std::shared_ptr<SlideEditorPickers> makeSystemSlideEditorPickers() { return std::make_shared<SystemPickers>(); }

const Provider<std::shared_ptr<SlideEditorPickers>> slideEditorPickersProvider(
    [](Ref&) { return makeSystemSlideEditorPickers(); }, {.name = "slideEditorPickers"});

}  // namespace tivro
