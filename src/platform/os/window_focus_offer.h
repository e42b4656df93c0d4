#pragma once
// A window that never takes the keyboard (Qt::WindowDoesNotAcceptFocus) still offers to on X: the
// toolkit lists WM_TAKE_FOCUS among its protocols, and a window manager then keeps it in its
// window switch (Alt+Tab), where choosing it does nothing and the operator's switch is lost on
// it. Without that protocol it is a window that takes no input, which window managers leave out.
class QWindow;

namespace tivro {

// Offers the focus to the window manager or stops offering it (X only; nothing elsewhere or
// before the window has its native one). Cheap to call again with the same answer.
void offerFocusToWindowManager(QWindow& window, bool offered);

}  // namespace tivro
