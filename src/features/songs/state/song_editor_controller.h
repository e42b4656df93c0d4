#pragma once
// The song being edited in the slide editor's words mode. The whole song is edited as one lyrics
// text that lives only here until it is flushed: then the deck is re-sliced from it and the new
// slides and song are stored together. Details, arrangements and section names and colours are
// stored at once. Operations run in turn, each from the song the one before it saved.
#include "features/content/models/content_models.h"
#include "features/slides/models/slide.h"
#include "features/songs/models/song.h"
#include "platform/async/serial_queue.h"
#include "platform/state/state.h"

#include <QString>
#include <functional>
#include <optional>

namespace tivro {

struct SongEditorState {
  Song song{};
  QString text{};
  bool showBlankHint = false;  // the last apply found no lyric line
  // What the operator is told when the stored song could not be read; then nothing is edited or
  // saved over it.
  QString problem{};

  bool operator==(const SongEditorState&) const = default;
};

class SongEditorController : public StateController<SongEditorState> {
 public:
  SongEditorController(Ref ref, QString presentationId)
      : StateController(SongEditorState{}), ref_(std::move(ref)), presentationId_(std::move(presentationId)) {}

  const QString& presentationId() const { return presentationId_; }

  QCoro::Task<> load(QString deckId);
  // Nothing is stored until `flush`.
  void editText(QString text);
  // Applies the text when it was edited since the last apply.
  QCoro::Task<> flush();
  QCoro::Task<> applyText();

  QCoro::Task<> updateDetails(SongDetails details);
  // The new arrangement plays every section once, in song order.
  QCoro::Task<QString> addArrangement(QString name);
  QCoro::Task<> renameArrangement(QString arrangementId, QString name);
  QCoro::Task<> deleteArrangement(QString arrangementId);
  QCoro::Task<> setDefaultArrangement(std::optional<QString> arrangementId);
  QCoro::Task<> setArrangementSections(QString arrangementId, QList<QString> sectionIds);
  // Rewrites the section's own header line in the text too; the deck is not re-sliced.
  QCoro::Task<> renameSection(QString sectionId, QString name);
  QCoro::Task<> recolorSection(QString sectionId, qint64 color);

 private:
  QCoro::Task<> loadInTurn(QString deckId);
  QCoro::Task<> applyInTurn();
  QCoro::Task<> renameSectionInTurn(QString sectionId, QString name);
  // Runs `change` on the current song in turn and saves what it gives (nothing for none).
  QCoro::Task<> changeSong(std::function<std::optional<Song>(const Song&)> change);
  QCoro::Task<> changeInTurn(std::function<std::optional<Song>(const Song&)> change);
  QCoro::Task<> saveSong(Song song);
  // StateError with the problem while the stored song could not be read.
  void refuseUnreadable() const;

  Ref ref_;
  QString presentationId_;
  std::optional<QString> deckId_{};
  bool edited_ = false;
  QList<Slide> slides_{};  // the deck as last loaded or applied, in deck order
  SerialQueue queue_;
};

// One controller per presentation, kept while the container lives.
extern const ControllerProviderFamily<SongEditorController, QString> songEditorControllerProvider;

// The song or lyrics presentation that owns the deck; none while unknown, for any other deck,
// or without a library.
std::optional<ContentPresentation> songPresentationForDeckOf(Ref& ref, const QString& deckId);
extern const ProviderFamily<std::optional<ContentPresentation>, QString> songPresentationForDeckProvider;

}  // namespace tivro
