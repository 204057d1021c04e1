#pragma once
// The console's private messages and the event codes of UM_STATUS: UM_STATUS reaches the console
// session, UM_LOG_BUTTON its status dispatcher, UM_CLOSE_FOR_UPDATE the main window. Worker
// threads, frames and timers reach the window thread only through these (see StatusSink.h).

#include <cstdint>

inline constexpr int UM_STATUS = 0xAA00;
inline constexpr int UM_CLOSE_FOR_UPDATE = 0xAB91;
inline constexpr int UM_LOG_BUTTON = 0xAF00;

// Event codes carried by UM_STATUS.
enum TStatusCode : int {
    ST_QUEUE_RELEASE = 770,
    ST_AGENT_CHANGED = 776,
    ST_AGENT_DATA = 783,
    ST_AGENT_MARK = 789,
    ST_AGENT_NODE = 790,
    ST_CLUSTER_TICK = 791,
    ST_SPLASH_PROGRESS = 792,
    ST_NAGIOS_CHECKED = 802,
    ST_AGENT_CHANGED_ID = 803,
    ST_SETUP_REFRESH = 805,
    ST_BUTTON_RESET = 806,
    ST_MAP_IPC_ERROR = 807,
    ST_MAP_DATA = 808,
    ST_MAP_CONNECTED = 809,
};

// The value that goes with an event code: an index, a position or a flag. Agents (776) and
// clusters (791) are named by their index, never by their address: the window thread looks the
// index up in its lists, so a message about an object deleted meanwhile finds nothing.
using TStatusValue = std::intptr_t;
