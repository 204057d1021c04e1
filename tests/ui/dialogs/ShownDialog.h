#pragma once
// A dialog answered through the dialog seam as its own exec would end: shown, driven by the test,
// then hidden with the result it came to (Rejected while it is still open).

#include <QDialog>

#include <functional>

inline int RunShown(QDialog& dialog, const std::function<void()>& act)
{
    dialog.show();
    act();
    const int result = dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
    dialog.hide();
    return result;
}
