#pragma once
// The audio activity's workspace: the tracks of the audio library with "Add audio…", a
// double-click that plays a track on the audio channel and a menu to remove one.
#include "features/media/models/media_item_record.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

#include <QList>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace tivro {

class Za4Button;
class Za4ErrorLine;

enum class AudioRowAction { remove };

class Za4AudioLibraryPage : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4AudioLibraryPage(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4AudioLibraryPage() override;

  Za4Button* addButton() const { return add_; }
  // The row of a track ("audio-item-" + media key), or null.
  QWidget* row(const QString& mediaKey) const;
  // True while the row shows the track as the one playing.
  bool rowMarkedPlaying(const QString& mediaKey) const;
  void showRowMenu(const MediaItemRecord& record, const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void rebuild();
  void addAudio();
  // Gives an add button its tap, or draws it off with the reason while the library can't change.
  void offerAdding(Za4Button* add);

  ProviderContainer& container_;
  Za4Button* add_;
  Za4ErrorLine* cannotChange_;  // why nothing can be added, shown while so
  QVBoxLayout* bodyLayout_;
  QWidget* body_ = nullptr;
  std::optional<QString> playingKey_;
  std::vector<ProviderSubscription> watches_;
};

QWidget* makeAudioLibraryPage(ProviderContainer& container, QWidget* parent);

}  // namespace tivro
