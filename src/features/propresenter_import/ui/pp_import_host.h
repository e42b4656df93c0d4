#pragma once
// Wraps the shell and accepts ProPresenter files and folders dropped on the window. Until the
// import flow exists it only hosts its child.
#include "shared/widgets/single_child_host.h"

namespace tivro {

class PpImportHost : public SingleChildHost {
  Q_OBJECT
 public:
  using SingleChildHost::SingleChildHost;
};

}  // namespace tivro
