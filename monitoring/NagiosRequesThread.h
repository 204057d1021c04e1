#pragma once
// The evaluator of one Nagios template (named as the original's never-started thread class):
// asks the agent's server for the service list of the agent's host and the plugin output of each
// matched service, maps the states, folds them into the template and posts its changed message
// with the agent's index.
// It reads what it needs under the agent's Nagios lock, does its HTTP with no lock held, and
// writes the results back under that lock. Owned by the monitoring thread; runs in its thread.

#include "model/NagiosRecords.h"
#include "platform/StatusSink.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

class TNagiosHttpClient;
class TVeskAgent;
struct THttpReply;

// Service status bit of the status CGI to request state: 2→1, 4→2, 16→3, else 4.
uint8_t MapServiceStatus(int64_t status);

// The template state folded over its requests (active or not) in list order: critical ends the
// fold, warning sticks, between ok and unknown the later request decides.
uint8_t FoldTemplateState(const TNagiosRequestList& requests);

// "OK", "Wrn", "Err", "NA" for 1 to 4; empty otherwise.
QString NagiosStateWord(int state);

class TNagiosRequesThread {
public:
    // changed: what an evaluation that changed the agent posts (its sink borrowed).
    TNagiosRequesThread(TStatusPost changed, std::stop_token stop);
    ~TNagiosRequesThread();

    // Evaluates the template, already marked as dispatched (LastRun, PrevState, State 4).
    void Evaluate(TVeskAgent& agent, const TNagiosTemplateRef& tmpl, TNagiosHttpClient& client);

private:
    struct Urls;
    struct Input;
    struct Outcome;

    // serviceList: the host's service list, fetched by the pass's first request that needs it.
    bool EvaluateRequest(const Input& in, TNagiosHttpClient& client, std::optional<THttpReply>& serviceList,
                         Outcome& out, QString& resultText);
    QString GetPluginOutput(const Input& in, const QString& service,
                            TNagiosHttpClient& client, Outcome& out);
    static QString ReplyLogSuffix(bool debug, const std::string& body);

    TStatusPost m_changed;
    std::stop_token m_stop;
    std::unique_ptr<Urls> m_urls; // those of the last evaluation
};
