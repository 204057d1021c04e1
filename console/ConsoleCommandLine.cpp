/*
 * Turns the argument list into an optional instance number, and the number of a failed claim into
 * the text the operator sees. The range is not checked here: 0 or 99 is returned as given and left
 * to the caller.
 */
#include "console/ConsoleCommandLine.h"

#include "platform/InstanceMarker.h"

#include <QRegularExpression>

std::optional<long long> RequestedInstance(const QStringList& arguments)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        // A "-I" with no whole number behind it does not end the search: in "-I", "-i", "5" the
        // first pair is skipped and the second gives 5.
        if (arguments[i].compare(QStringLiteral("-I"), Qt::CaseInsensitive) != 0)
            continue;
        const QString next = arguments[i + 1].trimmed();
        if (!wholeNumber.match(next).hasMatch())
            continue;
        bool ok = false;
        const long long value = next.toLongLong(&ok);
        // A number too long for any type is still no valid instance.
        return ok ? value : -1;
    }
    return std::nullopt;
}

QString InstanceStartMessage(int instance)
{
    switch (instance) {
    case Platform::INSTANCE_ALL_USED:
        return QStringLiteral("Orvanta could not be started - too many instances!\nNote: max. 15 instances allowed");
    case Platform::INSTANCE_IN_USE:
        return QStringLiteral("Orvanta could not be started - instance already running! ");
    case Platform::INSTANCE_INVALID:
        return QStringLiteral("Orvanta could not be started - invalid instance!\nNote: instance 1..15 allowed");
    default:
        return {};
    }
}
