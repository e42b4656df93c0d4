#pragma once
// What the desktop asks of the program's look, where Qt 6.4 has no query for it: a dark colour
// scheme (read from the palette Qt was given, or TIVRO_APPEARANCE=dark|light) and reduced motion
// (TIVRO_REDUCE_MOTION=1).
namespace tivro {

bool desktopPrefersDarkAppearance();
bool desktopAsksReducedMotion();

}  // namespace tivro
