#pragma once
// The shell's action controller: the one object through which the main window's views, the
// command palette and the remote control perform operations that touch several state holders.
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/content/models/content_models.h"
#include "features/document_import/state/document_import_providers.h"
#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/models/output_management_state.h"
#include "features/presentation_runtime/models/presentation_frame.h"
#include "features/slides/models/slide.h"
#include "features/songs/models/song_slots.h"
#include "features/service_workflow/models/service_workflow_state.h"
#include "platform/state/state.h"

namespace tivro {

// Holds only its Ref; shared freely. UI thread only. Repository failures reach the caller and
// stop the steps after them; a missing precondition ends an operation silently.
class TivroShellActions {
 public:
  explicit TivroShellActions(Ref ref) : ref_(std::move(ref)) {}

  // --- collections and presentations ---
  void focusLibrary(const ContentLibrary& library);
  void focusPlaylist(const ContentPlaylist& playlist);
  // Nothing for a category that lists no presentations.
  void focusCategory(LibraryCategory category);
  void openLibraryPresentation(const ContentLibrary& library, const ContentPresentation& presentation);
  void openPlaylistEntry(const ContentPlaylistEntryRecord& record, const ContentPlaylist& playlist);
  // False (and nothing done) when the active collection is not a category.
  bool openCategoryPresentation(const ContentPresentation& presentation);

  QCoro::Task<> createLibrary(QString name, std::optional<QString> iconName);
  QCoro::Task<> renameLibrary(ContentLibrary library, QString name);
  QCoro::Task<> setLibraryIcon(ContentLibrary library, std::optional<QString> iconName);
  QCoro::Task<> reorderLibraries(QStringList libraryIds);
  // `shown` is the list as the sidebar shows it; the focus moves to its first other entry.
  QCoro::Task<> deleteLibrary(ContentLibrary library, QList<ContentLibrary> shown);
  QCoro::Task<> createPlaylist();
  QCoro::Task<> renamePlaylist(ContentPlaylist playlist, QString name);
  QCoro::Task<> deletePlaylist(ContentPlaylist playlist, QList<ContentPlaylist> shown);
  QCoro::Task<> addPresentationToPlaylist(QString playlistId, QString presentationId);
  QCoro::Task<> movePresentationToLibrary(QString presentationId, ContentLibrary library);
  QCoro::Task<> setPresentationCategory(QString presentationId, LibraryCategory category);

  // Where a new or imported item goes: the active library, playlist or category, else the first
  // library (or playlist) when the sidebar points there; none (or a service) means nowhere.
  std::optional<WorkflowCollectionRef> targetCollection(bool libraryDestination, bool playlistsDestination,
                                                        const QList<ContentLibrary>& libraries,
                                                        const QList<ContentPlaylist>& playlists) const;
  // Why a new item has no place when the folders (or playlists) it would be put in by the rule
  // above couldn't be read (`librariesError`, `playlistsError`); empty otherwise. A list that
  // failed to read is never taken for an empty one that leaves the item somewhere else.
  QString placementProblem(bool libraryDestination, bool playlistsDestination, const AsyncError* librariesError,
                           const AsyncError* playlistsError) const;
  // Creates an item titled by the new-item rule against `takenTitles` in `target` and opens it.
  QCoro::Task<> createItemIn(std::optional<WorkflowCollectionRef> target, QStringList takenTitles);

  // The sidebar's item operations, by the item's kind: a library item is its presentation, a
  // playlist item its entry record. `takenTitles` are the titles of the items listed now.
  // Copies the presentation with its slides (a song's sections follow the copied slide ids),
  // into the playlist too when `playlistId` is given, and opens the copy.
  QCoro::Task<> duplicatePresentationItem(ContentPresentation source, std::optional<QString> playlistId,
                                          QStringList takenTitles, QList<ContentLibrary> libraries,
                                          QList<ContentPlaylist> playlists);
  QCoro::Task<> renameLibraryItem(ContentPresentation presentation, QString name);
  // Sets the entry's label; the stored presentation keeps its title.
  QCoro::Task<> renamePlaylistItem(ContentPlaylistEntryRecord record, QString name);
  QCoro::Task<> removeLibraryItem(ContentPresentation presentation);
  QCoro::Task<> removePlaylistItem(ContentPlaylistEntryRecord record);

  // --- text and document import, into a target from `targetCollection` ---
  // None (and nothing read) without a target; a blank clipboard fails before any preview.
  QCoro::Task<std::optional<TextImportPreview>> prepareUpcomingTextImportFromClipboard(
      std::optional<WorkflowCollectionRef> target);
  QCoro::Task<std::optional<TextImportPreview>> prepareUpcomingTextImportFromFile(std::optional<WorkflowCollectionRef> target,
                                                                                 QString filePath);
  // Import, then open the result within the target. A stopped `stop` ends the import with
  // nothing of it kept.
  QCoro::Task<std::optional<DocumentImportResult>> importUpcomingPreparedText(std::optional<WorkflowCollectionRef> target,
                                                                              DocumentImportProgressCallback onProgress,
                                                                              TextImportPreview preview, QString title,
                                                                              WorkerStop stop = {});
  QCoro::Task<std::optional<DocumentImportResult>> importUpcomingDocumentFromFile(
      std::optional<WorkflowCollectionRef> target, DocumentImportProgressCallback onProgress, QString filePath,
      WorkerStop stop = {});

  // Appends the clipboard's lyrics to the open presentation's deck, with song sections for their
  // headers. The number of slides added; none when no presentation with a deck is open.
  QCoro::Task<std::optional<int>> pasteLyricsIntoActivePresentation();

  // --- slides, outputs and editors ---
  // Selects and previews; goes live on the audience too when Live on select is on.
  QCoro::Task<> selectSlide(Slide slide);
  QCoro::Task<> selectSlot(SongSlot slot);
  // Empties both channels (a stage blackout included) and the audience's extra layers.
  void clearAll();
  void selectOutput(ManagedOutputRole role);
  void sendBlackFrame();
  // A blank `deckId` means the open presentation's deck.
  QCoro::Task<> openSlide(Slide slide, std::optional<QString> deckId);
  void closeSlideEditor();
  // Opens the stage layout editor on a snapshot of the scene; without one, the displays settings.
  QCoro::Task<> openStageEditor(std::optional<ManagedOutputScene> scene);
  void closeStageEditor();
  void openSettings();
  void openStageDisplaySettings();
  void openMedia();
  void openAudio();
  // What is live stays live; selection and preview of the deleted slide are cleared.
  QCoro::Task<> deleteSlide(Slide slide, std::optional<QString> deckId);
  QCoro::Task<> duplicateSlide(Slide slide, std::optional<QString> deckId);
  QCoro::Task<> resetSlideToTemplate(Slide slide, std::optional<QString> deckId);
  QCoro::Task<bool> slideLeftItsTemplate(Slide slide);
  QCoro::Task<> setActivePresentationTransitionType(PresentationTransitionType type);
  // Clamped to 120..2000 ms.
  QCoro::Task<> setActivePresentationTransitionDuration(qint64 durationMs);

 private:
  void openImported(const WorkflowCollectionRef& target, const DocumentImportResult& result);
  void rememberEditorOrigin();
  void returnFromEditor();
  std::optional<QString> resolveDeck(const std::optional<QString>& deckId) const;
  QCoro::Task<> changeActiveTransition(std::optional<PresentationTransitionType> type, std::optional<qint64> durationMs);
  void refocusIfActive(const WorkflowCollectionRef& renamed);
  bool isActiveCollection(const QString& id, WorkflowCollectionKind kind) const;

  Ref ref_;
};

// The black slide and frame that black out a channel, for the open presentation (none open:
// titled "Black" with no presentation and deck ids). `nowUs` gives the activation token.
struct BlackFrame {
  Slide slide{};
  PresentationFrame frame{};
};
BlackFrame makeBlackFrame(const PresentationRef& open, qint64 nowUs);

extern const Provider<std::shared_ptr<TivroShellActions>> tivroShellActionsProvider;

// "New presentation" from anywhere in the shell: a new item in the collection the sidebar points
// at, titled against the items it lists now.
QCoro::Task<> createNewItem(ProviderContainer& container);

}  // namespace tivro
