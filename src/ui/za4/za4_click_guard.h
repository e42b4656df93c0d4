#pragma once
// A double click whose first click changed what lies under the pointer (Done closing an editor,
// a screen giving way to another) must not land its second click on the control that now sits
// there (the window's restore button). Installed once on the application: the second press of a
// double click (which arrives as the double click alone) is dropped, with its release, when the
// control the first press went to has gone or is hidden since, unless the control now there is
// that one built anew (the same object name: a list row rebuilt by the first click).
class QWidget;

namespace tivro {

void za4InstallClickGuard();

}  // namespace tivro
