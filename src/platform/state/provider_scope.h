#pragma once
// Hands a window's state container down its widget tree, the way a theme is handed down: a view
// finds the container of the window it is shown in, so each window's views read their own.
//
//   ProviderScope::install(appRoot, container);
//   ProviderContainer& container = ProviderScope::of(this);   // from any widget below it
#include "platform/state/provider_container.h"

#include <memory>

class QWidget;

namespace tivro {

class ProviderScope {
 public:
  // `root` keeps the container alive for as long as it exists.
  static void install(QWidget* root, std::shared_ptr<ProviderContainer> container);
  // The container installed nearest above `widget` (the widget itself included), or null.
  static ProviderContainer* find(const QWidget* widget);
  static std::shared_ptr<ProviderContainer> findShared(const QWidget* widget);
  // As find(); a view outside every scope is a programming error and throws std::logic_error.
  static ProviderContainer& of(const QWidget* widget);
};

}  // namespace tivro
