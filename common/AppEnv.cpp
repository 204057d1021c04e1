/*
 * Finds the program's folders and version and keeps window positions and sizes in the current
 * user's registry. The key for them is built from the part of the running program's file version
 * before the first dot, so a program without such a version saves and loads nothing. The free
 * routines at the end each build a store through Current() and pass the call on. Saves go through
 * saveInts and loads through loadInts, after which positions and whole rectangles are fitted to
 * the monitors present now.
 */
#include "common/AppEnv.h"

#include "common/MonitorGeometry.h"
#include "platform/ProgramPaths.h"

#include <utility>
#include <vector>

const QString ProductRegistryKey = QStringLiteral("SOFTWARE\\brakovel\\Orvanta");

namespace {

// The number that ends the instance key. It is 0 for every console instance so that they all
// share their window positions; GetInstanceNo() of the common definitions gives the same 0.
constexpr int kRegistryInstanceNo = 0;

// Filled by GetRegistryKey() on first success and without a lock, so it relies on calls coming
// from one thread.
QString g_registryKey;

} // namespace

QString GetAppDataDir()
{
    return Platform::AppDataDirectory();
}

QString GetProgramDir()
{
    return Platform::ProgramDirectory();
}

bool GetFileInfo(const QString& fileName, TMyFileInfo& info)
{
    const auto found = Platform::FileVersionInfo(fileName);
    if (!found)
        return false;
    info = *found;
    return true;
}

QString GetFileVersion()
{
    TMyFileInfo info;
    return GetFileInfo(Platform::OwnExecutablePath(), info) ? info.FileVersion : QString();
}

QString MajorVersionOf(const QString& fileVersion)
{
    const qsizetype dot = fileVersion.indexOf('.');
    return dot < 0 ? QString() : fileVersion.left(dot);
}

QString GetMajorVersion()
{
    return MajorVersionOf(GetFileVersion());
}

QString InstanceKeyFor(const QString& fileVersion)
{
    const QString major = MajorVersionOf(fileVersion);
    if (major.isEmpty())
        return {};
    return ProductRegistryKey + "\\v" + major + "\\Inst" + QString::number(kRegistryInstanceNo);
}

QString GetRegistryKey()
{
    // An empty result is not kept as final: the version is looked up again on the next call.
    if (g_registryKey.isEmpty())
        g_registryKey = InstanceKeyFor(GetFileVersion());
    return g_registryKey;
}

// ---- window position store

TWindowPosStore::TWindowPosStore(Platform::TRegistryStore store, QString instanceKey)
    : m_store(std::move(store)), m_key(std::move(instanceKey))
{
}

TWindowPosStore TWindowPosStore::Current()
{
    return TWindowPosStore(Platform::CurrentUserRegistry(), GetRegistryKey());
}

bool TWindowPosStore::saveInts(const std::vector<std::pair<QString, int>>& values)
{
    // The empty key must stop here, or the values would be addressed to a key without a name.
    if (m_key.isEmpty())
        return false;
    std::vector<Platform::TRegValue> regValues;
    for (const auto& [name, value] : values)
        regValues.push_back({name, static_cast<std::int32_t>(value)});
    return m_store.WriteValues(m_key, regValues);
}

// Each target pairs a value name with the address that receives it, so the pointers must be valid
// for the whole call.
bool TWindowPosStore::loadInts(const std::vector<std::pair<QString, int*>>& targets) const
{
    if (m_key.isEmpty())
        return false;
    // All or nothing: the outputs change only when every value is there.
    std::vector<int> values;
    for (const auto& target : targets) {
        const auto v = m_store.ReadInteger(m_key, target.first);
        if (!v)
            return false;
        values.push_back(*v);
    }
    for (size_t i = 0; i < targets.size(); ++i)
        *targets[i].second = values[i];
    return true;
}

// The value names must match those in LoadFormPos(). They differ from the names SaveWindowRect()
// uses, so one window can have both a position and a rectangle stored.
bool TWindowPosStore::SaveFormPos(const QString& window, int left, int top)
{
    return saveInts({{"leftPos_" + window, left}, {"topPos_" + window, top}});
}

bool TWindowPosStore::LoadFormPos(const QString& window, int& left, int& top) const
{
    if (!loadInts({{"leftPos_" + window, &left}, {"topPos_" + window, &top}}))
        return false;
    CorrectFormPos(left, top);
    return true;
}

bool TWindowPosStore::SaveFormSize(const QString& window, int height, int width)
{
    return saveInts({{"height_" + window, height}, {"width_" + window, width}});
}

bool TWindowPosStore::LoadFormSize(const QString& window, int& height, int& width) const
{
    // Sizes come back exactly as stored, without a check against the monitors.
    return loadInts({{"height_" + window, &height}, {"width_" + window, &width}});
}

bool TWindowPosStore::SaveWindowRect(const QString& window, int top, int left, int width, int height)
{
    return saveInts({{"PosTop_" + window, top},
                     {"PosLeft_" + window, left},
                     {"DimWidth_" + window, width},
                     {"DimHeight_" + window, height}});
}

bool TWindowPosStore::LoadWindowRect(const QString& window, int& top, int& left, int& width, int& height) const
{
    if (!loadInts({{"PosTop_" + window, &top},
                   {"PosLeft_" + window, &left},
                   {"DimWidth_" + window, &width},
                   {"DimHeight_" + window, &height}}))
        return false;
    CorrectWindowRect(top, left, width, height);
    return true;
}

void CorrectFormPos(int& left, int& top)
{
    // Each axis is judged alone, and the right and bottom edges are exclusive: with an extent from
    // 0 to 1920, a left of 1919 stays and 1920 becomes 0.
    const TMonitorsExtent e = GetMonitorsExtent();
    if (left < e.Left || left >= e.Right)
        left = 0;
    if (top < e.Top || top >= e.Bottom)
        top = 0;
}

void CorrectWindowRect(int& top, int& left, int& width, int& height)
{
    const TMonitorsExtent e = GetMonitorsExtent();
    const auto intoExtent = [&] {
        if (top < e.Top)
            top = 0;
        if (left < e.Left)
            left = 0;
    };
    intoExtent();
    // Negative sizes must be gone before the sums below, which would otherwise place the far edges
    // before the near ones.
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;
    // The monitor is chosen from the corner as already corrected, so this has to follow the first
    // intoExtent().
    const TMonitorRect work = GetMonitorRects(MonitorNearestTo(left, top)).Work;
    // With a work area ending at 1040, a top of 900 and a height of 300 give a top of 740. The
    // size is never reduced.
    if (top + height > work.Bottom)
        top = work.Bottom - height;
    if (left + width > work.Right)
        left = work.Right - width;
    // Moving a window larger than the work area can push its corner out again: a height of 1200
    // with a bottom of 1040 gives a top of -160. With an extent starting at 0 this sets it back to
    // 0, and the window runs over the bottom instead.
    intoExtent();
}

// ---- the running program's store

bool SaveFormPos(const QString& window, int left, int top)
{
    return TWindowPosStore::Current().SaveFormPos(window, left, top);
}

bool LoadFormPos(const QString& window, int& left, int& top)
{
    return TWindowPosStore::Current().LoadFormPos(window, left, top);
}

bool SaveFormSize(const QString& window, int height, int width)
{
    return TWindowPosStore::Current().SaveFormSize(window, height, width);
}

bool LoadFormSize(const QString& window, int& height, int& width)
{
    return TWindowPosStore::Current().LoadFormSize(window, height, width);
}

bool SaveWindowRect(const QString& window, int top, int left, int width, int height)
{
    return TWindowPosStore::Current().SaveWindowRect(window, top, left, width, height);
}

bool LoadWindowRect(const QString& window, int& top, int& left, int& width, int& height)
{
    return TWindowPosStore::Current().LoadWindowRect(window, top, left, width, height);
}

bool ReadRegBool(const QString& keyPath, const QString& valueName, bool def)
{
    return Platform::CurrentUserRegistry().ReadBool(keyPath, valueName).value_or(def);
}
