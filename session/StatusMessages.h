#pragma once
// The event codes of the console's status messages, which UM_STATUS carries to the session and
// its dispatcher handles (StatusDispatcher.h). The carrier is the platform's (platform/StatusSink.h);
// a thread below the session does not know these codes: the session hands it the one it posts,
// bound to the sink (TStatusPost).

#include "platform/WindowMessages.h"

// Event codes carried by UM_STATUS. Agents (776) and clusters (791) are named by their index,
// never by their address: the window thread looks the index up in its lists, so a message about
// an object deleted meanwhile finds nothing.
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
