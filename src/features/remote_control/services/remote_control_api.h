#pragma once
// What the remote control server answers: the token check, the phone page, the status document,
// the transport commands and a few actions on the show, and pictures of the outputs and slides.
#include <QString>
#include <QThreadPool>
#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "features/remote_control/services/remote_control_status.h"
#include "features/remote_control/services/remote_http_server.h"
#include "platform/async/shared_task.h"
#include "platform/state/state_controller.h"

namespace tivro {

class RemoteControlHostController;

enum class RemoteControlCommand { previousSlide, nextSlide, goLive, clearPrimarySurface, clearAll };

// The command whose path name is exactly `path` ("next-slide" …), or none.
std::optional<RemoteControlCommand> remoteControlCommandFromPath(const QString& path);

// A path parameter that cannot be decoded: the request is a bad one (400), not a failure.
struct RemotePathParameterError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The text between `prefix` and `suffix` of `path`, percent-decoded: none when the path lacks
// either or the text is blank. A malformed escape or a text that is not UTF-8 throws
// RemotePathParameterError.
std::optional<QString> remoteControlPathParameter(const QByteArray& path, const QByteArray& prefix,
                                                  const QByteArray& suffix);

// Answers one request for `host`; `alive` is the host's guard, checked after every wait.
QCoro::Task<RemoteHttpResponse> handleRemoteControlRequest(RemoteControlHostController* host, ControllerBase::Guard alive,
                                                           RemoteHttpRequest request);

// What the status document of the moment is made from.
QCoro::Task<RemoteStatusInputs> remoteStatusInputsFor(RemoteControlHostController* host, ControllerBase::Guard alive);

// What the status answers of one host share: the texts being made for the answers waiting now,
// and the writer that makes them on a thread of its own, so the UI thread only reads the state.
struct RemoteStatusShare {
  RemoteStatusShare() { pool.setMaxThreadCount(1); }
  SharedTask<RemoteStatusTexts> pending;
  std::shared_ptr<bool> pendingBegun;  // the state it is made from has begun to be read
  std::shared_ptr<RemoteStatusWriter> writer = std::make_shared<RemoteStatusWriter>();
  QThreadPool pool;  // one thread: documents are written in turn
};

}  // namespace tivro
