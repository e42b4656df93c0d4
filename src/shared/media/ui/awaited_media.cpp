/*
 * Stacks a backdrop layer below a media layer and switches between them as the registry reports
 * the file. A presence change updates here_ and the fade value; refresh then derives the
 * visibilities and the opacity from those two and the pending mark. The registration belongs to
 * the current path, so it is removed before the path changes or the widget goes away.
 */
#include "shared/media/ui/awaited_media.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QResizeEvent>

namespace tivro {
namespace {

QWidget* layer(QWidget* parent, const char* name) {
  auto* w = new QWidget(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

void adopt(QWidget* content, QWidget* layer) {
  if (!content) return;
  content->setParent(layer);
  content->setGeometry(layer->rect());
}

}  // namespace

AwaitedMedia::AwaitedMedia(std::shared_ptr<MediaPresence> presence, const QString& path, QWidget* child,
                           QWidget* placeholder, QWidget* missing, QWidget* parent)
    : QWidget(parent),
      presence_(std::move(presence)),
      path_(path.trimmed()),
      backdrop_(layer(this, "awaited-media-backdrop")),
      media_(layer(this, "awaited-media")),
      child_(child),
      placeholder_(placeholder),
      missing_(missing),
      opacity_(new QGraphicsOpacityEffect(media_)),
      fade_(this, Za4Motion::curveMotion(fadeMs, QEasingCurve(QEasingCurve::Linear)), [this] { refresh(); }) {
  adopt(child_, media_);
  adopt(placeholder_, backdrop_);
  adopt(missing_, backdrop_);
  media_->setGraphicsEffect(opacity_);
  listen();
  here_ = presence_ ? presence_->isHere(path_) : true;
  fade_.jumpTo(here_ ? 1 : 0);
  refresh();
}

AwaitedMedia::~AwaitedMedia() { unlisten(); }

void AwaitedMedia::listen() {
  if (!presence_ || path_.isEmpty()) return;
  // The registry notifies from a copy of its listeners, so this one can still be called after its
  // removal; the QPointer covers a widget destroyed meanwhile.
  QPointer<AwaitedMedia> self = this;
  listenerId_ = presence_->addListener(path_, [self] {
    if (self) self->onPresence();
  });
}

void AwaitedMedia::unlisten() {
  if (presence_ && listenerId_) presence_->removeListener(path_, listenerId_);
  listenerId_ = 0;
}

void AwaitedMedia::setPath(const QString& path) {
  const QString trimmed = path.trimmed();
  if (trimmed == path_) return;
  // Must precede the assignment, because unlisten finds the registration under the old path_.
  unlisten();
  path_ = trimmed;
  listen();
  here_ = presence_ ? presence_->isHere(path_) : true;
  fade_.jumpTo(here_ ? 1 : 0);
  refresh();
}

void AwaitedMedia::onPresence() {
  const bool here = presence_->isHere(path_);
  if (here != here_) {
    here_ = here;
    if (here) {
      fade_.jumpTo(0);
      fade_.animateTo(1);
    } else {
      fade_.jumpTo(0);
    }
  }
  // Also when unchanged: the pending mark may switch the backdrop between its two views.
  refresh();
}

// At a fade of 0.4 the media is translucent and the backdrop stays visible beneath it; at 1 the
// backdrop is hidden.
bool AwaitedMedia::backdropShown() const { return !(here_ && fade_.value() >= 1); }

QWidget* AwaitedMedia::backdropContent() const {
  // A file that is here fades in over the placeholder even when a missing view exists. With a
  // missing view, an absent file shows the placeholder while pending and the missing view
  // otherwise.
  const bool placeholder = here_ || !missing_ || (presence_ && presence_->isPending(path_));
  return placeholder ? placeholder_.data() : missing_.data();
}

void AwaitedMedia::refresh() {
  QWidget* shown = backdropContent();
  if (placeholder_) placeholder_->setVisible(placeholder_ == shown);
  if (missing_) missing_->setVisible(missing_ == shown);
  backdrop_->setVisible(backdropShown());
  media_->setVisible(here_);
  opacity_->setOpacity(fade_.value());
  // At full opacity the effect is switched off, so the media is painted directly.
  opacity_->setEnabled(fade_.value() < 1);
}

void AwaitedMedia::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  for (QWidget* l : {backdrop_, media_}) {
    l->setGeometry(rect());
    // Only direct children are stretched to the layer; widgets nested deeper are left to their own
    // parents.
    for (QWidget* c : l->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) c->setGeometry(l->rect());
  }
}

}  // namespace tivro

#include "moc_awaited_media.cpp"
