#pragma once
// The media import's progress card and one card per file that failed to import, with "Show in
// Finder" and "Dismiss". It takes no space while no batch runs and no failure is left.
#include <QList>
#include <functional>

#include "features/media_library/state/media_activity_state.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

class QVBoxLayout;

namespace tivro {

class Za4Button;

// "Importing N of T" for a progress: N is the file being imported, 1..T.
QString mediaImportProgressTitle(const MediaImportProgress& progress);

// Shows a file in the file manager, or its former folder when it is gone. Errors are ignored.
using MediaFileRevealer = std::function<void(const QString& path)>;
void revealMediaFile(const QString& path);

class Za4MediaImportStatus : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4MediaImportStatus(ProviderContainer& container, QWidget* parent = nullptr);
  void setRevealer(MediaFileRevealer revealer) { reveal_ = std::move(revealer); }

  // For tests and automation: the progress card's title and button, and the failure cards.
  QString progressTitle() const;
  Za4Button* cancelButton() const { return cancel_; }
  QList<QWidget*> failureCards() const { return failureCards_; }

  QSize sizeHint() const override;

 private:
  void rebuild(const MediaImportStatus& status);

  ProviderContainer& container_;
  ProviderSubscription sub_;
  QVBoxLayout* column_;
  QWidget* content_ = nullptr;
  Za4Button* cancel_ = nullptr;
  QString progressTitle_;
  QList<QWidget*> failureCards_;
  MediaFileRevealer reveal_ = revealMediaFile;
};

}  // namespace tivro
