/*
 * Binds the account feature's AccountRestoreOffers to the restore controller through a provider
 * override. latest() passes on only the device name and creation time of the controller's offer,
 * and restoreLatest() forwards without naming an offer.
 */
#include "features/backup/state/account_restore_offers.h"

#include "features/account/state/restore_offers.h"
#include "features/backup/state/restore_controller.h"

namespace tivro {
namespace {

class ControllerOffers final : public AccountRestoreOffers {
 public:
  // The controller must not be null, as both methods use it unchecked.
  explicit ControllerOffers(std::shared_ptr<RestoreController> controller) : controller_(std::move(controller)) {}

  QCoro::Task<std::optional<AccountRestoreOffer>> latest() override {
    // The frame holds the controller: a timed-out lookup may finish after this object went.
    const std::shared_ptr<RestoreController> controller = controller_;
    const std::optional<RestoreOffer> offer = co_await controller->restoreOffer();
    if (!offer) co_return std::nullopt;
    co_return AccountRestoreOffer{offer->deviceName, offer->createdAtEpochMs};
  }

  void restoreLatest() override { controller_->restoreLatest(); }

 private:
  std::shared_ptr<RestoreController> controller_;
};

}  // namespace

Override accountRestoreOffersFromBackup() {
  return accountRestoreOffersProvider.overrideWith([](Ref& ref) -> std::shared_ptr<AccountRestoreOffers> {
    std::shared_ptr<RestoreController> controller = ref.watch(restoreControllerProvider);
    // Without a controller the provider yields null, so users of accountRestoreOffersProvider have
    // to expect that.
    if (!controller) return nullptr;
    return std::make_shared<ControllerOffers>(std::move(controller));
  });
}

}  // namespace tivro
