#pragma once
// What the runner hands to the application when it starts the main window's engine.
#include <QString>
#include <QStringList>

namespace tivro::runner {

struct Project {
  QString installDataFolder;       // the `data` folder beside the executable
  QStringList entryPointArguments;  // command line without the program name, in order
  int gpuPreference = 0;            // 0 none, 1 low power, 2 high performance

  bool operator==(const Project&) const = default;
};

}  // namespace tivro::runner
