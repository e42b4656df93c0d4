/*
 * Answers the application's calls about its windows and the GPU. Each create function binds a
 * window handle, or the GPU enumerator, to a named channel through channelWith; each incoming call
 * then goes to the matching handle function, which picks the operation by method name and returns
 * one result. Handlers keep no window pointer but resolve the handle on every call, since a
 * channel can outlive its window. Unknown methods get notImplemented, while most unusable
 * arguments are answered with false.
 */
#include "runner/runner_channels.h"

#include "platform/os/window_handles.h"
#include "runner/desktop_geometry.h"
#include "runner/gpu_preference.h"
#include "runner/main_window.h"
#include "runner/window_operations.h"

#include <QWidget>
#include <cmath>
#include <limits>

namespace tivro::runner {
namespace {

QObject* liveWindow(qint64 handle) { return WindowHandleRegistry::instance().resolve(handle); }
QWidget* liveWidget(qint64 handle) { return WindowHandleRegistry::instance().widget(handle); }

MethodResult answer(bool value) { return MethodResult::success(EncodableValue(value)); }

// The handler moves into the channel's own callback and lives as long as that callback. It replies
// before returning, so a slow handler holds up the caller's thread.
std::unique_ptr<MethodChannel> channelWith(BinaryMessenger& messenger, const char* name,
                                           std::function<MethodResult(const MethodCall&)> handle) {
  auto channel = std::make_unique<MethodChannel>(messenger, QString::fromLatin1(name));
  channel->setMethodCallHandler(
      [handle = std::move(handle)](const MethodCall& call, const MethodReply& reply) { reply.answer(handle(call)); });
  return channel;
}

// The display ids under "outputDisplays" of a map; anything else there is left out.
QStringList outputDisplaysArgument(const EncodableValue& arguments) {
  QStringList ids;
  // applyPlacement may pass bare text here, which simply means there are no displays to keep off.
  if (!arguments.isMap()) return ids;
  if (const EncodableList* list = arguments.value(u"outputDisplays").asList()) {
    for (const EncodableValue& item : *list) {
      if (const QString* id = item.asString(); id && !id->isEmpty()) ids.push_back(*id);
    }
  }
  return ids;
}

}  // namespace

std::optional<double> readDoubleArgument(const EncodableValue& arguments, QStringView key) {
  return arguments.value(key).asNumber();
}

// Tries the exact integer forms before the floating-point one. Nullopt means there is no usable
// number, which callers must keep apart from a valid 0.
std::optional<qint32> readIntArgument(const EncodableValue& arguments, QStringView key) {
  const EncodableValue& value = arguments.value(key);
  if (const auto v = value.asInt32()) return *v;
  // A 64-bit value keeps only its low 32 bits: 4294967295 becomes -1 and 4294967297 becomes 1.
  // Doubles outside the range are refused instead.
  if (const auto v = value.asInt64()) return qint32(quint32(quint64(*v) & 0xFFFFFFFFu));
  if (const auto v = value.asDouble()) {
    // NaN, infinities and values past the 32-bit range have no nearest integer to give.
    if (!std::isfinite(*v)) return std::nullopt;
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Rounding comes before the
    // range test: 2147483647.4 is accepted as 2147483647, while 2147483647.5 rounds up past the
    // limit and is refused. The cast below is defined only because of that test.
    const double rounded = std::round(*v);
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max()) {
      return std::nullopt;
    }
    return qint32(rounded);
  }
  return std::nullopt;
}

MethodResult handleMainWindowCall(const MethodCall& call, qint64 window) {
  QWidget* widget = liveWidget(window);
  if (call.method == u"getPlacement") {
    const auto text = getPlacementText(widget);
    // When there is no placement to report, the call still succeeds, with an empty value.
    return MethodResult::success(text ? EncodableValue(*text) : EncodableValue());
  }
  if (call.method == u"applyPlacement") {
    // The text alone, or with the displays to keep off: {"placement", "outputDisplays"}.
    const QString* text =
        call.arguments.isMap() ? call.arguments.value(u"placement").asString() : call.arguments.asString();
    return answer(text && applyPlacementText(widget, *text, outputDisplaysArgument(call.arguments)));
  }
  if (call.method == u"applyCentred") {
    const auto width = readDoubleArgument(call.arguments, u"width");
    const auto height = readDoubleArgument(call.arguments, u"height");
    return answer(call.arguments.isMap() && width && height &&
                  applyCentredSize(widget, *width, *height, outputDisplaysArgument(call.arguments)));
  }
  if (call.method == u"setLaunchMode") {
    // The widget may be of another class, hence the cast. A call with the wrong argument type
    // changes nothing yet is answered with success, so the caller cannot tell the difference.
    if (auto* main = qobject_cast<MainWindow*>(widget); main && call.arguments.isBool()) {
      main->setLaunchMode(*call.arguments.asBool());
    }
    return MethodResult::success();
  }
  return MethodResult::notImplemented();
}

MethodResult handleVovazovorWindowCall(const MethodCall& call, qint64 window) {
  if (call.method == u"applyNonInteractiveStyle") return answer(applyNonInteractiveStyle(liveWindow(window)));
  if (call.method == u"coverDisplay") {
    if (!call.arguments.isMap()) return answer(false);
    const auto x = readIntArgument(call.arguments, u"x");
    const auto y = readIntArgument(call.arguments, u"y");
    const auto width = readIntArgument(call.arguments, u"width");
    const auto height = readIntArgument(call.arguments, u"height");
    // These tests ask whether each value was given, not whether it is zero, so a display at x 0, y
    // 0 passes. A window handle of 0 is refused.
    if (!x || !y || !width || !height || window == 0) return answer(false);
    return answer(coverDisplay(liveWindow(window), *x, *y, *width, *height));
  }
  return MethodResult::notImplemented();
}

MethodResult handleWindowLifecycleCall(const MethodCall& call, qint64 window) {
  if (call.method == u"closeCurrentWindow") return answer(postCloseRequest(liveWindow(window)));
  if (call.method == u"closeWindowHandle") {
    // Handles name this process's windows only, so no other program's window can be closed.
    const auto target = call.arguments.isMap() ? call.arguments.value(u"windowHandle").asInteger() : std::nullopt;
    // A window cannot close itself by this route: on the channel bound to handle 7, a target of 7
    // gets false. closeCurrentWindow is the method for that.
    if (!target || *target == 0 || *target == window) return answer(false);
    return answer(postCloseRequest(liveWindow(*target)));
  }
  return MethodResult::notImplemented();
}

// Asks the enumerator twice, once per ordering, and reports the first adapter's name from each.
// Nothing is cached, so every describe call enumerates again.
EncodableMap describeGpu(const GpuAdapterEnumerator& adapters) {
  return EncodableMap{
      {EncodableValue("applied"), EncodableValue(gpuPreferenceName(appliedGpuPreference()))},
      {EncodableValue("powerSaving"), EncodableValue(firstAdapterName(adapters.adapters(GpuAdapterOrder::minimumPower)))},
      {EncodableValue("highPerformance"),
       EncodableValue(firstAdapterName(adapters.adapters(GpuAdapterOrder::highPerformance)))},
  };
}

MethodResult handleGpuCall(const MethodCall& call, const GpuAdapterEnumerator& adapters) {
  if (call.method == u"describe") return MethodResult::success(EncodableValue(describeGpu(adapters)));
  return MethodResult::notImplemented();
}

// Serves all of handleMainWindowCall, so centring and launch mode arrive here as well as
// placement.
std::unique_ptr<MethodChannel> createPlacementChannel(BinaryMessenger& messenger, qint64 window) {
  return channelWith(messenger, kMainWindowChannel, [window](const MethodCall& call) {
    return handleMainWindowCall(call, window);
  });
}

std::unique_ptr<MethodChannel> createVovazovorChannel(BinaryMessenger& messenger, qint64 window) {
  return channelWith(messenger, kVovazovorWindowChannel, [window](const MethodCall& call) {
    return handleVovazovorWindowCall(call, window);
  });
}

std::unique_ptr<MethodChannel> createLifecycleChannel(BinaryMessenger& messenger, qint64 window) {
  return channelWith(messenger, kWindowLifecycleChannel, [window](const MethodCall& call) {
    return handleWindowLifecycleCall(call, window);
  });
}

// The enumerator is moved into the handler, which therefore depends on nothing the caller must
// keep alive.
std::unique_ptr<MethodChannel> createGpuChannel(BinaryMessenger& messenger, GpuAdapterEnumerator adapters) {
  return channelWith(messenger, kGpuChannel, [adapters = std::move(adapters)](const MethodCall& call) {
    return handleGpuCall(call, adapters);
  });
}

}  // namespace tivro::runner
