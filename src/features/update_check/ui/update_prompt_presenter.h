#pragma once
// Shows the update prompt over the shell when the update check asks for one. Until the update
// check exists it only hosts its child.
#include "shared/widgets/single_child_host.h"

namespace tivro {

class UpdatePromptPresenter : public SingleChildHost {
  Q_OBJECT
 public:
  using SingleChildHost::SingleChildHost;
};

}  // namespace tivro
