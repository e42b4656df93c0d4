/*
 * Shows two modal dialogs and hands their answers to the caller: one lists earlier backup copies
 * to restore, the other asks which library to keep when a cloud copy already exists. Two
 * coroutines at the end open them and wait for the route's result, where no value means the user
 * backed out. The earlier-copies dialog keeps its load result, selection, confirm step and closing
 * flag as members; its methods change these and call rebuild(), which makes the whole content
 * anew. The enable-choice dialog is built once and updated in place. Both set a flag on the first
 * answer, so later taps and close requests change nothing.
 */
#include "features/backup/ui/backup_dialogs.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "features/account/models/backup_formats.h"
#include "features/backup/state/restore_state_provider.h"
#include "platform/log/logged_task.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_choice_card.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

constexpr TivroGlyph kCopiesGlyph = 0xE054;
constexpr TivroGlyph kEnableGlyph = 0xE02F;
constexpr TivroGlyph kChosenGlyph = 0xE0A9;
// One day in milliseconds: 24 × 60 × 60 × 1000.
constexpr qint64 kDayMs = 86'400'000;
constexpr Za4TextStyle kCopyLabelStyle{13, 400, 18, 0, false, true};
constexpr Za4TextStyle kHeadingStyle{12, 600, 16};

// An empty onTap leaves the button without a tap handler, which is how the dialogs make it inert.
Za4Button* largeButton(const QString& label, Za4ButtonKind kind, std::function<void()> onTap) {
  auto* b = new Za4Button(label, kind, Za4ControlSize::large);
  if (onTap) b->setOnTap(std::move(onTap));
  return b;
}

// A line in the list's place, announced when it appears.
class CopiesMessage : public Za4TextView {
 public:
  explicit CopiesMessage(const QString& text) : Za4TextView(text, Za4Type::body, &Za4Colors::text2) {
    setObjectName(QStringLiteral("backup-earlier-copies-message"));
    setWrap(true);
    setMinimumHeight(32);
    za4SetAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(text);
  }

 protected:
  // Every rebuild makes a new message widget, so a change from loading to a failure raises a fresh
  // alert for screen readers.
  void showEvent(QShowEvent* e) override {
    Za4TextView::showEvent(e);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
  }
};

// An unknown kind matches neither test and gets the general text.
QString copiesFailureText(std::optional<BackupErrorKind> kind) {
  if (kind == BackupErrorKind::offline) return QStringLiteral("Couldn't reach your backup. Check your connection and try again.");
  if (kind == BackupErrorKind::unauthorized) return QStringLiteral("Sign in again to continue.");
  return QStringLiteral("Couldn't load your earlier copies. Try again in a moment.");
}

// Used at construction and again on each return to the list, because the confirm step replaces the
// title and message.
Za4AlertDialogParams copiesParams() {
  return {.title = QStringLiteral("Restore an earlier copy"),
          .message = QStringLiteral("Every copy from the last day, then one a day for 30 days."),
          .icon = kCopiesGlyph,
          .maxWidth = 440};
}

}  // namespace

// A device name of only spaces counts as none. For a device "Office PC" the date is followed by "
// · from Office PC".
QString copyLabel(const BackupSnapshotSummary& copy, bool withTime) {
  const QDateTime at = backupLocalTime(copy.createdAtEpochMs);
  QString out = withTime ? backupDate(at) : backupDayMonth(at);
  const QString device = copy.deviceName.trimmed();
  if (!device.isEmpty()) out += QStringLiteral(" · from ") + device;
  return out;
}

// Takes the copies by value because it sorts them, newest first; copies with equal times keep
// their given order. Nothing here reads a clock, so the caller's nowMs decides the split.
EarlierCopyGroups earlierCopyGroups(std::vector<BackupSnapshotSummary> copies, const BackupEngineState& engine, qint64 nowMs) {
  std::stable_sort(copies.begin(), copies.end(),
                   [](const BackupSnapshotSummary& a, const BackupSnapshotSummary& b) { return a.createdAtEpochMs > b.createdAtEpochMs; });
  std::optional<QString> current;
  // With unsaved changes no copy matches this library, so none is current. Otherwise the last
  // synced copy counts, or the cloud head when nothing was synced from here.
  if (!engine.dirty) current = engine.lastSyncedSnapshotId ? engine.lastSyncedSnapshotId : engine.cloudHeadSnapshotId;
  EarlierCopyGroups groups;
  QHash<QString, int> dayLabels;
  for (const BackupSnapshotSummary& c : copies) {
    // Counts how many daily copies would share a label. Recent ones are left out because they
    // always show the time.
    if (c.createdAtEpochMs < nowMs - kDayMs) ++dayLabels[copyLabel(c, false)];
  }
  for (const BackupSnapshotSummary& c : copies) {
    // The limit is strict: with nowMs at 100,000,000 the cutoff is 13,600,000, and a copy made
    // exactly then is still recent, while one a millisecond older is daily.
    const bool daily = c.createdAtEpochMs < nowMs - kDayMs;
    const QString shortLabel = copyLabel(c, false);
    // Two daily copies from the same device on the same day have a count of 2 and both get the
    // time. One from another device that day counts 1 and keeps the short label.
    const bool withTime = !daily || dayLabels.value(shortLabel) > 1;
    EarlierCopyLine line{c.snapshotId, withTime ? copyLabel(c, true) : shortLabel, current == c.snapshotId};
    (daily ? groups.daily : groups.recent).push_back(std::move(line));
  }
  return groups;
}

// Rows

EarlierCopyRow::EarlierCopyRow(const QString& label, bool current, bool selected, QWidget* parent)
    : Za4Pressable(parent), label_(label), current_(current), selected_(selected), ring_(this, 4) {
  setObjectName(QStringLiteral("backup-earlier-copy"));
  za4SetAccessibleRole(this, QAccessible::Button);
  // The word "Current" is only painted, so the accessible name has to carry it as well.
  setAccessibleName(current ? label + QStringLiteral(", current") : label);
  if (selected) setAccessibleDescription(QStringLiteral("Selected"));
  text_ = new Za4TextView(label, kCopyLabelStyle, &Za4Colors::text, this);
  // Lets clicks on the label through to the row, which handles the press.
  text_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

EarlierCopyRow::~EarlierCopyRow() = default;

QSize EarlierCopyRow::sizeHint() const { return {za4Ceil(themeForLayout().px(360)), za4Ceil(themeForLayout().px(32))}; }

void EarlierCopyRow::pressStateChanged() {
  Za4Pressable::pressStateChanged();
  ring_.setVisible(pressState().focusVisible);
}

void EarlierCopyRow::resizeEvent(QResizeEvent* e) {
  Za4Pressable::resizeEvent(e);
  const Za4Theme t = themeForLayout();
  // Room for what paintEvent() draws at the right edge; as there, current wins over selected. If
  // px() returned its argument, a row 360 wide would leave the label 276 when current, 312 when
  // selected and 340 otherwise.
  const double trailing = current_ ? t.px(64) : selected_ ? t.px(28) : 0;
  text_->setGeometry(QRectF(t.px(10), 0, std::max(1.0, width() - t.px(20) - trailing), height()).toRect());
}

void EarlierCopyRow::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  const Za4PressState s = pressState();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  std::optional<QColor> fill;
  // Later assignments win, so pressed hides hovered and either hides the selection tint.
  if (selected_) fill = t.color(&Za4Colors::accentTint);
  if (s.pressed) fill = t.color(&Za4Colors::fillP);
  else if (s.hovered) fill = t.color(&Za4Colors::fillH);
  if (fill) {
    p.setPen(Qt::NoPen);
    p.setBrush(*fill);
    p.drawRoundedRect(QRectF(rect()), t.px(4), t.px(4));
  }
  if (current_) {
    p.setPen(t.color(&Za4Colors::text2));
    QFont f = font();
    f.setPixelSize(static_cast<int>(std::lround(t.px(12))));
    p.setFont(f);
    p.drawText(QRectF(0, 0, width() - t.px(10), height()), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Current"));
  } else if (selected_) {
    // At scale 1 in a row of 360 by 32, the glyph starts at x = 360 - 10 - 16 = 334 and y = 8,
    // clear of the label, which ends at 322.
    const double g = t.px(16);
    za4PaintGlyph(p, QRectF(width() - t.px(10) - g, (height() - g) / 2, g, g), kChosenGlyph, t.color(&Za4Colors::accentText));
  }
}

// The earlier-copies dialog

EarlierCopiesDialog::EarlierCopiesDialog(ProviderContainer& container, std::shared_ptr<RestoreController> restorer,
                                         QWidget* parent)
    : Za4AlertDialog(copiesParams(), nullptr, {}, parent), container_(container), restorer_(std::move(restorer)) {
  // The first handler steps back: from the confirm step to the list, and from the list out of the
  // dialog. The second accepts only in the confirm step, so it cannot start a restore from the
  // list.
  za4InstallDialogKeys(
      this,
      [this] {
        if (confirming_) {
          answer(false);
        } else {
          cancel();
        }
      },
      [this] {
        if (confirming_) answer(true);
      });
  const auto again = [this](const auto&) { rebuild(); };
  // Watches the copies alone, so other changes in the restore state do not rebuild the dialog.
  watches_.push_back(container_.listen(restoreStateProvider.select([](const RestoreState& s) { return s.earlierCopies; }), again));
  // The engine state decides which copy is current, and with it which rows can be chosen.
  watches_.push_back(container_.listen(backupEngineProvider, again));
  // Gives the dialog its content before the load starts, since that may wait on the network.
  rebuild();
  runLogged(startLoading(), QStringLiteral("backup.earlierCopiesFailed"));
}

EarlierCopiesDialog::~EarlierCopiesDialog() = default;

QCoro::Task<> EarlierCopiesDialog::startLoading() {
  // The load runs once per dialog.
  if (loadStarted_) co_return;
  loadStarted_ = true;
  // The dialog can be destroyed during the wait, so the outcome is kept in locals until self has
  // been checked. The copied restorer pointer keeps the controller alive for the call.
  QPointer<EarlierCopiesDialog> self(this);
  const std::shared_ptr<RestoreController> restorer = restorer_;
  Load result = Load::loaded;
  std::optional<BackupErrorKind> kind;
  try {
    // Thrown into the handler below, so a missing controller ends like any failed load, with the
    // general message.
    if (!restorer) throw EarlierCopiesUnavailable(std::nullopt);
    co_await restorer->loadEarlierCopies();
  } catch (const EarlierCopiesUnavailable& e) {
    result = Load::failed;
    kind = e.kind;
  } catch (...) {
    result = Load::failed;
  }
  // Closed meanwhile: the late answer goes nowhere.
  if (!self || closing_) co_return;
  // Only how the load ended is stored here; the copies themselves come through
  // restoreStateProvider.
  load_ = result;
  failureKind_ = kind;
  rebuild();
}

void EarlierCopiesDialog::showEvent(QShowEvent* e) {
  Za4AlertDialog::showEvent(e);
  // Done here and not in the constructor because the route comes from za4OpenDialog(), which is
  // given the finished dialog.
  if (Za4Route* route = Za4Route::of(this)) route->setWillPop([self = QPointer<EarlierCopiesDialog>(this)] {
      return self ? self->allowClose() : true;
    });
  setFocus();
}

// Decides on a close request from the route. In the confirm step it counts as "no" and leads back
// to the list. Otherwise the first request is let through and marks the dialog as closing; later
// ones are refused.
bool EarlierCopiesDialog::allowClose() {
  if (closing_) return false;
  if (confirming_) {
    answer(false);
    return false;
  }
  closing_ = true;
  return true;
}

QString EarlierCopiesDialog::message() const {
  // The cast holds because rebuild() sets message_ only to a CopiesMessage. While the list or the
  // confirm step shows, the text is empty.
  return message_ ? static_cast<Za4TextView*>(message_.data())->text() : QString();
}

QList<EarlierCopyRow*> EarlierCopiesDialog::rows() const { return findChildren<EarlierCopyRow*>(); }

// The selected id can go stale: a refresh may remove that copy, or a sync may make it the current
// one. Both answer false, as does any state before the load has succeeded.
bool EarlierCopiesDialog::validSelection(const EarlierCopyGroups& groups) const {
  if (load_ != Load::loaded || !selected_) return false;
  for (const auto* group : {&groups.recent, &groups.daily}) {
    for (const EarlierCopyLine& line : *group) {
      if (line.snapshotId == *selected_) return !line.current;
    }
  }
  return false;
}

void EarlierCopiesDialog::select(const QString& snapshotId) {
  if (closing_ || confirming_) return;
  // Not checked here; rebuild() tests the selection before it gives the Restore button a handler.
  selected_ = snapshotId;
  rebuild();
}

void EarlierCopiesDialog::restoreSelected() {
  if (closing_ || confirming_) return;
  // Groups are worked out again from the present state, because the rows on screen may be older
  // than the copies or the engine state.
  const RestoreState state = container_.read(restoreStateProvider);
  const EarlierCopyGroups groups = earlierCopyGroups(state.earlierCopies, container_.read(backupEngineProvider),
                                                     container_.read(backupClockProvider).now());
  if (!validSelection(groups)) return;
  for (const auto* group : {&groups.recent, &groups.daily}) {
    for (const EarlierCopyLine& line : *group) {
      // Keeps its own id and label, so a list refresh during the confirm step cannot change which
      // copy the user agreed to.
      if (line.snapshotId == *selected_) confirming_ = Confirming{line.snapshotId, line.label};
    }
  }
  rebuild();
}

void EarlierCopiesDialog::cancel() {
  if (closing_) return;
  // Set before the pop so that a second tap does nothing. The pop carries no value, which
  // showEarlierCopies() takes as "no restore".
  closing_ = true;
  if (Za4Route* route = Za4Route::of(this)) route->pop();
  rebuild();
}

void EarlierCopiesDialog::answer(bool yes) {
  if (closing_ || !confirming_) return;
  if (!yes) {
    // selected_ is kept, so the list comes back with the same row chosen.
    confirming_.reset();
    rebuild();
    return;
  }
  closing_ = true;
  const QString id = confirming_->snapshotId;
  // With closing_ set, this leaves the buttons without handlers before the route is popped.
  rebuild();
  // Has to be a QString, the type showEarlierCopies() asks for.
  if (Za4Route* route = Za4Route::of(this)) route->pop(id);
}

void EarlierCopiesDialog::rebuild() {
  // Tap handlers hold this guarded pointer and not the bare this, so a late tap on a destroyed
  // dialog does nothing.
  QPointer<EarlierCopiesDialog> self(this);
  if (confirming_) {
    setObjectName(QStringLiteral("backup-restore-copy-confirm"));
    // Once closing, the button gets an empty function and so no handler.
    auto* yes = largeButton(QStringLiteral("Restore"), Za4ButtonKind::prominent, closing_ ? std::function<void()>() : [self] {
      if (self) self->answer(true);
    });
    auto [cancel, rest] = za4DialogFooter(yes, closing_ ? std::function<void()>() : [self] {
      if (self) self->answer(false);
    });
    cancel_ = cancel;
    primary_ = yes;
    message_ = nullptr;
    setContent({.title = QStringLiteral("Restore this copy?"),
                .message = confirming_->label + QStringLiteral(". Your current library is saved as a copy first."),
                .icon = kCopiesGlyph,
                .maxWidth = 440},
               nullptr, {cancel, rest});
    // The content that may have held the focus was just replaced, so the dialog takes it itself.
    setFocus();
    return;
  }
  setObjectName(QStringLiteral("backup-earlier-copies-dialog"));
  // Read before setContent() brings in a new scroll area, because every selection rebuilds the
  // list.
  int scrolled = 0;
  if (auto* old = findChild<QScrollArea*>()) scrolled = old->verticalScrollBar()->value();

  const RestoreState state = container_.read(restoreStateProvider);
  // The system time stands in when reading the clock provider throws, so the list can still be
  // grouped.
  qint64 now = QDateTime::currentMSecsSinceEpoch();
  try {
    now = container_.read(backupClockProvider).now();
  } catch (...) {
  }
  const EarlierCopyGroups groups = earlierCopyGroups(state.earlierCopies, container_.read(backupEngineProvider), now);

  QWidget* content = nullptr;
  // The load state is tested before the groups, so copies left in the provider from earlier are
  // not shown until this dialog's own load has ended.
  if (load_ == Load::loading) {
    content = new CopiesMessage(QStringLiteral("Loading earlier copies…"));
  } else if (load_ == Load::failed) {
    content = new CopiesMessage(copiesFailureText(failureKind_));
  } else if (groups.recent.empty() && groups.daily.empty()) {
    content = new CopiesMessage(QStringLiteral("No earlier copies yet"));
  } else {
    auto* list = new QWidget;
    auto* v = new QVBoxLayout(list);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    const auto group = [&](const QString& heading, const std::vector<EarlierCopyLine>& lines) {
      // A group without copies gets no heading either.
      if (lines.empty()) return;
      // Indented as the rows' labels are.
      auto* indent = new QWidget;
      auto* line = new QHBoxLayout(indent);
      line->setContentsMargins(10, 6, 10, 2);
      auto* h = new Za4TextView(heading, kHeadingStyle, &Za4Colors::text2);
      h->setObjectName(QStringLiteral("backup-earlier-copies-heading"));
      line->addWidget(h);
      v->addWidget(indent);
      for (const EarlierCopyLine& line : lines) {
        auto* row = new EarlierCopyRow(line.label, line.current, selected_ == line.snapshotId);
        // The current copy gets no handler, so it cannot be selected. The id is copied into the
        // handler because the groups are local to this call.
        if (!line.current && !closing_) row->setOnTap([self, id = line.snapshotId] {
            if (self) self->select(id);
          });
        v->addWidget(row);
      }
    };
    group(QStringLiteral("Last 24 hours"), groups.recent);
    group(QStringLiteral("One a day"), groups.daily);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    za4StyleScrollArea(scroll, themeForLayout());
    // A short list keeps its own height and a long one scrolls. At scale 1, five rows take 5 × 32
    // + 4 × 2 = 168, while twelve would take 406 and are cut to 320; headings come on top.
    const int full = list->sizeHint().height();
    scroll->setFixedHeight(std::min(full, static_cast<int>(std::lround(themeForLayout().px(320)))));
    // The scroll bar clamps the value to its range, so a list that got shorter is no problem.
    scroll->verticalScrollBar()->setValue(scrolled);
    content = scroll;
  }
  auto* card = new Za4ChoiceCard({content}, QStringLiteral("Copies"));
  auto* restore = largeButton(QStringLiteral("Restore…"), Za4ButtonKind::prominent, {});
  // Without a selection that can be restored, the button is shown but has no handler.
  if (validSelection(groups) && !closing_) restore->setOnTap([self] {
      if (self) self->restoreSelected();
    });
  auto [cancel, rest] = za4DialogFooter(restore, closing_ ? std::function<void()>() : [self] {
    if (self) self->cancel();
  });
  cancel_ = cancel;
  primary_ = restore;
  // Stays null for the scroll area; message() relies on this for its cast.
  message_ = dynamic_cast<CopiesMessage*>(content) ? content : nullptr;
  setContent(copiesParams(), card, {cancel, rest});
}

// The enable-choice dialog

EnableChoiceDialog::EnableChoiceDialog(CloudCopyInfo copy, QWidget* parent)
    : Za4AlertDialog({}, nullptr, {}, parent), copy_(std::move(copy)) {
  setObjectName(QStringLiteral("backup-enable-choice-dialog"));
  // There is no accept handler, so a library is replaced only after a tap on the button itself.
  za4InstallDialogKeys(this, [this] { answer(std::nullopt); }, {});
  rebuild();
}

QList<Za4ChoiceRow*> EnableChoiceDialog::rows() const { return {use_, replace_}; }

void EnableChoiceDialog::showEvent(QShowEvent* e) {
  Za4AlertDialog::showEvent(e);
  if (Za4Route* route = Za4Route::of(this)) route->setWillPop([self = QPointer<EnableChoiceDialog>(this)] {
      // The first close request counts as the answer, so a tap that lands while the dialog closes
      // is ignored. Later requests are refused.
      if (!self || self->answered_) return false;
      self->answered_ = true;
      return true;
    });
  setFocus();
}

void EnableChoiceDialog::choose(EnableBackupChoice choice) {
  if (answered_) return;
  choice_ = choice;
  use_->setSelected(choice_ == EnableBackupChoice::useCloud);
  replace_->setSelected(choice_ == EnableBackupChoice::replaceCloud);
  // The button names the chosen action, so its label has to follow the selection.
  primary_->setLabel((choice_ == EnableBackupChoice::useCloud ? use_ : replace_)->accessibleName());
}

// An empty choice means the user backed out, and the route is then popped without a value.
// answered_ is set first, so a second tap cannot pop again.
void EnableChoiceDialog::answer(std::optional<EnableBackupChoice> choice) {
  if (answered_) return;
  answered_ = true;
  Za4Route* route = Za4Route::of(this);
  if (!route) return;
  if (choice) {
    // Popped as a plain EnableBackupChoice, the type showEnableBackupChoice() asks for.
    route->pop(*choice);
  } else {
    route->pop();
  }
}

void EnableChoiceDialog::rebuild() {
  const QString device = copy_.deviceName.trimmed();
  const QDateTime at = backupLocalTime(copy_.createdAtEpochMs);
  // For "Office PC" this reads "Last backed up from Office PC on", then the day; without a device
  // name the "from" part is left out.
  QString message = QStringLiteral("Last backed up");
  if (!device.isEmpty()) message += QStringLiteral(" from ") + device;
  message += QStringLiteral(" on ") + backupDayMonth(at) + QStringLiteral(". Choose which library to keep.");
  const QString useTitle = QStringLiteral("Use that library");
  const QString replaceTitle = QStringLiteral("Replace it with this computer's library");
  auto* use = new Za4ChoiceRow(useTitle,
                               QStringLiteral("Replaces this computer's library. This computer's copy is saved to your backup first."),
                               choice_ == EnableBackupChoice::useCloud);
  // The text names the device as "The Office PC version", or says "That version" when the name is
  // blank.
  auto* replace = new Za4ChoiceRow(replaceTitle,
                                   (device.isEmpty() ? QStringLiteral("That") : QStringLiteral("The ") + device) +
                                       QStringLiteral(" version stays in your backup history for 30 days."),
                                   choice_ == EnableBackupChoice::replaceCloud);
  QPointer<EnableChoiceDialog> self(this);
  use->setOnTap([self] {
    if (self) self->choose(EnableBackupChoice::useCloud);
  });
  replace->setOnTap([self] {
    if (self) self->choose(EnableBackupChoice::replaceCloud);
  });
  // Kept because choose() updates these two rows and the button instead of rebuilding.
  use_ = use;
  replace_ = replace;
  auto* card = new Za4ChoiceCard({use, replace}, QStringLiteral("Library to keep"));
  primary_ = largeButton(choice_ == EnableBackupChoice::useCloud ? useTitle : replaceTitle, Za4ButtonKind::prominent, [self] {
    // Reads choice_ when tapped, so it answers with the latest selection and not the one at build
    // time.
    if (self) self->answer(self->choice_);
  });
  auto [cancel, rest] = za4DialogFooter(primary_, [self] {
    if (self) self->answer(std::nullopt);
  });
  setContent({.title = QStringLiteral("Your church already has a backup"), .message = message, .icon = kEnableGlyph, .maxWidth = 440},
             card, {cancel, rest});
}

QCoro::Task<> showEarlierCopies(QWidget* context, ProviderContainer& container) {
  // Taken before the dialog opens, so the restore starts even when the card went meanwhile.
  const std::shared_ptr<RestoreController> restorer = container.read(restoreControllerProvider);
  // The dialog keeps a reference to the container, which therefore has to outlive it. A null
  // restorer still opens the dialog, and it then shows the load failure.
  Za4Route* route = za4OpenDialog(context, new EarlierCopiesDialog(container, restorer));
  if (!route) co_return;
  const std::optional<std::any> outcome = co_await route->result();
  const std::optional<QString> snapshotId = za4RouteValue<QString>(outcome);
  // Nothing was chosen, or there is no controller to restore with.
  if (!snapshotId || !restorer) co_return;
  co_await restorer->restoreEarlierCopy(*snapshotId);
}

QCoro::Task<std::optional<EnableBackupChoice>> showEnableBackupChoice(QWidget* context, CloudCopyInfo copy) {
  Za4Route* route = za4OpenDialog(context, new EnableChoiceDialog(std::move(copy)));
  // No route and a user who backed out both give nullopt, so callers cannot tell them apart.
  if (!route) co_return std::nullopt;
  const std::optional<std::any> outcome = co_await route->result();
  co_return za4RouteValue<EnableBackupChoice>(outcome);
}

}  // namespace tivro

#include "moc_backup_dialogs.cpp"
