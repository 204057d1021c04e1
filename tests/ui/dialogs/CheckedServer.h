#pragma once
// The fake status CGI as a listed Nagios server that one pass of the server check has read, so
// that its hosts and their services are known to the dialogs that offer them.

#include "model/NetworkState.h"
#include "monitoring/NagiosServerCheckThread.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/monitoring/FakeStatusServer.h"

inline TNagiosServerRef AddCheckedServer(TServerListScope& servers, const TFakeStatusServer& fake)
{
    const TNagiosServerRef s = servers.Add(fake.BaseUrl(), ssInactive);
    s->User = "nagiosadmin";
    s->Password = "s3cret";
    s->Timeout = 10;
    TNagiosServerCheckThread check{servers.Servers, {}}; // it posts nothing
    check.RunPass();
    return s;
}
