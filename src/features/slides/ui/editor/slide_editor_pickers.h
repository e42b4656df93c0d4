#pragma once
// What the editor's insert and background commands ask the user for: one file of a kind, or a
// managed media item. Tests replace both through the provider.
#include "features/media/models/media_item_record.h"
#include "platform/state/state.h"

#include <QString>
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

// The chosen item, or none when the user chose "From your computer…".
struct Za4MediaPick {
  std::optional<MediaItemRecord> item{};
};

class SlideEditorPickers {
 public:
  virtual ~SlideEditorPickers() = default;
  // Opens one file of the kind's group ("Images" or "Videos"), leaving the event loop running.
  virtual QCoro::Task<SlideEditorFileChoice> pickFile(SlideEditorFileKind kind) = 0;
  // None when cancelled.
  virtual QCoro::Task<std::optional<Za4MediaPick>> pickLibraryMedia(MediaItemType type) = 0;
};

// The system file dialog; until the media library offers its picker, every library pick goes
// straight to "From your computer…".
std::shared_ptr<SlideEditorPickers> makeSystemSlideEditorPickers();

inline const auto slideEditorPickersProvider = Provider<std::shared_ptr<SlideEditorPickers>>(
    [](Ref&) { return makeSystemSlideEditorPickers(); }, {.name = "slideEditorPickers"});

// The dialog's filter for a kind, e.g. "Images (*.png *.jpg *.jpeg *.webp *.gif)".
QString slideEditorFileFilter(SlideEditorFileKind kind);

}  // namespace tivro
