#pragma once
// The flat tool buttons of the log windows' toolbars, with their hint and a style icon.

#include <QStyle>

class QToolButton;
class QWidget;

QToolButton* MakeLogToolButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon);
