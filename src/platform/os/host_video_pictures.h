#pragma once
// Video pictures that the projection engine draws inside its own window. The video player puts
// each player's latest frame here, under the engine host that its window is or holds; the engine
// draws them over its cleared frame and beneath the scene, the last raised on top. Both sit in
// separate libraries, so this process-wide table is where they meet.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <functional>
#include <vector>

namespace tivro {

// One player's picture, owned by the player.
struct HostVideoPicture {
  QRect area;        // host pixels covered (black where the frame does not reach)
  QRectF imageRect;  // where the whole frame goes, host pixels; seen only inside `area`
  QImage frame;      // opaque, null before the first frame
  quint64 source = 0;  // one per picture, never shared with another
  quint64 serial = 0;  // changes with every new frame
};

// Thread affinity: the UI thread.
class HostVideoPictures {
 public:
  static HostVideoPictures& instance();

  // An engine host: `window` is its own widget or window, `holder` the window it covers (null
  // for a window of its own). `redraw` asks for a frame.
  void addHost(const void* host, QObject* window, QObject* holder, std::function<void()> redraw);
  // The host goes; its pictures stay with their players, unseen.
  void removeHost(const void* host);
  // The host that `window` is or holds; null when there is none.
  const void* hostFor(QObject* window) const;

  // Shows `picture` in `host` (null: nowhere). A picture new to the host goes on top.
  void attach(const HostVideoPicture* picture, const void* host);
  // On top of the other pictures of its host.
  void raise(const HostVideoPicture* picture);
  void detach(const HostVideoPicture* picture) { attach(picture, nullptr); }
  const void* hostOf(const HostVideoPicture* picture) const;
  // A new frame or place: the host holding the picture draws again.
  void redraw(const HostVideoPicture* picture) const;
  // Bottom first.
  std::vector<const HostVideoPicture*> picturesOf(const void* host) const;
  // A source number of the high half, which the engine's own videos never use.
  quint64 newSource() { return (quint64(1) << 63) | ++sources_; }

 private:
  struct Host {
    const void* key = nullptr;
    QPointer<QObject> window;
    QPointer<QObject> holder;
    std::function<void()> redraw;
    std::vector<const HostVideoPicture*> pictures;
  };
  Host* find(const void* host);
  const Host* find(const void* host) const;
  const Host* holding(const HostVideoPicture* picture) const;

  std::vector<Host> hosts_;
  quint64 sources_ = 0;
};

}  // namespace tivro
