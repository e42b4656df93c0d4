/*
 * Shows the current store failure note, but only while the note's source matches the one this
 * banner was made for. The provider in the container is the shared state: each change triggers a
 * refresh, and the dismiss button acts on the container rather than hiding the widget itself.
 */
#include "features/library_sidebar/ui/store_failure_banner.h"

#include <QHBoxLayout>

#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_error_line.h"

namespace tivro {

StoreFailureBanner::StoreFailureBanner(ProviderContainer& container, StoreFailureSource source, QWidget* parent)
    : Za4Widget(parent), container_(container), source_(source), line_(new Za4ErrorLine({}, 14, this)) {
  setObjectName(QStringLiteral("za4-store-failure"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 4, 4);
  row->setSpacing(4);
  line_->setLiveRegion(true);  // shown whole: the cause names the folder and what to do
  row->addWidget(line_, 1);
  auto* dismiss = new Za4IconButton(TivroIcons::close, QStringLiteral("Dismiss"), Za4ControlSize::mini, this);
  dismiss->setObjectName(QStringLiteral("za4-store-failure-dismiss"));
  dismiss->setOnTap([this] { dismissStoreFailure(container_, source_); });
  row->addWidget(dismiss, 0, Qt::AlignTop);
  sub_ = container_.listen(storeFailureProvider, [this](const auto&) { refresh(); });
  // Picks up a note that was set before this banner existed.
  refresh();
}

// The line keeps its old text while the banner is hidden, so hidden must read as empty here.
QString StoreFailureBanner::message() const { return isHidden() ? QString() : line_->message(); }

void StoreFailureBanner::refresh() {
  const std::optional<StoreFailureNote> note = container_.read(storeFailureProvider);
  const bool mine = note && note->source == source_;
  // Title "Save failed" and cause "Disk full" give "Save failed. Disk full".
  if (mine) line_->setMessage(note->title + QStringLiteral(". ") + note->cause);
  setVisible(mine);
}

}  // namespace tivro

#include "moc_store_failure_banner.cpp"
