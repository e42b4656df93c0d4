/*
 * Ties a container to a widget tree through a named child object of the root; lookups climb from a
 * widget through its parents to the first one carrying it.
 */
#include "platform/state/provider_scope.h"

#include <QWidget>
#include <stdexcept>

namespace tivro {
namespace {

// Owns the container; a direct child of the scope's root.
class ScopeHolder : public QObject {
 public:
  ScopeHolder(QWidget* root, std::shared_ptr<ProviderContainer> container)
      : QObject(root), container(std::move(container)) {
    setObjectName(QStringLiteral("tivro-provider-scope"));
  }
  std::shared_ptr<ProviderContainer> container;
};

ScopeHolder* holderOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    // A recursive search would also find the holder of a scope nested below w, which does not
    // enclose the starting widget.
    if (auto* holder = w->findChild<ScopeHolder*>(QStringLiteral("tivro-provider-scope"), Qt::FindDirectChildrenOnly)) {
      return holder;
    }
  }
  return nullptr;
}

}  // namespace

void ProviderScope::install(QWidget* root, std::shared_ptr<ProviderContainer> container) {
  if (!root) return;
  if (auto* existing = root->findChild<ScopeHolder*>(QStringLiteral("tivro-provider-scope"), Qt::FindDirectChildrenOnly)) {
    // Reusing the holder keeps one per root. The previous container is destroyed here unless
    // shared elsewhere, which leaves pointers from find() dangling.
    existing->container = std::move(container);
    return;
  }
  new ScopeHolder(root, std::move(container));
}

ProviderContainer* ProviderScope::find(const QWidget* widget) {
  ScopeHolder* holder = holderOf(widget);
  return holder ? holder->container.get() : nullptr;
}

// The returned share keeps the container alive even after its root is gone.
std::shared_ptr<ProviderContainer> ProviderScope::findShared(const QWidget* widget) {
  ScopeHolder* holder = holderOf(widget);
  return holder ? holder->container : nullptr;
}

ProviderContainer& ProviderScope::of(const QWidget* widget) {
  ProviderContainer* container = find(widget);
  if (!container) throw std::logic_error("A view looked for its state container outside every provider scope.");
  return *container;
}

}  // namespace tivro
