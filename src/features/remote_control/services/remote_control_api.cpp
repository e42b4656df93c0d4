/*
 * Answers the remote control's HTTP requests. handleRemoteControlRequest() is the entry: it checks
 * that the host is alive, then the token, serves the page itself, and passes the rest to route(),
 * which matches method and path and reads or drives the app's controllers through the host's ref.
 * Actions answer with a fresh status document, which requests arriving together share. Since each
 * wait gives the host a chance to stop, the code tests the guard afterwards with ensureAlive(),
 * whose exception ends the request; the entry turns exceptions into 400 or 500 answers.
 */
#include "features/remote_control/services/remote_control_api.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrlQuery>
#include <qcoro/qcorotimer.h>

#include "features/content/state/content_providers.h"
#include "features/output_management/live/output_scene_providers.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/output_management/services/managed_output_frame_renderer.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/remote_control/state/remote_control_host.h"
#include "features/remote_control/web/remote_control_page.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "features/live_inputs/live_inputs.h"
#include "platform/async/clock.h"
#include "platform/async/timer_source.h"
#include "platform/async/worker_task.h"
#include "platform/state/first_value.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// The host went away while a request waited.
struct RemoteHostGone : std::runtime_error {
  RemoteHostGone() : std::runtime_error("The remote control host has stopped.") {}
};

// Belongs after a wait and before the next use of the host or its ref: the guard stays valid when
// the controller is gone, the raw pointer doesn't.
void ensureAlive(const ControllerBase::Guard& alive) {
  if (!alive) throw RemoteHostGone();
}

RemoteHttpResponse jsonResponse(QByteArray text, int status = 200) {
  return {status, {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "no-store"}}, std::move(text)};
}

// The message goes through the JSON writer, so quotes in it would be escaped. "Not found" becomes
// {"error":"Not found"}.
RemoteHttpResponse errorResponse(const char* message, int status) {
  return jsonResponse(QByteArray::fromStdString(Json{{"error", message}}.dump()), status);
}

QCoro::Task<RemoteStatusTexts> makeStatusTexts(RemoteControlHostController* host, ControllerBase::Guard alive,
                                               std::shared_ptr<bool> begun) {
  // A sleep of zero gives control back to the event loop once. Until this resumes, the begun flag
  // is false and further requests of the same turn can join this document.
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  ensureAlive(alive);
  *begun = true;
  RemoteStatusInputs read = co_await remoteStatusInputsFor(host, alive);
  ensureAlive(alive);
  // Shared and const, so the worker reads the same inputs without another deep copy, and they live
  // as long as the job does.
  const auto inputs = std::make_shared<const RemoteStatusInputs>(std::move(read));
  RemoteStatusShare& share = host->statusShare();
  // The job holds its own reference to the writer and so doesn't reach through the host from the
  // worker thread.
  const std::shared_ptr<RemoteStatusWriter> writer = share.writer;
  const auto write = [writer, inputs] { return writer->write(*inputs); };
  RemoteStatusTexts texts = co_await onWorker(&share.pool, write);
  ensureAlive(alive);
  co_return texts;
}

// The status texts of the moment. The answers waiting in one turn of the event loop share one
// document, read in the next turn once every command that came with them has run: phones stepping
// together cost one document, not one each, and no command waits behind another's document,
// which is written off the UI thread.
QCoro::Task<RemoteStatusTexts> statusTexts(RemoteControlHostController* host, ControllerBase::Guard alive) {
  RemoteStatusShare& share = host->statusShare();
  // A document whose reading has begun may miss what ran since: a new one is made.
  if (!share.pending.isValid() || *share.pendingBegun) {
    // A new flag for each document, not the old one set back: the earlier task still holds its own
    // flag. If phones A and B ask in one turn they share a document; C, asking after its reading
    // has begun, gets a new flag and a new document.
    share.pendingBegun = std::make_shared<bool>(false);
    share.pending = SharedTask<RemoteStatusTexts>::start(makeStatusTexts(host, alive, share.pendingBegun));
  }
  // A copy, because another request may replace share.pending while this one waits. Each request
  // still gets the document it joined.
  const SharedTask<RemoteStatusTexts> pending = share.pending;
  RemoteStatusTexts texts = co_await pending.wait();
  ensureAlive(alive);
  co_return texts;
}

// The status document alone, or as {"ok":true,"status":…} after an action.
QCoro::Task<RemoteHttpResponse> statusResponse(RemoteControlHostController* host, ControllerBase::Guard alive,
                                               bool afterAction) {
  const RemoteStatusTexts texts = co_await statusTexts(host, alive);
  co_return jsonResponse(afterAction ? texts.afterAction : texts.document);
}

// No frame is a normal case, as when nothing is on screen: 204 with no body, not an error.
RemoteHttpResponse pictureResponse(const std::optional<ManagedOutputFrame>& frame) {
  if (!frame || frame->bytes.isEmpty()) return {204, {{"Cache-Control", "no-store"}}, {}};
  return {200, {{"Content-Type", "image/png"}, {"Cache-Control", "no-store"}}, frame->bytes};
}

// The header wins over the query, even if it is empty. The query form lets a plain browser address
// open the page, where no header of one's own can be set.
QString presentedToken(const RemoteHttpRequest& request) {
  if (const auto header = request.header("X-Tivro-Token")) return QString::fromUtf8(*header);
  const QUrlQuery query(QString::fromUtf8(request.query));
  if (query.hasQueryItem(QStringLiteral("token")))
    return query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
  return {};
}

// Lookups of a stream holder wait at most this long for its first value.
constexpr std::chrono::milliseconds kLookupLimit{500};

// Gives none when nothing is open, the deck id is blank or there is no reader. Callers treat that
// like a deck without the wanted slide.
QCoro::Task<std::optional<SlideDeck>> readActiveDeck(Ref ref) {
  const PresentationRef open = ref.read(serviceWorkflowProvider).activePresentation;
  const QString deckId = open.deckId.trimmed();
  if (open.kind == PresentationKind::none || deckId.isEmpty()) co_return std::nullopt;
  const std::shared_ptr<DeckReader> reader = ref.read(deckReaderProvider);
  if (!reader) co_return std::nullopt;
  co_return co_await reader->getDeck(deckId);
}

// False means the entry could not be opened: no playlist is active, the playlist or the entry
// isn't found, or a lookup ran out of time. The route answers 404 for all of these.
QCoro::Task<bool> openPlaylistEntry(RemoteControlHostController* host, ControllerBase::Guard alive, QString entryId) {
  Ref ref = host->ref();
  const std::optional<WorkflowCollectionRef> collection = ref.read(serviceWorkflowProvider).activeCollection;
  if (!collection || collection->kind != WorkflowCollectionKind::playlist) co_return false;
  // Named tasks: GCC 12 destroys some temporaries of a co_await operand twice.
  QCoro::Task<std::optional<QList<ContentPlaylist>>> readingPlaylists =
      FirstValue<QList<ContentPlaylist>>::within(ref, playlistsStreamProvider, kLookupLimit, alive);
  const std::optional<QList<ContentPlaylist>> playlists = co_await std::move(readingPlaylists);
  ensureAlive(alive);
  std::optional<ContentPlaylist> playlist;
  // The timed-out lookup stands in as an empty list, so the loop finds nothing and the function
  // returns false.
  for (const ContentPlaylist& p : playlists.value_or(QList<ContentPlaylist>()))
    if (p.id == collection->id) playlist = p;
  if (!playlist) co_return false;
  QCoro::Task<std::optional<QList<ContentPlaylistEntryRecord>>> readingEntries =
      FirstValue<QList<ContentPlaylistEntryRecord>>::within(ref, activePlaylistEntriesProvider, kLookupLimit, alive);
  const std::optional<QList<ContentPlaylistEntryRecord>> entries = co_await std::move(readingEntries);
  ensureAlive(alive);
  for (const ContentPlaylistEntryRecord& record : entries.value_or(QList<ContentPlaylistEntryRecord>())) {
    if (record.entry.id != entryId) continue;
    host->ref().read(tivroShellActionsProvider)->openPlaylistEntry(record, *playlist);
    co_return true;
  }
  co_return false;
}

// Done, refused, or none when the path is no extra action.
QCoro::Task<std::optional<bool>> runExtraAction(RemoteControlHostController* host, ControllerBase::Guard alive,
                                                QByteArray path) {
  Ref ref = host->ref();
  static const QByteArray kLiveOnSelect = "/api/settings/live-on-select/";
  if (path.startsWith(kLiveOnSelect)) {
    const QByteArray choice = path.mid(kLiveOnSelect.size());
    // Only the exact words "on" and "off" are taken. Anything else under this prefix is refused,
    // not passed on to later routes.
    if (choice != "on" && choice != "off") co_return false;
    co_await ref.read(liveOnSelectProvider.controller()).setEnabled(choice == "on");
    co_return true;
  }
  // Static, so the pattern is compiled once and not per request. It takes lower-case letters only;
  // an unknown name such as "foo" matches here and is refused below.
  static const QRegularExpression layerPattern(QStringLiteral("^/api/layers/([a-z]+)/clear$"));
  const QString text = QString::fromUtf8(path);
  if (const QRegularExpressionMatch m = layerPattern.match(text); m.hasMatch()) {
    const QString layer = m.captured(1);
    AudienceLayerController& layers = ref.read(audienceLayerProvider.controller());
    if (layer == u"messages") layers.clearMessage();
    else if (layer == u"props") layers.clearProps();
    else if (layer == u"announcements") layers.clearAnnouncement();
    else if (layer == u"media") layers.clearMedia();
    else if (layer == u"slide") ref.read(serviceTransportControllerProvider)->clearLive(PresentationOutputChannel::audience);
    else co_return false;
    co_return true;
  }
  // The pattern sees the path still encoded, so an id containing a slash must arrive as %2F;
  // remoteControlPathParameter() decodes it afterwards.
  static const QRegularExpression playlistPattern(QStringLiteral("^/api/playlist/([^/]+)/open$"));
  if (const QRegularExpressionMatch m = playlistPattern.match(text); m.hasMatch()) {
    const std::optional<QString> id = remoteControlPathParameter(path, "/api/playlist/", "/open");
    if (!id) co_return false;
    co_return co_await openPlaylistEntry(host, alive, *id);
  }
  co_return std::nullopt;
}

// The transport steps are awaited, so the status document made afterwards is read once they have
// finished.
QCoro::Task<> runCommand(Ref ref, RemoteControlCommand command) {
  const std::shared_ptr<ServiceTransportController> transport = ref.read(serviceTransportControllerProvider);
  switch (command) {
    case RemoteControlCommand::previousSlide: co_await transport->previous(); break;
    case RemoteControlCommand::nextSlide: co_await transport->next(); break;
    case RemoteControlCommand::goLive: co_await transport->goLive(); break;
    case RemoteControlCommand::clearPrimarySurface: transport->clearLive(); break;
    case RemoteControlCommand::clearAll: ref.read(tivroShellActionsProvider)->clearAll(); break;
  }
}

// Call this only when the action is complete: the document it asks for shows the state as it is
// read then.
QCoro::Task<RemoteHttpResponse> withStatus(RemoteControlHostController* host, ControllerBase::Guard alive) {
  return statusResponse(host, std::move(alive), true);
}

QCoro::Task<RemoteHttpResponse> route(RemoteControlHostController* host, ControllerBase::Guard alive,
                                      RemoteHttpRequest request) {
  Ref ref = host->ref();
  // Refers to this coroutine's own copy of the request, so it stays valid across the waits below.
  const QByteArray& path = request.path;
  // A known path with the wrong method matches no branch and ends in the 404 at the bottom.
  const bool get = request.method == "GET", post = request.method == "POST";
  const std::shared_ptr<ManagedOutputFrameRenderer> renderer = ref.read(managedOutputFrameRendererProvider);
  if (get && path == "/api/status") co_return co_await statusResponse(host, alive, false);
  if (get && path == "/api/snapshots/preview.png") {
    const auto scene = remotePreviewSnapshotScene(ref.read(presentationRuntimeProvider).previewContent);
    co_return pictureResponse(co_await renderer->renderSceneFrame(scene));
  }
  if (get && path == "/api/snapshots/live.png") {
    // The live scene drawn still, as the projector holds it once a transition has played: the page
    // fetches the picture once per change and keeps it, so a frame from the middle of a push would
    // stay half pushed, and the outgoing one would stay stale.
    const std::optional<ManagedOutputScene> scene = ref.read(audienceOutputSceneProvider);
    co_return pictureResponse(co_await renderer->renderSceneFrame(scene));
  }
  if (get && path.startsWith("/api/snapshots/slides/")) {
    const std::optional<QString> id = remoteControlPathParameter(path, "/api/snapshots/slides/", ".png");
    if (!id) co_return errorResponse("Slide snapshot not found", 404);
    const std::optional<SlideDeck> deck = co_await readActiveDeck(ref);
    ensureAlive(alive);
    std::optional<Slide> slide;
    if (deck)
      for (const Slide& s : deck->slides)
        if (s.id == *id) slide = s;
    // A malformed id gets 404 above, but a well-formed id that the open deck doesn't hold gets the
    // empty 204 answer.
    if (!slide) co_return pictureResponse(std::nullopt);
    co_return pictureResponse(co_await renderer->renderSlideFrame(slide));
  }
  if (post && path.startsWith("/api/positions/")) {
    const std::optional<QString> key = remoteControlPathParameter(path, "/api/positions/", "/preview");
    if (!key) co_return errorResponse("Unknown position", 404);
    const std::shared_ptr<ServiceTransportController> transport = ref.read(serviceTransportControllerProvider);
    const QList<SongSlot> slotList = co_await transport->activeSlots();
    ensureAlive(alive);
    for (const SongSlot& slot : slotList) {
      if (slot.key() != *key) continue;
      // Read after the wait for the slots, so the setting in force at this moment decides whether
      // the selection also goes live.
      const bool goLive = ref.read(liveOnSelectProvider);
      co_await transport->selectAndPreviewSlot(slot, goLive);
      ensureAlive(alive);
      co_return co_await withStatus(host, alive);
    }
    co_return errorResponse("Unknown position", 404);
  }
  if (post && path.startsWith("/api/slides/")) {
    const std::optional<QString> id = remoteControlPathParameter(path, "/api/slides/", "/preview");
    if (!id) co_return errorResponse("Unknown slide action", 404);
    const std::optional<SlideDeck> deck = co_await readActiveDeck(ref);
    ensureAlive(alive);
    // With no deck or no slide of that id nothing is selected, and the answer is still the current
    // status, unlike the 404 for an unknown position.
    if (deck) {
      for (const Slide& slide : deck->slides) {
        if (slide.id != *id) continue;
        const std::shared_ptr<ServiceTransportController> transport = ref.read(serviceTransportControllerProvider);
        const bool goLive = ref.read(liveOnSelectProvider);
        co_await transport->selectAndPreviewSlide(slide, goLive);
        ensureAlive(alive);
        break;
      }
    }
    co_return co_await withStatus(host, alive);
  }
  if (get && path == "/api/snapshots/stage.png") {
    const std::optional<ManagedOutputScene> scene = ref.read(stageOutputSceneProvider);
    co_return pictureResponse(co_await renderer->renderSceneFrame(scene));
  }
  if (post) {
    // Three outcomes: none lets the path go on to the commands below, false is a 404, true answers
    // with the status.
    const std::optional<bool> extra = co_await runExtraAction(host, alive, path);
    ensureAlive(alive);
    if (extra) {
      if (!*extra) co_return errorResponse("Not found", 404);
      co_return co_await withStatus(host, alive);
    }
  }
  if (post && path.startsWith("/api/commands/")) {
    const std::optional<RemoteControlCommand> command =
        remoteControlCommandFromPath(QString::fromUtf8(path.mid(int(sizeof("/api/commands/")) - 1)));
    if (!command) co_return errorResponse("Unknown command", 404);
    co_await runCommand(ref, *command);
    ensureAlive(alive);
    co_return co_await withStatus(host, alive);
  }
  co_return errorResponse("Not found", 404);
}

}  // namespace

// The name must match whole and in lower case: "go-live" is known, "Go-Live" and "go-live/" are
// not.
std::optional<RemoteControlCommand> remoteControlCommandFromPath(const QString& path) {
  if (path == u"previous-slide") return RemoteControlCommand::previousSlide;
  if (path == u"next-slide") return RemoteControlCommand::nextSlide;
  if (path == u"go-live") return RemoteControlCommand::goLive;
  if (path == u"clear-primary-surface") return RemoteControlCommand::clearPrimarySurface;
  if (path == u"clear-all") return RemoteControlCommand::clearAll;
  return std::nullopt;
}

// Cuts the part between prefix and suffix out of a path and decodes it:
// "/api/positions/verse%201/preview" gives "verse 1". Returns none when the path has another shape
// or the part is blank, and throws RemotePathParameterError when the encoding is broken, which the
// entry answers with 400.
std::optional<QString> remoteControlPathParameter(const QByteArray& path, const QByteArray& prefix,
                                                  const QByteArray& suffix) {
  // The length test stops prefix and suffix from sharing characters. "/api/playlist/open" starts
  // with "/api/playlist/" and ends with "/open", but its 18 characters are fewer than 14 + 5, so
  // there is no id in it.
  if (!path.startsWith(prefix) || !path.endsWith(suffix) || path.size() < prefix.size() + suffix.size())
    return std::nullopt;
  const QByteArray raw = path.mid(prefix.size(), path.size() - prefix.size() - suffix.size());
  // Tested before decoding, so a raw space counts as blank while "%20" passes and yields a single
  // space.
  if (raw.trimmed().isEmpty()) return std::nullopt;
  QByteArray bytes;
  bytes.reserve(raw.size());
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') {
      bytes.append(raw[i]);
      continue;
    }
    // Both digits must lie inside the string. In "ab%4" the escape starts at index 2 and would
    // need index 4 of a string of length 4, so it counts as malformed.
    const int hi = i + 2 < raw.size() ? hex(raw[i + 1]) : -1;
    const int lo = i + 2 < raw.size() ? hex(raw[i + 2]) : -1;
    if (hi < 0 || lo < 0) throw RemotePathParameterError("A malformed percent escape.");
    // "%C3" gives 12 * 16 + 3 = 195, the byte 0xC3.
    bytes.append(char(hi * 16 + lo));
    i += 2;
  }
  // Decoding waits until all bytes are collected, because one character can span several escapes:
  // "%C3%A9" is two bytes and one "é". A lone "%FF" is no UTF-8 and throws.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = utf8.decode(bytes);
  if (utf8.hasError()) throw RemotePathParameterError("A path parameter that is not UTF-8.");
  return decoded;
}

// Gathers what the status document is written from. The provider reads before the first wait
// happen in one go on the event loop, so they describe one moment; slots and playlist entries are
// read after it and may be slightly newer.
QCoro::Task<RemoteStatusInputs> remoteStatusInputsFor(RemoteControlHostController* host, ControllerBase::Guard alive) {
  Ref ref = host->ref();
  RemoteStatusInputs inputs;
  inputs.workflow = ref.read(serviceWorkflowProvider);
  inputs.runtime = ref.read(presentationRuntimeProvider);
  inputs.liveOnSelect = ref.read(liveOnSelectProvider);
  inputs.layers = ref.read(audienceLayerProvider);
  inputs.audienceScene = ref.read(audienceOutputSceneProvider);
  inputs.stageScene = ref.read(stageOutputSceneProvider);
  const OutputManagementState outputs = ref.read(outputManagementProvider);
  inputs.audienceDisplay = outputs.assignedAudienceDisplay();
  inputs.stageDisplay = outputs.assignedStageDisplay();
  const std::shared_ptr<ServiceTransportController> transport = ref.read(serviceTransportControllerProvider);
  inputs.slotList = co_await transport->activeSlots();
  ensureAlive(alive);
  const auto& collection = inputs.workflow.activeCollection;
  if (collection && collection->kind == WorkflowCollectionKind::playlist && !collection->id.trimmed().isEmpty()) {
    // A named task: GCC 12 destroys some temporaries of a co_await operand twice.
    QCoro::Task<std::optional<QList<ContentPlaylistEntryRecord>>> readingEntries =
        FirstValue<QList<ContentPlaylistEntryRecord>>::within(ref, activePlaylistEntriesProvider, kLookupLimit, alive);
    // Stays none when no entries arrive within the lookup limit, so a slow stream delays the
    // status but doesn't fail it.
    inputs.playlistEntries = co_await std::move(readingEntries);
    ensureAlive(alive);
  }
  inputs.hostName = host->hostName();
  // Set only while something is live. With the start at 2000 and the clock at 5000 it is 3000; a
  // clock that has been set back would give a negative time, which becomes 0.
  if (const std::optional<qint64> since = host->liveSinceMs())
    inputs.onAirElapsedMs = std::max<qint64>(0, ref.read(clockProvider)->nowMs() - *since);
  co_return inputs;
}

QCoro::Task<RemoteHttpResponse> handleRemoteControlRequest(RemoteControlHostController* host, ControllerBase::Guard alive,
                                                           RemoteHttpRequest request) {
  // Comes first because everything below uses the host pointer.
  if (!alive) co_return errorResponse("Remote control is off.", 503);
  // Browsers ask for the icon on their own and without a token, so it is answered before the token
  // check.
  if (request.path == "/favicon.ico") co_return RemoteHttpResponse{204, {}, {}};
  const bool authorized = remoteControlTokenMatches(presentedToken(request), host->state().settings.accessToken);
  // The page is opened by a person in a browser, so a missing token is reported as plain text here
  // and as JSON for the API.
  if (request.path == "/" || request.path == "/index.html") {
    if (!authorized)
      co_return RemoteHttpResponse{401, {{"Content-Type", "text/plain; charset=utf-8"}, {"Cache-Control", "no-store"}},
                                   "Remote control token required."};
    // A client counts as seen only after its token matched; refused requests leave no trace in the
    // host.
    host->markClientSeen(request.peer);
    co_return RemoteHttpResponse{200, {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", "no-store"}},
                                 remoteControlPageBytes()};
  }
  if (!authorized) co_return errorResponse("Unauthorized", 401);
  host->markClientSeen(request.peer);
  bool badRequest = false;
  try {
    // The co_await has to stay inside the try: what route() throws during its waits surfaces here.
    // Returning its task unawaited would let the exception pass the handlers.
    co_return co_await route(host, alive, std::move(request));
  } catch (const RemotePathParameterError&) {
    badRequest = true;
  } catch (...) {
  }
  if (badRequest) co_return errorResponse("Bad request", 400);
  // Covers every other exception, including a host that stopped during the request, and touches
  // nothing of the host.
  co_return errorResponse("Remote control request failed.", 500);
}

}  // namespace tivro
