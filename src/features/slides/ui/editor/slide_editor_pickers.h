#pragma once
// What the editor's insert and background commands ask the user for: one file of a kind, or a
// managed media item. Tests replace both through the provider.
#include "features/media/models/media_item_record.h"
#include "features/media/models/media_pick.h"
#include "platform/state/state.h"

#include <QString>

class QWidget;
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

enum class SlideEditorFileKind { images, videos };

struct SlideEditorFileChoice {
  enum class Outcome { chosen, cancelled, unavailable, failed };
  Outcome outcome = Outcome::cancelled;
  QString path{};   // when chosen
  QString error{};  // when failed: the platform's words, for the log
};

class SlideEditorPickers {
 public:
  virtual ~SlideEditorPickers() = default;
  // Opens one file of the kind's group ("Images" or "Videos"), leaving the event loop running.
  virtual QCoro::Task<SlideEditorFileChoice> pickFile(SlideEditorFileKind kind) = 0;
  // A picture or video of the media library, shown over `context`; none when cancelled.
  virtual QCoro::Task<std::optional<Za4MediaPick>> pickLibraryMedia(QWidget* context, ProviderContainer& container,
                                                                    MediaItemType type) = 0;
};

// The system file dialog; every library pick goes straight to "From your computer…". The program
// puts the media library's picker in its place (slideEditorLibraryPickersOverride).
std::shared_ptr<SlideEditorPickers> makeSystemSlideEditorPickers();

extern const Provider<std::shared_ptr<SlideEditorPickers>> slideEditorPickersProvider;

// The dialog's filter for a kind, e.g. "Images (*.png *.jpg *.jpeg *.webp *.gif)".
QString slideEditorFileFilter(SlideEditorFileKind kind);

}  // namespace tivro
