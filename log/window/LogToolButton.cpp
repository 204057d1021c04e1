/*
 * Builds a named, flat tool button with an icon from the parent's style, so parent must not be
 * null.
 */
#include "log/window/LogToolButton.h"

#include <QToolButton>

QToolButton* MakeLogToolButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}
