#include "platform/channel/plugin_registrar.h"

#include <QWidget>

namespace tivro {

PluginRegistrar::PluginRegistrar(QString pluginName, BinaryMessenger& messenger, QWidget* view)
    : pluginName_(std::move(pluginName)), messenger_(messenger), view_(view) {}

PluginRegistrar::~PluginRegistrar() { releasePlugins(); }

QWidget* PluginRegistrar::view() const { return view_.data(); }

QWidget* PluginRegistrar::window() const { return view_ ? view_->window() : nullptr; }

void PluginRegistrar::addPlugin(std::unique_ptr<Plugin> plugin) {
  if (plugin) plugins_.push_back(std::move(plugin));
}

void PluginRegistrar::releasePlugins() {
  while (!plugins_.empty()) {
    // Popped before it is destroyed: a plug-in's destructor must not see itself in the list.
    std::unique_ptr<Plugin> last = std::move(plugins_.back());
    plugins_.pop_back();
    last.reset();
  }
}

void PluginRegistrar::setView(QWidget* view) { view_ = view; }

}  // namespace tivro
