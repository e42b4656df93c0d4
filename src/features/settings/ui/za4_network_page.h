#pragma once
// The network part of Setup › Outputs: the "Remote control" card (the phone remote's switch,
// name, status and addresses) and the "NDI output" card (the audience sender's switch, name,
// size, frame rate and state). The page is given the titles of the cards to show.
#include <QDateTime>
#include <QPointer>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "features/output_windows/ndi/ndi_audience_output_controller.h"
#include "features/remote_control/state/remote_control_host.h"
#include "platform/state/provider_container.h"
#include "state/settings/ndi_output_settings.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class SetupSlot;
class Za4CommitField;
class Za4TextView;

// One row of the remote control card below its switch and name.
struct Za4RemoteInfoRow {
  enum class Kind { value, ok, secondary, error, address, note };
  QString label{};  // empty for the error line and the note
  QString text{};
  Kind kind = Kind::value;
  bool operator==(const Za4RemoteInfoRow&) const = default;
};

QList<Za4RemoteInfoRow> za4RemoteControlInfoRows(const RemoteControlHostState& state);
// Local "HH:mm" of the last authorised request, or "Never".
QString za4LastClient(const std::optional<QDateTime>& at);
// The host name shown as the name field's placeholder: every ".local" taken out.
QString za4RemoteNamePlaceholder(const QString& osHostName);
// "Sending · 12 frames" ("1 frame"), "Stopped" or "NDI runtime not found".
QString za4NdiSenderLine(const NdiAudienceOutputState& state);
// The sender's error when it has one, else "Sends 1080p at 29.97p.".
QString za4NdiFootnote(const NdiAudienceOutputState& state, const NdiOutputSettings& settings);

class Za4NetworkPage : public Za4Widget {
  Q_OBJECT
 public:
  Za4NetworkPage(ProviderContainer& container, QSet<QString> sections, QWidget* parent = nullptr);
  ~Za4NetworkPage() override;
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* buildRemoteCard();
  QWidget* buildNdiCard();
  void rebuildRemote();
  void rebuildNdi();

  ProviderContainer& container_;
  QSet<QString> sections_;
  QWidget* body_ = nullptr;
  SetupSlot* remote_ = nullptr;
  SetupSlot* ndi_ = nullptr;
  std::optional<QList<Za4RemoteInfoRow>> remoteShown_;
  bool remoteOn_ = false;
  bool remoteWritable_ = false;
  QPointer<Za4CommitField> remoteName_;
  std::optional<std::pair<NdiOutputSettings, NdiAudienceOutputState>> ndiShown_;
  QPointer<Za4TextView> ndiSender_;
  QPointer<Za4CommitField> ndiName_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
