#include "features/show_workspace/ui/za4_arrangement_picker.h"

#include "features/content/state/content_providers.h"
#include "features/live_inputs/active_song_providers.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace tivro {
namespace {

constexpr int kRowHeight = 36;

QString masterOrderLabel() { return QStringLiteral("Master order"); }

QCoro::Task<> storeArrangement(std::shared_ptr<PlaylistEntriesRepository> entries, QString entryId, QString arrangementId) {
  if (!entries) co_return;
  auto storing = entries->setPlaylistEntryArrangement(std::move(entryId), std::move(arrangementId));
  co_await std::move(storing);
}

QCoro::Task<> pickArrangement(QPointer<Za4PopUpButton> button, ProviderContainer* container, QVariantList ids,
                              QStringList labels, QString current, QString entryId) {
  auto menu = showZa4PopUpMenu(button, ids, current, [ids, labels](const QVariant& id) {
    const qsizetype at = ids.indexOf(id);
    return at >= 0 ? labels.value(at) : QString();
  });
  const std::optional<QVariant> chosen = co_await std::move(menu);
  if (!button || !chosen || chosen->toString() == current) co_return;
  auto storing = storeArrangement(container->read(playlistEntriesRepositoryProvider), entryId, chosen->toString());
  co_await std::move(storing);
}

}  // namespace

Za4ArrangementRow::Za4ArrangementRow(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-show-arrangements"));
  setFixedHeight(kRowHeight);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 0, 16, 0);
  line->setSpacing(8);
  auto* caption = new QLabel(QStringLiteral("Arrangement"), this);
  caption->setTextFormat(Qt::PlainText);
  line->addWidget(caption);
  picker_ = new Za4PopUpButton(masterOrderLabel(), this);
  picker_->setObjectName(QStringLiteral("za4-show-arrangement-picker"));
  line->addWidget(picker_);
  line->addStretch(1);
  watches_.push_back(container_.listen(
      activeSongProvider,
      [this](const std::optional<Song>& song) {
        names_.clear();
        if (song) {
          for (const SongArrangement& a : song->arrangements) names_.append({a.id, a.name.trimmed()});
        }
        refresh();
      },
      {.fireImmediately = true}));
  watches_.push_back(container_.listen(
      activeArrangementIdProvider,
      [this](const std::optional<QString>& id) {
        current_ = id.value_or(QString());
        refresh();
      },
      {.fireImmediately = true}));
  watches_.push_back(container_.listen(
      serviceWorkflowProvider.select(&ServiceWorkflowState::activePlaylistEntryId),
      [this](const std::optional<QString>& entry) {
        entryId_ = entry;
        refresh();
      },
      {.fireImmediately = true}));
}

Za4ArrangementRow::~Za4ArrangementRow() { watches_.clear(); }

void Za4ArrangementRow::refresh() {
  QVariantList ids{QString()};
  QStringList labels{masterOrderLabel()};
  QString label = masterOrderLabel();
  for (const auto& [id, name] : std::as_const(names_)) {
    const QString shown = name.isEmpty() ? QStringLiteral("Untitled arrangement") : name;
    ids << id;
    labels << shown;
    if (id == current_) label = shown;
  }
  picker_->setLabel(label);
  if (entryId_ && !entryId_->isEmpty()) {
    QPointer<Za4PopUpButton> button(picker_);
    ProviderContainer* container = &container_;
    const QString current = current_, entry = *entryId_;
    picker_->setOnOpen([button, container, ids, labels, current, entry](QWidget*) {
      return pickArrangement(button, container, ids, labels, current, entry);
    });
  } else {
    picker_->setOnOpen(nullptr);
  }
  const bool shown = hasArrangements();
  setVisible(shown);
  if (shown != shown_) {
    shown_ = shown;
    emit shownChanged(shown);
  }
}

void Za4ArrangementRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRectF(0, height() - 1, width(), 1), Za4Theme::of(this).color(&Za4Colors::sep));
}

}  // namespace tivro
