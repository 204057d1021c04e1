#pragma once
// The console's command line and the messages of a start that cannot get an instance number.

#include <QString>
#include <QStringList>

#include <optional>

// The number after the first "-I" (any case) that is followed by a whole number; nothing when
// there is none. Every other parameter is ignored. arguments excludes the program name.
std::optional<long long> RequestedInstance(const QStringList& arguments);

// The message that ends a start with the instance number given (-1, -2, -3); empty for a number
// of a running console.
QString InstanceStartMessage(int instance);
