#pragma once
// Shows media only once its file is here, fading it in over 400 ms when it arrives. Until then
// (and underneath the media while it fades in) the placeholder shows; a `missing` view, when
// given, stands in for the placeholder while the file is neither here nor being downloaded.
#include "shared/media/media_presence.h"
#include "ui/za4/motion/za4_animated_value.h"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace tivro {

class AwaitedMedia : public QWidget {
  Q_OBJECT
 public:
  static constexpr int fadeMs = 400;

  AwaitedMedia(std::shared_ptr<MediaPresence> presence, const QString& path, QWidget* child, QWidget* placeholder,
               QWidget* missing = nullptr, QWidget* parent = nullptr);
  ~AwaitedMedia() override;

  // A path whose trimmed form is the current one changes nothing; another one shows at once,
  // without a fade.
  void setPath(const QString& path);
  QString path() const { return path_; }
  bool isHere() const { return here_; }
  double fade() const { return fade_.value(); }
  bool backdropShown() const;
  // What the backdrop shows now: the placeholder or the missing view.
  QWidget* backdropContent() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void onPresence();
  void listen();
  void unlisten();
  void refresh();

  std::shared_ptr<MediaPresence> presence_;
  QString path_;
  int listenerId_ = 0;
  bool here_ = false;
  QWidget* backdrop_;
  QWidget* media_;
  QPointer<QWidget> child_;
  QPointer<QWidget> placeholder_;
  QPointer<QWidget> missing_;
  QGraphicsOpacityEffect* opacity_;
  Za4AnimatedValue fade_;
};

}  // namespace tivro
