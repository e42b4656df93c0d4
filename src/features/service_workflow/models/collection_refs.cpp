/*
 * Turns stored libraries, playlists, categories and presentations into the references the workflow
 * state holds, and finds titles for new and copied items. A presentation reference is built from
 * the record, the collection it is opened from and an optional title, and copies their values, so
 * a later edit of the record doesn't reach it. Blank titles are replaced here before anything is
 * shown or numbered.
 */
#include "features/service_workflow/models/collection_refs.h"

#include <QSet>

#include "shared/database/tivro_database.h"

namespace tivro {

WorkflowCollectionRef libraryCollectionRef(const ContentLibrary& library, bool focused) {
  // Just the shown name changes for the default library; the id stays the real one, so lookups by
  // id work either way.
  const bool unsorted = focused && TivroDatabase::isDefaultLibraryRowId(library.id);
  return {.id = library.id, .name = unsorted ? QStringLiteral("Unsorted") : library.name,
          .kind = WorkflowCollectionKind::library};
}

WorkflowCollectionRef playlistCollectionRef(const ContentPlaylist& playlist) {
  return {.id = playlist.id, .name = playlist.name, .kind = WorkflowCollectionKind::playlist};
}

WorkflowCollectionRef categoryCollectionRef(LibraryCategory category) {
  return {.id = category.id(), .name = category.label(), .kind = WorkflowCollectionKind::category};
}

std::optional<LibraryCategory> categoryOfCollection(const WorkflowCollectionRef& collection) {
  if (collection.kind != WorkflowCollectionKind::category) return std::nullopt;
  return LibraryCategory::fromId(collection.id);
}

QString presentationDisplayTitle(const ContentPresentation& presentation) {
  const QString title = presentation.title.trimmed();
  return title.isEmpty() ? QStringLiteral("Untitled item") : title;
}

PresentationKind openedKindOf(PresentationType type) {
  switch (type) {
    case PresentationType::song: return PresentationKind::song;
    case PresentationType::announcement: return PresentationKind::announcement;
    case PresentationType::countdown: return PresentationKind::countdown;
    case PresentationType::media: return PresentationKind::media;
    // These three types open as a plain presentation, so the reference no longer tells them apart.
    case PresentationType::presentation:
    case PresentationType::scripture:
    case PresentationType::lyrics: return PresentationKind::presentation;
  }
  return PresentationKind::presentation;
}

PresentationRef openedPresentationRef(const ContentPresentation& presentation, const WorkflowCollectionRef& collection,
                                      const QString& title) {
  const QString shown = title.trimmed();
  return {.id = presentation.id,
          .deckId = presentation.deckId,
          .title = shown.isEmpty() ? presentationDisplayTitle(presentation) : shown,
          .collectionLabel = collection.name,
          .kind = openedKindOf(presentation.type),
          .transition = presentation.transition,
          .collection = collection};
}

QString firstFreeTitle(const QString& base, const QStringList& taken) {
  // Taken titles are compared trimmed but with case kept, while `base` is used as given. With "New
  // Item" and " New Item 2 " taken, the base "New Item" gives "New Item 3".
  QSet<QString> used;
  for (const QString& title : taken) {
    const QString trimmed = title.trimmed();
    if (!trimmed.isEmpty()) used.insert(trimmed);
  }
  if (!used.contains(base)) return base;
  // Ends because the set is finite: some number has to be free.
  for (int n = 2;; ++n) {
    const QString candidate = base + QLatin1Char(' ') + QString::number(n);
    if (!used.contains(candidate)) return candidate;
  }
}

QString newItemTitle(const QStringList& taken) { return firstFreeTitle(QStringLiteral("New Item"), taken); }

// A copy of "Intro" becomes "Intro Copy", the next one "Intro Copy 2"; copying "Intro Copy" itself
// gives "Intro Copy Copy".
QString duplicateItemTitle(const ContentPresentation& source, const QStringList& taken) {
  return firstFreeTitle(presentationDisplayTitle(source) + QStringLiteral(" Copy"), taken);
}

}  // namespace tivro
