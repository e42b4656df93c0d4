/*
 * Keeps the list of engine hosts and, for each, the pictures shown in it from bottom to top.
 * attach() takes a picture out of its old host before adding it to the new one, so it sits in one
 * host at most, and both hosts are asked to redraw. The table holds bare pointers and owns no
 * picture: a player must detach its picture before destroying it.
 */
#include "platform/os/host_video_pictures.h"

#include <algorithm>

namespace tivro {

HostVideoPictures& HostVideoPictures::instance() {
  static HostVideoPictures table;
  return table;
}

void HostVideoPictures::addHost(const void* host, QObject* window, QObject* holder, std::function<void()> redraw) {
  if (!host) return;
  // Adding a known host again replaces its windows and callback but keeps its pictures and their
  // order.
  if (Host* known = find(host)) {
    known->window = window;
    known->holder = holder;
    known->redraw = std::move(redraw);
    return;
  }
  hosts_.push_back(Host{host, window, holder, std::move(redraw), {}});
}

void HostVideoPictures::removeHost(const void* host) {
  std::erase_if(hosts_, [host](const Host& entry) { return entry.key == host; });
}

const void* HostVideoPictures::hostFor(QObject* window) const {
  if (!window) return nullptr;
  // A host's own window is looked for among all hosts first, so it wins over a host that merely
  // covers the same window.
  for (const Host& host : hosts_) {
    if (host.window == window) return host.key;
  }
  for (const Host& host : hosts_) {
    // The window pointer clears itself when the window is destroyed; such a host is no longer
    // found through its holder.
    if (host.holder == window && host.window) return host.key;
  }
  return nullptr;
}

void HostVideoPictures::attach(const HostVideoPicture* picture, const void* host) {
  if (!picture) return;
  const Host* current = holding(picture);
  // Attaching to the same host again changes nothing, so the picture keeps its place in the stack.
  if (current && current->key == host) return;
  if (current) {
    Host* from = find(current->key);
    std::erase(from->pictures, picture);
    if (from->redraw) from->redraw();
  }
  // Looked up after the old host's callback has run. A null or unknown host leaves the picture
  // nowhere.
  if (Host* to = find(host)) {
    to->pictures.push_back(picture);
    if (to->redraw) to->redraw();
  }
}

void HostVideoPictures::raise(const HostVideoPicture* picture) {
  const Host* current = holding(picture);
  if (!current) return;
  Host* host = find(current->key);
  std::erase(host->pictures, picture);
  host->pictures.push_back(picture);
  if (host->redraw) host->redraw();
}

const void* HostVideoPictures::hostOf(const HostVideoPicture* picture) const {
  const Host* host = holding(picture);
  return host ? host->key : nullptr;
}

void HostVideoPictures::redraw(const HostVideoPicture* picture) const {
  const Host* host = holding(picture);
  if (host && host->redraw) host->redraw();
}

std::vector<const HostVideoPicture*> HostVideoPictures::picturesOf(const void* host) const {
  const Host* entry = find(host);
  return entry ? entry->pictures : std::vector<const HostVideoPicture*>{};
}

HostVideoPictures::Host* HostVideoPictures::find(const void* host) {
  if (!host) return nullptr;
  auto it = std::find_if(hosts_.begin(), hosts_.end(), [host](const Host& entry) { return entry.key == host; });
  return it == hosts_.end() ? nullptr : &*it;
}

const HostVideoPictures::Host* HostVideoPictures::find(const void* host) const {
  return const_cast<HostVideoPictures*>(this)->find(host);
}

const HostVideoPictures::Host* HostVideoPictures::holding(const HostVideoPicture* picture) const {
  for (const Host& host : hosts_) {
    if (std::find(host.pictures.begin(), host.pictures.end(), picture) != host.pictures.end()) return &host;
  }
  return nullptr;
}

}  // namespace tivro
