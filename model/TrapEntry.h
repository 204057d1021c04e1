#pragma once
// One received-trap entry of TrapQueue. The console decodes no traps: the distribution thread
// only releases what is queued, so the entry keeps the raw packet and nothing else.

#include <QByteArray>

struct TTrapEntry {
    QByteArray Packet;
};
