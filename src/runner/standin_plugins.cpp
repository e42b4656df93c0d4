#include "runner/standin_plugins.h"

#include "platform/channel/method_channel.h"

namespace tivro::runner {
namespace {

class RefusingPlugin : public Plugin {
 public:
  RefusingPlugin(BinaryMessenger& messenger, const char* channel, QString message)
      : channel_(messenger, QString::fromLatin1(channel)) {
    channel_.setMethodCallHandler([message = std::move(message)](const MethodCall&, const MethodReply& reply) {
      reply.error(QStringLiteral("not_initialized"), message);
    });
  }

 private:
  MethodChannel channel_;
};

}  // namespace

void registerPlatformComponent(PluginRegistrar*) {}

void registerVideoStandIn(PluginRegistrar* registrar) {
  if (!registrar) return;
  registrar->addPlugin(std::make_unique<RefusingPlugin>(registrar->messenger(), kVideoChannel,
                                                        QStringLiteral("init must be called with a valid windowId.")));
}

}  // namespace tivro::runner
