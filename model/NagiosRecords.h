#pragma once
// Records of the Nagios model: servers with their host lists, and the monitoring templates of an
// agent with their service requests. The Nagios threads fill the run-time fields, the dialogs edit
// the configuration fields.
//
// Ownership: a server owns its hosts (values, copied deeply with the server). A template owns its
// request list through a shared pointer: copies of a template share one list on purpose, so that a
// request edited through a dialog's copy changes the agent's template at once. A request's Template
// and a template's Agent are back references that own nothing.

#include "common/BoundedString.h"
#include "common/DateTime.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class TVeskAgent;
struct TNagiosTemplate;

// Request and template state.
enum TNagiosCheckState : uint8_t {
    nsOk = 1,
    nsWarning = 2,
    nsCritical = 3,
    nsUnknown = 4, // also: not yet evaluated, no answer, service not found
};

// Nagios server state (2 is read as warning, but nothing sets it).
enum TNagiosServerState : uint8_t {
    ssOk = 1, // checked, host list not empty
    ssWarning = 2,
    ssError = 3, // the last check failed
    ssInactive = 4, // inactive or not yet checked
};

// Nagios host state.
enum TNagiosHostState : int32_t {
    hsUp = 1,
    hsDown = 3,
    hsOther = 4,
    hsNotMapped = 8,
};

struct TNagiosHost {
    QString Name;
    int32_t State = hsNotMapped;
    QStringList Services; // service descriptions
};

using TNagiosHostList = std::vector<TNagiosHost>;

struct TNagiosServer {
    int32_t Idx = 0;
    QString Url;
    QString User;
    QString Password;
    // The file's stored-password text while it could not be deciphered: saved back as it was
    // until a new password is set (Password then wins).
    QString PasswordKept;
    uint8_t State = ssInactive;
    int32_t Interval = 60; // seconds
    int32_t Timeout = 3; // seconds
    TDateTime LastCheck = DateTimeNever;
    QString Name;
    QString Info;
    bool Active = true;
    TNagiosHostList Hosts;
    QString Version;
};

struct TNagiosRequest {
    bool Active = false;
    QString Service;
    uint8_t State = nsUnknown;
    uint8_t PrevState = nsUnknown;
    TDateTime LastOk = DateTimeNever;
    QString Name;
    QString Info;
    QString PluginOutput;
    TNagiosTemplate* Template = nullptr; // back reference
};

using TNagiosRequestRef = std::shared_ptr<TNagiosRequest>;
using TNagiosRequestList = std::vector<TNagiosRequestRef>;

// A template's Active flag, read and written as a bool. Every switch on of a flag that a readying
// of its agent's templates has looked at (Note), and every copy of a flag that is on, moves one
// count of the whole program, so that who noted which templates of an agent were on knows that
// the note still holds while the count stands. Flags of records that no readying has looked at
// yet (a list being loaded or edited as a copy) switch on without a count: a list that gets new
// records has another length, or is another list, and is looked at whole again. The copy is
// explicit: a record's copy makes one, a value that only reads the flag is a bool.
class TTemplateSwitch {
public:
    TTemplateSwitch() = default;
    TTemplateSwitch(bool on) : m_on(on) {} // NOLINT(google-explicit-constructor): a bool as before
    explicit TTemplateSwitch(const TTemplateSwitch& other) : m_on(other.m_on)
    {
        if (m_on)
            s_switchedOn.fetch_add(1);
    }
    TTemplateSwitch& operator=(const TTemplateSwitch& other) { return *this = other.m_on; }
    TTemplateSwitch& operator=(bool on)
    {
        if (on && !m_on && m_noted)
            s_switchedOn.fetch_add(1);
        m_on = on;
        return *this;
    }
    operator bool() const { return m_on; } // NOLINT(google-explicit-constructor)
    // Looked at by a readying (under the agent's Nagios lock, as every change of a listed record).
    void Note() const
    {
        if (!m_noted)
            m_noted = true;
    }
    // The count of switches on so far.
    static std::uint64_t SwitchedOn() { return s_switchedOn.load(); }

private:
    bool m_on = false;
    mutable bool m_noted = false;
    static inline std::atomic<std::uint64_t> s_switchedOn{0};
};

struct TNagiosTemplate {
    TTemplateSwitch Active;
    int32_t Index = 0;
    std::shared_ptr<TNagiosRequestList> Requests = std::make_shared<TNagiosRequestList>();
    uint8_t State = nsUnknown;
    uint8_t PrevState = nsUnknown;
    TDateTime LastOk = DateTimeNever;
    TDateTime LastRun = DateTimeNever; // 0 = due at once
    int32_t Interval = 300; // seconds
    QString Name;
    QString Info;
    QString ResultText;
    TVeskAgent* Agent = nullptr; // back reference, set when attached to an agent object
    TBoundedString<6> ShortName;
    bool ListRequestsInTree = true;
    // The scheduler's own, under the agent's Nagios lock: the monotonic time of the last dispatch
    // (its interval counts from there) and whether its queueing was logged and it has not run since.
    std::optional<std::uint64_t> DispatchTick;
    bool AddLogged = false;
};

using TNagiosTemplateRef = std::shared_ptr<TNagiosTemplate>;
using TNagiosTemplateList = std::vector<TNagiosTemplateRef>;

// All places of a template list (see VisitTemplatesWhere).
inline constexpr std::uint64_t kAllTemplateSlots = ~std::uint64_t{0};

// Calls visit(template) for each template of the list in order that wanted(template) takes (none
// for an empty slot), or visit(template, place) for a visit that takes the place in the list too.
// Only the places whose bit is set in lookAt are looked at (a place from 64 on always is): the
// others are not read at all, not even their slot in the list. The records of a template and its
// requests lie apart in memory, and a pass over the templates of many agents (a connect or
// disconnect of all) mostly waits for them one after the other: for a group of templates at a
// time, each step of the chain (the templates, their request lists, the lists' elements, the
// requests) is asked for at once before the next, so the waits overlap. The chain below a template
// that is not wanted is not fetched at all.
template <class Wanted, class Visit>
void VisitTemplatesWhere(const TNagiosTemplateList& templates, Wanted&& wanted, Visit&& visit,
                         std::uint64_t lookAt = kAllTemplateSlots)
{
    constexpr std::size_t kGroup = 16;
    TNagiosTemplate* group[kGroup];
    std::size_t places[kGroup];
    const auto looked = [lookAt](std::size_t i) { return i >= 64 || (lookAt >> i & 1) != 0; };
    for (std::size_t from = 0; from < templates.size(); from += kGroup) {
        const std::size_t to = std::min(templates.size(), from + kGroup);
        for (std::size_t i = from; i < to; ++i)
            if (const TNagiosTemplate* t = looked(i) ? templates[i].get() : nullptr)
                __builtin_prefetch(&t->Requests);
        std::size_t count = 0;
        for (std::size_t i = from; i < to; ++i)
            if (TNagiosTemplate* t = looked(i) ? templates[i].get() : nullptr; t && wanted(static_cast<const TNagiosTemplate&>(*t))) {
                places[count] = i;
                group[count++] = t;
            }
        for (std::size_t i = 0; i < count; ++i)
            if (group[i]->Requests)
                __builtin_prefetch(group[i]->Requests.get());
        for (std::size_t i = 0; i < count; ++i)
            if (const auto& list = group[i]->Requests; list && !list->empty())
                __builtin_prefetch(list->data());
        for (std::size_t i = 0; i < count; ++i)
            if (const auto& list = group[i]->Requests)
                for (const TNagiosRequestRef& r : *list)
                    if (r)
                        __builtin_prefetch(&r->State);
        for (std::size_t i = 0; i < count; ++i) {
            if constexpr (std::is_invocable_v<Visit&, TNagiosTemplate&, std::size_t>)
                visit(*group[i], places[i]);
            else
                visit(*group[i]);
        }
    }
}

template <class Visit>
void VisitTemplates(const TNagiosTemplateList& templates, Visit&& visit)
{
    VisitTemplatesWhere(templates, [](const TNagiosTemplate&) { return true; }, visit);
}
using TNagiosServerRef = std::shared_ptr<TNagiosServer>;
