#pragma once
// The update check's state file, "update_check.json" in the data folder.
#include "features/update_check/update_check_state.h"

namespace tivro {

class UpdateCheckStore : public JsonStateStore<UpdateCheckState> {
 public:
  explicit UpdateCheckStore(std::shared_ptr<const AppDataDir> dataDir)
      : JsonStateStore(std::move(dataDir), QStringLiteral("update_check.json")) {}
};

}  // namespace tivro
