#pragma once
// What the check-in says about the machine.
#include <QString>

namespace tivro {

// The major version the service counts: "11" from build 22000 on, "10" below, "0" when the text
// names no build (every Linux system).
QString checkinOsMajor(const QString& osVersionText);

// The operating system's own version text.
QString operatingSystemVersionText();

// The architecture the service counts installations by.
inline constexpr const char* kCheckinArch = "x64";

}  // namespace tivro
