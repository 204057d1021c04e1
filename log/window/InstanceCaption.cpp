/*
 * Strips a leading number prefix before adding the new one: "[2] Log-Filter" with instance 3
 * becomes "[3] Log-Filter".
 */
#include "log/window/InstanceCaption.h"

#include <QRegularExpression>

QString WithInstancePrefix(const QString& caption, int instance)
{
    static const QRegularExpression prefix(QStringLiteral("^\\[[0-9]+\\] "));
    QString bare = caption;
    bare.remove(prefix);
    return QStringLiteral("[%1] ").arg(instance) + bare;
}
