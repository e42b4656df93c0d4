/*
 * Offers the open song's arrangements in a pop-up button and stores the one picked. Two listeners
 * keep the names, the song's default and the chosen id, and each ends in refresh, which works out
 * the arrangement in force and gives the button its label and a fresh open handler. A pick goes
 * only to the controller; the label follows when the providers report the change. The row around
 * the picker copies its visibility through shownChanged.
 */
#include "features/show_workspace/ui/za4_arrangement_picker.h"

#include "features/live_inputs/active_song_providers.h"
#include "features/songs/state/song_arrangement_controller.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_theme.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

namespace tivro {
namespace {

constexpr int kRowHeight = 36;

QString masterOrderLabel() { return QStringLiteral("Master order"); }

QCoro::Task<> pickArrangement(QPointer<Za4PopUpButton> button, ProviderContainer* container, QVariantList ids,
                              QStringList labels, QString current) {
  auto menu = showZa4PopUpMenu(button, ids, current, [ids, labels](const QVariant& id) {
    // ids and labels are parallel lists, matched by position.
    const qsizetype at = ids.indexOf(id);
    return at >= 0 ? labels.value(at) : QString();
  });
  const std::optional<QVariant> chosen = co_await std::move(menu);
  // The picker owns the button, so a null button means the picker may be gone, and the container
  // behind the plain pointer is then left alone.
  if (!button || !chosen) co_return;
  const QString id = chosen->toString();
  // The "Master order" entry carries the empty id, which is passed on as no arrangement.
  const std::optional<QString> argument = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
  std::shared_ptr<SongArrangementController> controller = container->read(songArrangementControllerProvider);
  auto storing = controller->setArrangement(argument);
  co_await std::move(storing);
}

}  // namespace

Za4ArrangementPicker::Za4ArrangementPicker(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  button_ = new Za4PopUpButton(QStringLiteral("Arrangement: ") + masterOrderLabel(), this);
  button_->setObjectName(QStringLiteral("za4-arrangement-picker"));
  line->addWidget(button_);
  // fireImmediately runs the listener inside this constructor, and refresh uses button_, so the
  // button has to be created first. This first refresh still sees no chosen id.
  watches_.push_back(container_.listen(
      activeSongProvider,
      [this](const std::optional<Song>& song) {
        names_.clear();
        defaultId_.reset();
        if (song) {
          for (const SongArrangement& a : song->arrangements) names_.append({a.id, a.name});
          defaultId_ = song->defaultArrangementId;
        }
        refresh();
      },
      {.fireImmediately = true}));
  watches_.push_back(container_.listen(
      activeArrangementIdProvider,
      [this](const std::optional<QString>& id) {
        chosen_ = id;
        refresh();
      },
      {.fireImmediately = true}));
}

// The listeners go first, so none can call refresh on a picker that is being taken apart.
Za4ArrangementPicker::~Za4ArrangementPicker() { watches_.clear(); }

void Za4ArrangementPicker::refresh() {
  // The arrangement the slots play: an id naming none falls back to the song's default, so the
  // label says what is cued. The empty id (and none) is the master order.
  const auto named = [this](const std::optional<QString>& id) -> std::optional<QString> {
    if (!id || id->isEmpty()) return std::nullopt;
    for (const auto& entry : std::as_const(names_))
      if (entry.first == *id) return entry.first;
    return std::nullopt;
  };
  std::optional<QString> current = named(chosen_);
  // Only a non-empty id that names nothing falls back. With "x" chosen and a default of "a", an
  // unknown "x" shows "a", while an empty or missing choice stays on the master order whatever the
  // default is.
  if (!current && chosen_ && !chosen_->isEmpty()) current = named(defaultId_);
  QVariantList ids{QString()};
  QStringList labels{masterOrderLabel()};
  QString label = masterOrderLabel();
  for (const auto& [id, name] : std::as_const(names_)) {
    ids << id;
    labels << name;
    if (current && id == *current) label = name;
  }
  button_->setLabel(QStringLiteral("Arrangement: ") + label);
  QPointer<Za4PopUpButton> button(button_);
  ProviderContainer* container = &container_;
  const QString checked = current.value_or(QString());
  // The handler holds copies of the lists, so a menu that is already open is not disturbed when
  // names_ changes; the next refresh replaces the handler.
  button_->setOnOpen([button, container, ids, labels, checked](QWidget*) {
    return pickArrangement(button, container, ids, labels, checked);
  });
  const bool shown = hasArrangements();
  setVisible(shown);
  // The last state is kept in shown_ because isVisible() is also false while a parent is hidden.
  // The signal is sent only on a real change.
  if (shown != shown_) {
    shown_ = shown;
    emit shownChanged(shown);
  }
}

Za4ArrangementRow::Za4ArrangementRow(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("za4-show-arrangements"));
  setFixedHeight(kRowHeight);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 0, 16, 0);
  picker_ = new Za4ArrangementPicker(container, this);
  line->addWidget(picker_);
  line->addStretch(1);
  // The picker's listeners have already fired in its constructor, before the connection below
  // exists, so the first state is read directly.
  setVisible(picker_->hasArrangements());
  connect(picker_, &Za4ArrangementPicker::shownChanged, this, [this](bool shown) {
    setVisible(shown);
    emit shownChanged(shown);
  });
}

void Za4ArrangementRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A line one pixel high along the bottom edge, with its colour looked up at each paint so that
  // it follows the theme.
  p.fillRect(QRectF(0, height() - 1, width(), 1), Za4Theme::of(this).color(&Za4Colors::sep));
}

}  // namespace tivro

#include "moc_za4_arrangement_picker.cpp"
