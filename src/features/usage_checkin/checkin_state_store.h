#pragma once
// The usage check-in's state file, "usage_checkin.json" in the data folder.
#include "features/usage_checkin/checkin_state.h"

namespace tivro {

class CheckinStateStore : public JsonStateStore<CheckinState> {
 public:
  explicit CheckinStateStore(std::shared_ptr<const AppDataDir> dataDir)
      : JsonStateStore(std::move(dataDir), QStringLiteral("usage_checkin.json")) {}
};

}  // namespace tivro
