/*
 * Builds the network cards from provider state and keeps them current. The constructor puts a slot
 * for each card behind a read guard, hands both guards to one settings body, and ties a rebuild to
 * the providers that the card reads. A rebuild reads the state afresh, compares it with what the
 * card last showed, and either updates a few child views in place or makes the card again and puts
 * it in its slot. Edits go to a controller through runSetupChange, and the new state comes back
 * through the same rebuilds. The free functions turn state into rows and text without touching a
 * widget.
 */
#include "features/settings/ui/za4_network_page.h"

#include <algorithm>
#include <cmath>

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "features/settings/ui/setup_outcome.h"
#include "features/settings/ui/setup_read_guard.h"
#include "features/settings/ui/setup_slot.h"
#include "state/settings/general_settings.h"
#include "state/settings/settings_keys.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

// This text is the card's title and also the key looked up in the page's section set, so a caller
// has to pass exactly these words to get the card. The same holds for the NDI title.
const QString kRemoteTitle = QStringLiteral("Remote control");
const QString kNdiTitle = QStringLiteral("NDI output");
const QString kNoSecureStore = QStringLiteral("Secure storage is unavailable, so this address works until Tivro quits.");

// A URL in selectable monospace text: one line when it fits, else broken at any character, so
// the whole address (the access code is in it) can be read from a narrow card.
class NetworkUrlText : public Za4Widget {
 public:
  // The editor shows the address while the separate document measure_ answers height questions, so
  // a layout can try out widths without rewrapping the visible text.
  explicit NetworkUrlText(const QString& url, QWidget* parent = nullptr) : Za4Widget(parent), url_(url) {
    view_ = new QTextEdit(this);
    view_->setReadOnly(true);
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view_->setFrameShape(QFrame::NoFrame);
    // With both scroll bars off, text beyond the edge is out of sight, so the widget depends on
    // being given the height that heightForWidth() returns.
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setLineWrapMode(QTextEdit::WidgetWidth);
    view_->setWordWrapMode(QTextOption::WrapAnywhere);
    // Has to match the margin of measure_ below. QTextDocument has a margin of its own by default,
    // and leaving it on one of the two would make the measured height differ from the shown one.
    view_->document()->setDocumentMargin(0);
    view_->viewport()->setAutoFillBackground(false);
    view_->setPlainText(url);
    // Measures heights for the layout with the same settings as the shown document.
    measure_.setDocumentMargin(0);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    measure_.setDefaultTextOption(option);
    measure_.setPlainText(url);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // While the base constructor runs, a virtual call cannot reach this override, so the first
    // fonts and colours are applied here, after view_ and measure_ are set up.
    ambientChanged();
  }
  QString text() const { return url_; }
  // Asks for room for the whole address on one line: text 310 px wide asks for 312. The huge width
  // passed for the height means nothing wraps, which gives the height of a single line.
  QSize sizeHint() const override {
    const QFontMetrics fm(themeForLayout().font(Za4Type::mono));
    return {fm.horizontalAdvance(url_) + kCaret, heightForWidth(QWIDGETSIZE_MAX)};
  }
  QSize minimumSizeHint() const override { return {40, heightForWidth(QWIDGETSIZE_MAX)}; }
  bool hasHeightForWidth() const override { return true; }
  // Changes the font and text width of measure_ during a const query, which is why that field is
  // mutable. A width of 0 or less is measured as 1, because a text width of -1 tells QTextDocument
  // not to break lines at all. The height is rounded up, so 33.2 becomes 34 and the last line is
  // not clipped.
  int heightForWidth(int width) const override {
    measure_.setDefaultFont(themeForLayout().font(Za4Type::mono));
    measure_.setTextWidth(std::max(1, width));
    return static_cast<int>(std::ceil(measure_.size().height()));
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    Za4Widget::resizeEvent(e);
    view_->setGeometry(rect());
  }
  void ambientChanged() override {
    Za4Widget::ambientChanged();
    // view_ is null until the constructor has made the editor, and there is nothing to style
    // before that.
    if (!view_) return;
    const Za4Theme t = themeForLayout();
    view_->document()->setDefaultFont(t.font(Za4Type::mono));
    view_->setFont(t.font(Za4Type::mono));
    QPalette pal = view_->palette();
    pal.setColor(QPalette::Text, t.color(&Za4Colors::text));
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Highlight, t.color(&Za4Colors::accentTint));
    pal.setColor(QPalette::HighlightedText, t.color(&Za4Colors::text));
    view_->setPalette(pal);
    // Another font changes the measured heights, so the layouts above have to ask for them again.
    updateGeometry();
  }

 private:
  static constexpr int kCaret = 2;
  QString url_;
  QTextEdit* view_ = nullptr;
  mutable QTextDocument measure_;
};

// Makes a labelled row with the address and its Copy button. The text takes the spare width, and
// the button stays at the top when a long address wraps over several lines.
QWidget* addressRow(const QString& label, const QString& url) {
  auto* holder = new QWidget;
  auto* line = new QHBoxLayout(holder);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(10);
  line->addWidget(new NetworkUrlText(url), 1);
  auto* copy = new Za4Button(QStringLiteral("Copy"), Za4ButtonKind::gray, Za4ControlSize::small);
  copy->setIcon(TivroIcons::duplicate);
  copy->setObjectName(QStringLiteral("za4-remote-copy"));
  copy->setAccessibleName(QStringLiteral("Copy ") + label);
  // The handler holds its own copy of the address, so the clipboard gets all of it whatever part
  // is selected in the text.
  copy->setOnTap([url] { QGuiApplication::clipboard()->setText(url); });
  line->addWidget(copy, 0, Qt::AlignTop);
  holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return new Za4FormRow(label, holder);
}

QWidget* textRow(const QString& label, const QString& text, quint32 Za4Colors::*color) {
  auto* value = new Za4TextView(text, Za4Type::body, color);
  return new Za4FormRow(label, value);
}

// A pop-up of NDI presets; the chosen one goes to the general settings.
struct PresetChoice {
  // Becomes null if the page is destroyed while the menu is open. The raw container pointer beside
  // it gives no such sign, so it is used after this one has been checked.
  QPointer<QWidget> page;
  ProviderContainer* container;
  // Enum presets stored as ints. labelOf and apply cast them back, so both must be written for the
  // same preset type as the values, and current must be an int too.
  QVariantList values;
  QVariant current;
  std::function<QString(const QVariant&)> labelOf;
  std::function<QCoro::Task<>(GeneralSettingsController&, const QVariant&)> apply;
};

// Takes everything by value: the button (and its handler) may be rebuilt while the menu is open.
QCoro::Task<> choosePreset(PresetChoice choice, QPointer<QWidget> anchor) {
  if (!anchor) co_return;
  const std::optional<QVariant> chosen = co_await showZa4PopUpMenu(anchor, choice.values, choice.current, choice.labelOf);
  // Without a chosen value nothing is written. The page is tested here, after the wait, because it
  // may have gone while the menu was open. Picking the preset that is already set is still sent to
  // the controller.
  if (!chosen || !choice.page) co_return;
  runSetupChange(choice.page, *choice.container, choice.apply(choice.container->read(generalSettingsProvider.controller()), *chosen),
                 QStringLiteral("The setting could not be saved."));
}

Za4PopUpButton* presetButton(const QString& key, const QString& label, PresetChoice choice) {
  auto* button = new Za4PopUpButton(label);
  button->setObjectName(key);
  button->setSize(Za4ControlSize::medium);
  // The copy of choice holds the preset that was current when the button was made. It stays right
  // because rebuildNdi() makes the card again when a preset changes.
  button->setOnOpen([choice](QWidget* anchor) { return choosePreset(choice, QPointer<QWidget>(anchor)); });
  return button;
}

}  // namespace

QString za4LastClient(const std::optional<QDateTime>& at) {
  if (!at) return QStringLiteral("Never");
  // Converted first, so 13:05 UTC reads 15:05 on a computer two hours ahead. The text has no date,
  // and it changes at most once a minute however often a phone connects.
  return at->toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString za4RemoteNamePlaceholder(const QString& osHostName) {
  QString name = osHostName;
  // remove() edits the string in place, hence the copy above: "studio.local" becomes "studio", and
  // a name without that part comes back unchanged.
  return name.remove(QStringLiteral(".local"));
}

// Lists the rows in display order. rebuildRemote() compares the whole list with the last one, so a
// text added here that changes every second would make the card again every second and take the
// focus from the name field.
QList<Za4RemoteInfoRow> za4RemoteControlInfoRows(const RemoteControlHostState& s) {
  using Kind = Za4RemoteInfoRow::Kind;
  QList<Za4RemoteInfoRow> rows;
  // Settings that have not been read count as off, even if the enabled flag in the state is true.
  const bool on = s.load.canWrite() && s.settings.enabled;
  if (!on) rows.append({QStringLiteral("Status"), QStringLiteral("Off"), Kind::value});
  else if (s.isRunning) rows.append({QStringLiteral("Status"), QStringLiteral("Running"), Kind::ok});
  else rows.append({QStringLiteral("Status"), QStringLiteral("Starting…"), Kind::value});
  if (on) {
    rows.append({QStringLiteral("Port"), s.port ? QString::number(*s.port) : QStringLiteral("-"), Kind::value});
    rows.append({QStringLiteral("Last phone"), za4LastClient(s.lastClientConnectedAt), Kind::value});
  }
  // Stands outside the check for on, so an error is still shown when the status says "Off".
  if (s.errorMessage) rows.append({QString(), *s.errorMessage, Kind::error});
  bool addressShown = false;
  // A primary address equal to the local one is left to the "This computer" row, so the same
  // address is not listed twice. addressShown then stays false, and that decides the last
  // "Address" row below.
  if (s.primaryUrl && s.primaryUrl != s.localhostUrl) {
    rows.append({QStringLiteral("Address"), *s.primaryUrl, Kind::address});
    addressShown = true;
  }
  // "This computer": the page on the machine itself.
  if (s.localhostUrl) rows.append({QStringLiteral("This computer"), *s.localhostUrl, Kind::address});
  // Starts at the second entry: three addresses give two "Also" rows, and a list with one entry or
  // none gives no row.
  for (qsizetype i = 1; i < s.networkUrls.size(); ++i)
    rows.append({QStringLiteral("Also"), s.networkUrls[i], Kind::address});
  // Waits until the host runs, because a missing address says nothing while it is still starting.
  if (on && s.isRunning && !addressShown)
    rows.append({QStringLiteral("Address"), QStringLiteral("No network address found"), Kind::secondary});
  if (on && s.tokenKeptForThisRunOnly) rows.append({QString(), kNoSecureStore, Kind::note});
  return rows;
}

QString za4NdiSenderLine(const NdiAudienceOutputState& state) {
  if (state.senderRunning)
    return QStringLiteral("Sending · %1 %2")
        .arg(state.publishedFrameCount)
        .arg(state.publishedFrameCount == 1 ? QStringLiteral("frame") : QStringLiteral("frames"));
  // The missing runtime is named only when nothing is being sent, since a running sender has
  // returned above.
  return state.sdkAvailable ? QStringLiteral("Stopped") : QStringLiteral("NDI runtime not found");
}

QString za4NdiFootnote(const NdiAudienceOutputState& state, const NdiOutputSettings& settings) {
  // An error made up of spaces counts as none. rebuildNdi() repeats this test to choose between an
  // error line and a plain note, so the two have to stay alike, or a normal footnote would be
  // drawn as an error.
  const QString error = state.lastError.value_or(QString()).trimmed();
  if (!error.isEmpty()) return error;
  return QStringLiteral("Sends ") + ndiResolutionShortLabel(settings.resolutionPreset) + QStringLiteral(" at ") +
         ndiFrameRateLabel(settings.frameRatePreset) + u'.';
}

Za4NetworkPage::Za4NetworkPage(ProviderContainer& container, QSet<QString> sections, QWidget* parent)
    : Za4Widget(parent), container_(container), sections_(std::move(sections)) {
  setObjectName(QStringLiteral("za4-network-page"));
  // Both slots and guards are made whichever cards are wanted, and the section set passed to
  // za4SettingsBody() goes with them. Only a wanted card is filled and watched further down.
  remote_ = new SetupSlot;
  remote_->setObjectName(kRemoteTitle);
  ndi_ = new SetupSlot;
  ndi_->setObjectName(kNdiTitle);
  const bool withRemote = sections_.contains(kRemoteTitle), withNdi = sections_.contains(kNdiTitle);
  auto* remote = new SetupReadGuard(container, {kRemoteControlSettingsKey},
                                    QStringLiteral("the remote control settings"), remote_);
  remote->setObjectName(kRemoteTitle);
  // The switches come from the general settings row: while it cannot be read, its card stands here.
  auto* ndi = new SetupReadGuard(container, {QString::fromLatin1(kGeneralSettingsKey)}, QStringLiteral("the NDI settings"), ndi_);
  ndi->setObjectName(kNdiTitle);
  body_ = za4SettingsBody({remote, ndi}, sections_);
  // The body is a plain child without a layout around it, so its geometry is set by hand in
  // resizeEvent() and event().
  body_->setParent(this);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  if (withRemote) {
    // The first build is a direct call, and the subscription after it brings the later changes.
    rebuildRemote();
    watches_.push_back(container.listen(remoteControlHostProvider, [this](const RemoteControlHostState&) { rebuildRemote(); }));
  } else {
    // Cleared because a card that was not asked for is neither built nor watched, so nothing
    // should reach for its slot.
    remote_ = nullptr;
  }
  if (withNdi) {
    rebuildNdi();
    // The card draws on two providers, and either one starts the same rebuild, which reads both. A
    // change to some unrelated general setting also lands here and ends in the short path that
    // leaves the card standing.
    watches_.push_back(container.listen(generalSettingsProvider, [this](const GeneralSettings&) { rebuildNdi(); }));
    watches_.push_back(container.listen(ndiAudienceOutputControllerProvider, [this](const NdiAudienceOutputState&) { rebuildNdi(); }));
  } else {
    ndi_ = nullptr;
  }
}

// The callbacks in watches_ capture this, so the subscriptions must not outlive the page.
Za4NetworkPage::~Za4NetworkPage() = default;

void Za4NetworkPage::rebuildRemote() {
  const RemoteControlHostState state = container_.read(remoteControlHostProvider);
  // Until the stored settings are read the switch shows off, the name empty, and neither can be
  // changed: a change would be stored over a row that was never read.
  const bool writable = state.load.canWrite();
  const bool on = writable && state.settings.enabled;
  const QString label = writable ? state.settings.hostLabel : QString();
  QList<Za4RemoteInfoRow> rows = za4RemoteControlInfoRows(state);
  // The card is made again only when its rows changed, so a phone polling every second or a
  // saved name leaves the name field, and the focus in it, alone.
  if (remoteShown_ == rows && remoteOn_ == on && remoteWritable_ == writable && remoteName_) {
    // The label is not part of the comparison above, so a name changed elsewhere reaches the field
    // here.
    remoteName_->setValue(label);
    return;
  }
  remoteShown_ = rows;
  remoteOn_ = on;
  remoteWritable_ = writable;
  ProviderContainer* c = &container_;
  QList<QWidget*> cardRows;
  cardRows << new Za4FormToggle(
      QStringLiteral("Remote"), kRemoteTitle, on,
      [this, c](bool value) {
        runSetupChange(this, *c, c->read(remoteControlHostProvider.controller()).setEnabled(value),
                       QStringLiteral("The remote control could not be switched."));
      },
      QStringLiteral("Run the show from a phone or tablet on the same network."));
  // last() means the switch just added, so these two lines must come before the name row is
  // appended.
  cardRows.last()->setObjectName(QStringLiteral("za4-remote-switch"));
  cardRows.last()->setEnabled(writable);
  auto* name = new Za4CommitField(label);
  remoteName_ = name;
  name->setObjectName(QStringLiteral("za4-remote-name"));
  name->setEnabled(writable);
  name->setFieldKey(QStringLiteral("za4-remote-name"));
  // Shows the computer's own name as a hint while no label has been set.
  name->setPlaceholder(za4RemoteNamePlaceholder(QHostInfo::localHostName()));
  name->setOnCommit([this, c](const QString& text) {
    runSetupChange(this, *c, c->read(remoteControlHostProvider.controller()).setHostLabel(text),
                   QStringLiteral("The name could not be saved."));
  });
  cardRows << new Za4FormRow(QStringLiteral("Name"), name, QStringLiteral("What phones and tablets call this computer."));
  using Kind = Za4RemoteInfoRow::Kind;
  for (const Za4RemoteInfoRow& row : rows) {
    // Has no default case, so the compiler can point out a new kind that is not handled here.
    // Errors and notes carry no label and go in without a form row around them.
    switch (row.kind) {
      case Kind::value: cardRows << textRow(row.label, row.text, &Za4Colors::text); break;
      case Kind::ok: cardRows << textRow(row.label, row.text, &Za4Colors::ok); break;
      case Kind::secondary: cardRows << textRow(row.label, row.text, &Za4Colors::text2); break;
      case Kind::address: cardRows << addressRow(row.label, row.text); break;
      case Kind::error: cardRows << new Za4ErrorLine(row.text, 16); break;
      case Kind::note: {
        auto* note = new Za4TextView(row.text, Za4Type::callout, &Za4Colors::text2);
        note->setWrap(true);
        cardRows << note;
        break;
      }
    }
  }
  remote_->setContent(new Za4SettingsSection(kRemoteTitle, cardRows));
  updateGeometry();
}

void Za4NetworkPage::rebuildNdi() {
  const NdiOutputSettings settings = container_.read(generalSettingsProvider).ndiOutput;
  const NdiAudienceOutputState sender = container_.read(ndiAudienceOutputControllerProvider);
  // A running sender counts every frame and a saved name renames it: only their lines change
  // then, the card and the focus in its name field stay.
  NdiAudienceOutputState shape = sender;
  shape.publishedFrameCount = 0;
  shape.senderName.clear();
  NdiOutputSettings shapeSettings = settings;
  shapeSettings.senderName.clear();
  if (ndiShown_ && ndiShown_->first == shapeSettings && ndiShown_->second == shape && ndiSender_ && ndiName_) {
    // Setting the text is enough, because the colour of this line depends on senderRunning, which
    // is part of the shape: a start or stop goes through the full build.
    ndiSender_->setText(za4NdiSenderLine(sender));
    ndiName_->setValue(settings.senderName);
    return;
  }
  // Keeps the blanked copies. Storing the raw state would make the next comparison fail as soon as
  // a name was set or a frame counted.
  ndiShown_ = std::pair(shapeSettings, shape);
  ProviderContainer* c = &container_;
  QList<QWidget*> rows;
  rows << new Za4FormToggle(
      QStringLiteral("Audience"), QStringLiteral("Audience over NDI"), settings.audienceEnabled,
      [this, c](bool value) {
        runSetupChange(this, *c, c->read(generalSettingsProvider.controller()).setNdiAudienceEnabled(value),
                       QStringLiteral("The setting could not be saved."));
      },
      QStringLiteral("Send the Audience screen to OBS and other NDI apps on the network."));
  auto* name = new Za4CommitField(settings.senderName);
  ndiName_ = name;
  name->setFieldKey(QStringLiteral("za4-ndi-sender-name"));
  name->setPlaceholder(QStringLiteral("Tivro - Audience"));
  name->setOnCommit([this, c](const QString& text) {
    runSetupChange(this, *c, c->read(generalSettingsProvider.controller()).setNdiSenderName(text),
                   QStringLiteral("The setting could not be saved."));
  });
  rows << new Za4FormRow(QStringLiteral("Name"), name);

  QVariantList resolutions, rates;
  // The order here is the order in the menu. The values are ints, like the current value passed
  // along with them.
  for (NdiResolutionPreset p : {NdiResolutionPreset::qhd540, NdiResolutionPreset::hd720, NdiResolutionPreset::fullHd1080})
    resolutions << int(p);
  for (NdiFrameRatePreset p :
       {NdiFrameRatePreset::fps2997, NdiFrameRatePreset::fps30, NdiFrameRatePreset::fps5994, NdiFrameRatePreset::fps60})
    rates << int(p);
  rows << new Za4FormRow(
      QStringLiteral("Resolution"),
      presetButton(QStringLiteral("za4-ndi-resolution"),
                   ndiResolutionShortLabel(settings.resolutionPreset) + QStringLiteral(" · ") +
                       ndiResolutionSizeLabel(settings.resolutionPreset),
                   {this, c, resolutions, int(settings.resolutionPreset),
                    [](const QVariant& v) { return ndiResolutionSizeLabel(NdiResolutionPreset(v.toInt())); },
                    [](GeneralSettingsController& g, const QVariant& v) {
                      return g.setNdiResolutionPreset(NdiResolutionPreset(v.toInt()));
                    }}));
  rows << new Za4FormRow(
      QStringLiteral("Frame rate"),
      presetButton(QStringLiteral("za4-ndi-frame-rate"), ndiFrameRateLabel(settings.frameRatePreset),
                   {this, c, rates, int(settings.frameRatePreset),
                    [](const QVariant& v) { return ndiFrameRateLabel(NdiFrameRatePreset(v.toInt())); },
                    [](GeneralSettingsController& g, const QVariant& v) {
                      return g.setNdiFrameRatePreset(NdiFrameRatePreset(v.toInt()));
                    }}));
  ndiSender_ = new Za4TextView(za4NdiSenderLine(sender), Za4Type::body,
                               sender.senderRunning ? &Za4Colors::ok : &Za4Colors::text);
  rows << new Za4FormRow(QStringLiteral("Sender"), ndiSender_);
  const QString footnote = za4NdiFootnote(sender, settings);
  // Uses the sender's error rather than the footnote for the test, since the footnote has text in
  // both cases.
  if (!sender.lastError.value_or(QString()).trimmed().isEmpty()) {
    rows << new Za4FormRow(QString(), new Za4ErrorLine(footnote, 14));
  } else {
    auto* note = new Za4TextView(footnote, Za4Type::callout, &Za4Colors::text2);
    note->setObjectName(QStringLiteral("za4-ndi-footnote"));
    rows << new Za4FormRow(QString(), note);
  }
  ndi_->setContent(new Za4SettingsSection(kNdiTitle, rows));
  updateGeometry();
}

QSize Za4NetworkPage::sizeHint() const { return {360, heightForWidth(360)}; }

// Returns 0 while the constructor has not made the body yet. A body whose height does not depend
// on its width answers with its size hint instead.
int Za4NetworkPage::heightForWidth(int width) const {
  if (!body_) return 0;
  return body_->hasHeightForWidth() ? body_->heightForWidth(width) : body_->sizeHint().height();
}

bool Za4NetworkPage::event(QEvent* e) {
  // The body has no layout above it: a card made again, or a line that grew, asks the page,
  // which passes it on to the page's own place on the Outputs page and lays the body out again.
  if (e->type() == QEvent::LayoutRequest && body_) {
    updateGeometry();
    // The page may keep its size after such a request, and then no resize event would come to
    // place the body again.
    body_->setGeometry(rect());
  }
  return Za4Widget::event(e);
}

void Za4NetworkPage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  body_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_za4_network_page.cpp"
